/*
 * Drives the questionnaire dialog that asks for a job's parameters, from loading its rows to OK or
 * Cancel. Dialogue builds a program already past its login; a test then writes the guide and
 * answer files, names the job by its code and scripts the user's actions before showing the form.
 * The load mixes default rows, earlier answers and values drawn from the guide, and OK checks the
 * answers before saving them. The results are read back from RetourQuestionnaire,
 * ReponsesParametres and the bytes of the files.
 */
#include "shell/form95.h"
#include "support/guide_records.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "demarrage.h"
#include "platform/files/clock.h"
#include "platform/files/lock_retry.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "platform/ui/events.h"

using namespace pyl;
using test::kCentreNord;
using test::lireOctets;
namespace fs = std::filesystem;

namespace {

using test::fois;
using test::kBlanc;
using test::kMarque;

// The program logged in on the northern centre (two sections), today 14 March 2026, without
// going through the windows of the start.
struct Dialogue {
    // The order of the members matters: centre is built from the path of dossier, and p comes last
    // so that it is destroyed first, while the printers, the user interface and the clock it works
    // with still exist.
    test::DossierTemporaire dossier;
    test::Centre centre{dossier.chemin()};
    RecordingPrinters imprimantes;
    test::ScriptedUi ui;
    HorlogeFixe horloge{{{2026, 3, 14}, 10, 30, 0}};
    std::unique_ptr<Programme> p;

    Dialogue() {
        imprimantes.add("Imprimante du poste");
        imprimantes.add("Laser");
        centre.installation({.imagesFenetres = false});
        centre.poste("1");
        centre.cible(kCentreNord);
        centre.ecrire();
        // The clock is installed before the program is built, and it stays a plain pointer to a
        // member of this object, which is why the destructor has to take it back.
        utiliseHorloge(&horloge);
        p = std::make_unique<Programme>(ui, lireInstallation(centre.fichierInstallation()),
                                        imprimantes);
        ui.avantFin = [] { fermerTousLesFichiers(); };
        // From here on the constructor fills in by hand what the start would have left: data path,
        // extension, number of sections and the position of the dialog, which the enlarge test
        // reads back.
        p->connexion.CheminDonnees = "D:\\VBWPKQBT";
        p->connexion.ExtensionCible = "CMP";
        p->tables.NombreSections = 2;
        p->GaucheQuestionnaire = 1000;
        p->HautQuestionnaire = 1500;
    }
    ~Dialogue() {
        // This body runs before any member is destroyed, so no file is still open when the
        // temporary folder goes, and no later test is left with a pointer to a dead clock.
        fermerTousLesFichiers();
        utiliseHorloge(nullptr);
    }

    fs::path reponses(const std::string& code) const {
        return centre.dossierBasic() / (code + ".CMP");
    }
    // This is the file the program knows as D:\VBWPKQBT\guidefac.CMP, built from CheminDonnees and
    // ExtensionCible; the lock test opens it under that name.
    fs::path guide() const { return centre.racineDonnees(0) / "guidefac.CMP"; }

    // The dialog for the job will be shown and the action done on it (it must close it); the
    // boxes that the action meets are scripted after this, before montrer().
    void modale(const std::string& code, std::function<void(Form95&)> action) {
        // The code must be set before the form is shown, because the load chooses its rows, its
        // prefill and its answer file from it.
        p->CodeQuestionnaire = code;
        ui.modal<Form95>("Form95", std::move(action));
    }
    bool montrer() { return ui.showModal(p->form95); }
    // Fits the actions that meet no message box. When boxes are expected, call modale(), script
    // them, then call montrer().
    bool montrer(const std::string& code, std::function<void(Form95&)> action) {
        modale(code, std::move(action));
        return montrer();
    }
    // The job's load is refused: the dialog is never shown.
    bool montrerRefuse(const std::string& code) {
        p->CodeQuestionnaire = code;
        // No modal action is scripted here, since showModal() gives false when the load refuses. A
        // test scripts the box of the refusal before this call.
        return ui.showModal(p->form95);
    }
};

// Column 0 holds the label of a row and column 1 its answer, hence the default.
const std::string& cellule(Form95& f, int ligne, int colonne = 1) {
    return f.grille4.grid().textMatrix(ligne, colonne);
}

// The user puts a new value in an answer cell: select it, empty it, type.
void saisir(Form95& f, int ligne, std::string_view texte) {
    allerCellule(f.grille4, ligne, 1);
    // Typed characters are added to what the cell holds: without this key, "h" typed over the
    // default "V" would give "Vh".
    appuyerTouche(f.grille4, KeyDelete);
    taper(f.grille4, texte);
}

} // namespace

TEST(Form95, previousAnswersArePutBackTrimmedButNeverThePrinterName) {
    struct Cas {
        std::string fichier;
        std::vector<std::string> attendu; // rows 0 to 4 of "file95-L"
    } cas[] = {
        // Fewer values than rows: the job row stays empty, the printer rows keep their default.
        {"    3  12  9AUTRE IMP  1H", {"2", "Imprimante du poste", "H", "9", ""}},
        // More values than rows: the rest is ignored.
        {"    7  11  1X  1V  3 8   5 OUI   1a  1b", {"1", "Imprimante du poste", "V", "8", "OUI"}},
        // Cut short: no previous answer at all.
        {"    3  12  5AB", {"1", "Imprimante du poste", "V", "9", ""}},
    };
    // An answer file is a count on 5 characters, then for each answer its length on 3 characters
    // and its text. The first case reads as 3 answers: "2", "AUTRE IMP" and "H". In the second, "
    // 8 " and " OUI " lose their blanks. In the third, a length of 5 is followed by only 2
    // characters, so even the valid "2" before it is dropped and row 0 shows its default "1".
    for (const auto& [fichier, attendu] : cas) {
        Dialogue d;
        test::ecrireOctets(d.reponses("file95-L"), fichier);
        d.montrer("file95-L", [&](Form95& f) {
            ASSERT_EQ(f.grille4.grid().rows(), 5);
            for (int r = 0; r < 5; ++r) EXPECT_EQ(cellule(f, r), attendu[std::size_t(r)]) << r;
            EXPECT_EQ(cellule(f, 4, 0), "Impression OUI NON");
            EXPECT_EQ(f.grille4.grid().row(), 4); // the cursor on the first job row
            cliquer(f.Command2);
        });
        // Cancel must not rewrite the file, not even to mend the truncated one.
        EXPECT_EQ(lireOctets(d.reponses("file95-L")), fichier);
    }
}

TEST(Form95, okSavesEveryRowInTheAnswerFileAndSetsThePrinterUp) {
    Dialogue d;
    d.p->form1.Command4.setBackColor(CouleurAttente);
    EXPECT_TRUE(d.montrer("file95-L", [&](Form95& f) {
        saisir(f, 2, "h");
        saisir(f, 4, "oui");
        cliquer(f.Command1);
    }));
    EXPECT_EQ(d.p->RetourQuestionnaire, 1);
    EXPECT_FALSE(d.p->form95.loaded());
    // Port, printer and orientation upper-cased, the others as typed.
    EXPECT_EQ(lireOctets(d.reponses("file95-L")), "    5  11 19IMPRIMANTE DU POSTE  1H  19  3oui");
    // ReponsesParametres counts from 1 where the grid counts from 0: row 4 is entry 5, with the
    // label in column 1 and the answer in column 2.
    EXPECT_EQ(d.p->ReponsesParametres[5][1], "Impression OUI NON");
    EXPECT_EQ(d.p->ReponsesParametres[5][2], "oui");
    // The capitals go to the file only; the table in memory keeps the "h" as it was typed.
    EXPECT_EQ(d.p->ReponsesParametres[3][2], "h");
    EXPECT_EQ(d.imprimantes.current().orientation(), Orientation::Landscape);
}

TEST(Form95, cancelAfterAFailedTestReturns0WithTheRejectedAnswersAndChangesNoFile) {
    Dialogue d;
    test::ecrireOctets(d.guide(), kMarque + kBlanc);
    test::ecrireOctets(d.reponses("file95-4"), "    3  12  3IMP  1H");
    d.p->form1.Command4.setBackColor(CouleurAttente);
    d.modale("file95-4", [&](Form95& f) {
        EXPECT_EQ(cellule(f, 0), "2");
        saisir(f, 0, "0");
        cliquer(f.Command1);
        ASSERT_TRUE(f.visible());
        EXPECT_EQ(f.grille4.grid().row(), 0);
        cliquer(f.Command2);
    });
    d.ui.message("Veuillez vérifier le port imprimante ! \r\nEn général, ce doit être : 1 "
                 "\r\n\r\nVeuillez corrigez."_w)
        .titre("Saisie incorrecte !")
        .icone(MsgBoxIcon::Exclamation);
    d.montrer();
    EXPECT_EQ(d.p->RetourQuestionnaire, 0);
    // The answers are copied to the table before they are checked, so the refused "0" is still
    // there after Cancel. A caller has to look at RetourQuestionnaire before using them.
    EXPECT_EQ(d.p->ReponsesParametres[1][2], "0");
    // The button was given its waiting colour above; leaving by Cancel puts it back to neutral.
    EXPECT_EQ(d.p->form1.Command4.backColor(), CouleurNeutre);
    EXPECT_EQ(lireOctets(d.reponses("file95-4")), "    3  12  3IMP  1H");
    EXPECT_EQ(lireOctets(d.guide()), kMarque + kBlanc);
}

TEST(Form95, aFailedPreBillingTestTurnsItsLabelYellowAndKeepsTheDialogOpen) {
    Dialogue d;
    test::ecrireOctets(d.guide(), kMarque + kBlanc);
    d.modale("file95-3", [&](Form95& f) {
        saisir(f, 9, "1");
        saisir(f, 6, "12a");
        // The first of three tries at OK. The two refusals use up the two boxes scripted below, in
        // that order, and the third try is accepted.
        cliquer(f.Command1);
        EXPECT_EQ(f.grille4.grid().cellBackColour(6, 0), CouleurLibelleEnErreur);
        EXPECT_EQ(f.grille4.grid().row(), 6);
        EXPECT_EQ(f.grille4.grid().col(), 1);
        saisir(f, 6, "12");
        saisir(f, 4, "5O2"); // a letter O for a zero: no cycle
        cliquer(f.Command1);
        saisir(f, 4, "502");
        cliquer(f.Command1);
    });
    d.ui.message("Veuillez vérifier la zone ' A partir de quel dossier : '"_w)
        .titre("Saisie incorrecte !");
    d.ui.message("Veuillez saisir le cycle de facturation").titre("Saisie incorrecte !");
    d.montrer();
    EXPECT_EQ(d.p->RetourQuestionnaire, 1);
    EXPECT_EQ(d.p->ReponsesParametres[7][2], "12");
    // Row 21 was not typed in this test: its "OUI" comes from the job's prefill and is returned
    // with the rest.
    EXPECT_EQ(d.p->ReponsesParametres[22][2], "OUI");
}

TEST(Form95, aCycleTypedWithBlanksIsKeptAsTheThreeDigitsChecked) {
    for (std::string code : {"file95-3", "file95-4"}) {
        Dialogue d;
        test::ecrireOctets(d.guide(), kMarque + kBlanc);
        d.montrer(code, [&](Form95& f) {
            if (code == "file95-3") saisir(f, 9, "1");
            saisir(f, 4, " 503 ");
            cliquer(f.Command1);
        });
        EXPECT_EQ(d.p->RetourQuestionnaire, 1) << code;
        EXPECT_EQ(d.p->ReponsesParametres[5][2], "503") << code;
        // The length 3, then 503, then the length 8 of the date that follows. Had the blanks been
        // kept, the file would hold a length of 5 here.
        EXPECT_NE(lireOctets(d.reponses(code)).find("  3503  8"), std::string::npos) << code;
    }
}

TEST(Form95, cycleJobsAreProposedTheirCycleAndTodaysDate) {
    struct Cas {
        std::string code;
        std::string guide;
        std::string cycle;
        std::string dernierMarque;
        std::string guideApres;
    } cas[] = {
        // Every cycle marked: one blank record appended and proposed.
        {"file95-7", fois(kMarque, 10), "511", "510", fois(kMarque, 10) + kBlanc},
        {"file95-8", kMarque + kBlanc + kMarque, "502", "501", kMarque + kBlanc + kMarque},
        // The unmarking proposes the last marked cycle, even with unmarked ones after it.
        {"file95-H", kMarque + kBlanc + kMarque + kBlanc, "503", "",
         kMarque + kBlanc + kMarque + kBlanc},
    };
    // Record n of the guide stands for cycle 500 + n. With ten marked records the next cycle is
    // 511, and its record has to be appended. With marked, blank, marked, the first blank gives
    // 502 and the marked cycle before it gives 501, although 503 is marked as well.
    for (const auto& [code, guide, cycle, dernierMarque, guideApres] : cas) {
        Dialogue d;
        test::ecrireOctets(d.guide(), guide);
        d.montrer(code, [&](Form95& f) {
            EXPECT_EQ(cellule(f, 4), cycle) << code;
            EXPECT_EQ(f.grille4.grid().cellForeColour(4, 1), Rouge) << code;
            EXPECT_EQ(cellule(f, 5), "14032026") << code;
            cliquer(f.Command2);
        });
        // These fields are checked after a Cancel: the load sets them, without waiting for OK.
        EXPECT_EQ(d.p->NumeroCycle, cycle) << code;
        EXPECT_EQ(d.p->DernierCycleMarque, dernierMarque) << code;
        EXPECT_EQ(lireOctets(d.guide()), guideApres) << code;
    }
}

TEST(Form95, thePreBillingPrefillOverridesTheRestoredAnswers) {
    Dialogue d;
    test::ecrireOctets(d.guide(), kMarque + kBlanc);
    // One value for each of the job's 23 rows, at the index of its row. Four are filled, so that
    // the rows the prefill replaces can be told from the one it leaves alone.
    std::vector<std::string> valeurs(23, "");
    valeurs[4] = "600";
    valeurs[11] = "OUI";
    valeurs[12] = "1-381";
    valeurs[21] = "NON";
    std::string fichier = "   23";
    // An empty value still takes its place in the file as a length of 0, "  0"; without it the
    // later answers would slide up to the wrong rows.
    for (const auto& v : valeurs) fichier += aDroite(std::to_string(v.size()), 3) + v;
    test::ecrireOctets(d.reponses("file95-3"), fichier);
    d.montrer("file95-3", [&](Form95& f) {
        // The guide has cycle 501 marked and 502 blank, so 502 replaces the 600 that was saved.
        EXPECT_EQ(cellule(f, 4), "502");
        EXPECT_EQ(cellule(f, 11), "");
        EXPECT_EQ(f.grille4.grid().cellForeColour(11, 1), Rouge);
        EXPECT_EQ(cellule(f, 12), "1-381"); // restored as the user left it
        EXPECT_EQ(cellule(f, 21), "OUI");
        EXPECT_EQ(f.Text1.text(),
                  std::string(62, '!') + "VERIFIER  LE   NUMERO DU CYCLE " + std::string(91, '!'));
        EXPECT_EQ(f.Text2.text(), "Cycle 502");
        cliquer(f.Command2);
    });
}

TEST(Form95, aGuideMadeAtFirstUseGivesTheCycleTypedAndARefusedOneLeavesItEmpty) {
    {
        // No guide is written here, so the load has to create one and asks for its first cycle.
        // The rank put in the table makes it ask for a first batch number too.
        Dialogue d;
        DestinataireTeletransmission rang;
        rang[2] = " 1";
        rang[3] = " 1 2";
        rang[9] = "911";
        d.p->TableTeletrans.lignes = {rang};
        d.ui.saisie("Premier cycle exemple 501, 511,...").tape("505");
        d.ui.saisie("Télétransmission rang  1\r\nSection 1\r\nRégime  1 2\r\nCaisse 911\r\n\r\n"
                    "Premier numéro de lot"_w)
            .defaut("1")
            .tape("801");
        // The same question comes a second time after 801, and it is the 800 typed here that ends
        // up in the guide.
        d.ui.saisie("Télétransmission rang  1\r\nSection 1\r\nRégime  1 2\r\nCaisse 911\r\n\r\n"
                    "Premier numéro de lot"_w)
            .tape("800");
        d.montrer("file95-8", [&](Form95& f) {
            EXPECT_EQ(cellule(f, 4), "505");
            cliquer(f.Command2);
        });
        std::string repere505 = kBlanc;
        repere505.replace(1, 3, "800");
        // Starting at 505 means four marked records for 501 to 504, then a blank one for 505 with
        // the batch number in its bytes 1 to 3, counted from 0.
        EXPECT_EQ(lireOctets(d.guide()), fois(kMarque, 4) + repere505);
    }
    // The two values lie on either side of the accepted range, 501 to 999. The dialog still opens,
    // with one beep, the reason in the hint line and no record in the guide.
    for (std::string tape : {"500", "2000"}) {
        Dialogue d;
        d.ui.saisie("Premier cycle exemple 501, 511,...").tape(tape);
        d.montrer("file95-3", [&](Form95& f) {
            EXPECT_EQ(cellule(f, 4), "") << tape;
            EXPECT_EQ(f.Text1.text(), "Numéro de cycle entre 501 et 999"_w.str()) << tape;
            cliquer(f.Command2);
        });
        EXPECT_EQ(lireOctets(d.guide()), "") << tape;
        EXPECT_EQ(std::count(d.ui.transcript().begin(), d.ui.transcript().end(), "Bip"), 1);
    }
}

TEST(Form95, loadsThatCannotGoOnShowTheirMessageAndReturn0WithoutTheDialog) {
    struct Cas {
        std::string code;
        std::string guide;
        // No value means that the file does not exist, an empty string that it exists with nothing
        // in it; both lead to the same message.
        std::optional<std::string> lots; // the answer file of "file95-4"
        std::string message;
    } cas[] = {
        {"file95-H", kBlanc + kBlanc, std::nullopt, "Préfixe non trouvé"_w},
        {"file95-1", "", std::nullopt, "Refaire Lots et fichiers dranx-b2"},
        {"file95-1", "", "", "Refaire Lots et fichiers dranx-b2"},
        {"file95-1", "", "    3  11  3IMP  1X", "Erreur orientation V/H  X"},
    };
    for (const auto& [code, guide, lots, message] : cas) {
        Dialogue d;
        test::ecrireOctets(d.guide(), guide);
        if (lots) test::ecrireOctets(d.reponses("file95-4"), *lots);
        // Any value other than 0 will do: it shows that the refused load itself sets the result
        // and does not merely leave it at 0.
        d.p->RetourQuestionnaire = 9;
        d.ui.message(message);
        EXPECT_FALSE(d.montrerRefuse(code)) << code;
        EXPECT_EQ(d.p->RetourQuestionnaire, 0) << code;
        EXPECT_FALSE(d.p->form95.loaded()) << code;
    }
}

TEST(Form95, theLotsOrientationStartsTheBordereauxJobUnlessItHasItsOwnAnswers) {
    Dialogue d;
    // The orientation is saved as "h" with a blank after it, and must arrive as "H" in row 2 of
    // the other job.
    test::ecrireOctets(d.reponses("file95-4"), "    3  11  3IMP  2h ");
    d.montrer("file95-1", [&](Form95& f) {
        EXPECT_EQ(cellule(f, 2), "H");
        EXPECT_EQ(cellule(f, 2, 0), "Orientation des Bordereaux (V/H)");
        EXPECT_EQ(cellule(f, 3), "7.5");
        cliquer(f.Command2);
    });
    // The job now has an answer file of its own, and its "V" wins although the lots file still
    // says "h".
    test::ecrireOctets(d.reponses("file95-1"), "    3  11  3IMP  1V");
    d.montrer("file95-1", [&](Form95& f) {
        EXPECT_EQ(cellule(f, 2), "V");
        cliquer(f.Command2);
    });
}

TEST(Form95, keysEditTheAnswerColumnOnly) {
    Dialogue d;
    d.montrer("file95-L", [&](Form95& f) {
        Grid& g = f.grille4.grid();
        allerCellule(f.grille4, 4, 1);
        // Sent as Windows-1252 bytes: 7E is the tilde and E9 an accented e. The accented letter is
        // kept as one byte, so one Backspace takes it away.
        taper(f.grille4, "o~\x01u\x7Ei\xE9");
        EXPECT_EQ(g.textMatrix(4, 1), "oui\xE9"); // tilde and control characters add nothing
        appuyerTouche(f.grille4, KeyBack);
        EXPECT_EQ(g.textMatrix(4, 1), "oui");
        appuyerTouche(f.grille4, KeyReturn); // on the last row the cursor stays
        EXPECT_EQ(g.row(), 4);
        // Column 0 holds the labels: neither typing nor Delete may change it.
        allerCellule(f.grille4, 4, 0);
        taper(f.grille4, "x");
        appuyerTouche(f.grille4, KeyDelete);
        EXPECT_EQ(g.textMatrix(4, 0), "Impression OUI NON");

        // F2 hands a long value to the hint line; Enter there writes it back.
        allerCellule(f.grille4, 4, 1);
        appuyerTouche(f.grille4, KeyF2);
        EXPECT_EQ(f.Text1.text(), "oui");
        f.Text1.setText("NON");
        appuyerTouche(f.Text1, KeyReturn);
        EXPECT_EQ(g.textMatrix(4, 1), "NON");
        allerCellule(f.grille4, 2, 1);
        appuyerTouche(f.grille4, KeyF2); // not on a printer row
        // Rows 0 to 3 are the printer's, so F2 does nothing on row 2 and the hint line keeps the
        // text of the previous edit.
        EXPECT_EQ(f.Text1.text(), "NON");
        appuyerTouche(f.grille4, KeyReturn);
        EXPECT_EQ(g.row(), 3);
        cliquer(f.Command2);
    });
}

TEST(Form95, aPrinterPickedInTheListBecomesCurrentAndShowsOnRow1) {
    Dialogue d;
    d.montrer("file95-L", [&](Form95& f) {
        ASSERT_EQ(f.Liste1.listCount(), 2);
        choisir(f.Liste1, 1);
        EXPECT_EQ(cellule(f, 1), "Laser");
        EXPECT_EQ(f.grille4.grid().row(), 1);
        cliquer(f.Command2);
    });
    // The choice takes effect at the click in the list: the dialog was left by Cancel and the
    // printer is still the new one.
    EXPECT_EQ(d.imprimantes.current().deviceName(), "Laser");
}

TEST(Form95, aValueOver999BytesIsRefusedAtOk) {
    Dialogue d;
    d.modale("file95-L", [&](Form95& f) {
        allerCellule(f.grille4, 4, 1);
        appuyerTouche(f.grille4, KeyF2);
        // The length in the answer file has 3 characters, so 999 is the longest value it can
        // describe and 1000 is the first to be refused.
        f.Text1.setText(std::string(1000, 'x'));
        appuyerTouche(f.Text1, KeyReturn);
        cliquer(f.Command1);
        EXPECT_TRUE(f.visible());
        saisir(f, 4, "OUI");
        cliquer(f.Command1);
    });
    d.ui.message("La zone ' Impression OUI NON ' dépasse 999 caractères ! "_w)
        .titre("Saisie incorrecte !");
    d.montrer();
    // The second OK went through: the file begins with the count of its five answers.
    EXPECT_EQ(lireOctets(d.reponses("file95-L")).substr(0, 5), "    5");
}

TEST(Form95, anUnknownJobHasTheDefaultRowsAndNoPrefill) {
    Dialogue d;
    test::ecrireOctets(d.guide(), kMarque);
    d.montrer("", [&](Form95& f) {
        ASSERT_EQ(f.grille4.grid().rows(), 11);
        EXPECT_EQ(cellule(f, 4, 0), "Département (91,93,94)"_w.str());
        EXPECT_EQ(cellule(f, 4), "");
        EXPECT_EQ(cellule(f, 5), "");
        f.teinterLignesImpaires();
        // The tint stops before the last row: row 9 has the colour, row 10 does not, and the
        // cursor is left on row 9.
        EXPECT_EQ(f.grille4.grid().cellBackColour(9, 1), CouleurLigneImpaire);
        EXPECT_NE(f.grille4.grid().cellBackColour(10, 1), CouleurLigneImpaire);
        EXPECT_EQ(f.grille4.grid().row(), 9);
        cliquer(f.Command2);
    });
    // The only record is marked, so a search for the next cycle would have appended a blank one.
    // The unchanged file shows that this job does not touch the guide.
    EXPECT_EQ(lireOctets(d.guide()), kMarque);
}

TEST(Form95, theFontTestPagePrintsEachCourierFaceAtEverySizeInBothOrientations) {
    Dialogue d;
    d.montrer("file95-L", [&](Form95& f) {
        cliquer(f.Option2);
        // The option acts as a button: it prints at the click and clears itself, ready to be used
        // again.
        EXPECT_FALSE(f.Option2.value());
        cliquer(f.Command2);
    });
    auto& documents = d.imprimantes.printer("Imprimante du poste").documents();
    ASSERT_EQ(documents.size(), 1u);
    ASSERT_EQ(documents[0].pages.size(), 2u);
    std::vector<std::string> attendu;
    // The expected text of one page: for each of the two faces, the printer, the face and ten
    // sizes from 6 to 10.5 in steps of a half, 24 lines in all.
    for (std::string police : {"Courier", "Courier New"}) {
        attendu.push_back("Imprimante du poste");
        attendu.push_back("Police " + police);
        for (std::string taille :
             {" 6", " 6.5", " 7", " 7.5", " 8", " 8.5", " 9", " 9.5", " 10", " 10.5"})
            attendu.push_back("Taille " + taille + std::string(70, '+'));
    }
    // One document holds both pages, portrait first, and their text must be the same. Empty texts
    // and other kinds of drawing are left out of the comparison.
    for (Orientation o : {Orientation::Portrait, Orientation::Landscape}) {
        const PrintedPage& page = documents[0].pages[o == Orientation::Portrait ? 0 : 1];
        EXPECT_EQ(page.orientation, o);
        std::vector<std::string> textes;
        for (const Drawing& dessin : page.drawings)
            if (dessin.kind == Drawing::Kind::Text && !dessin.text.empty())
                textes.push_back(dessin.text);
        EXPECT_EQ(textes, attendu);
    }
}

TEST(Form95, enlargeTakesTheWholeScreenAndRestorePutsTheDialogBackBelowItsTop) {
    Dialogue d;
    test::ecrireOctets(d.guide(), kBlanc);
    d.montrer("file95-3", [&](Form95& f) {
        appuyerSouris(f.Command3, LeftButton);
        EXPECT_EQ(f.Command3.caption(), "Rétrécir"_w.str());
        EXPECT_EQ(f.left(), 0);
        EXPECT_EQ(f.top(), 0);
        EXPECT_EQ(f.width(), d.ui.screen().width);
        EXPECT_EQ(f.grille4.grid().columnWidth(0), 4000);
        // The full height would be 23 x 270 = 6210, which is over the limit.
        EXPECT_EQ(f.grille4.height(), 5200); // 23 rows of 270 cut to 5200
        // The same button undoes the change, and its caption tells which of the two actions comes
        // next.
        appuyerSouris(f.Command3, LeftButton);
        EXPECT_EQ(f.Command3.caption(), "Agrandir");
        EXPECT_EQ(f.left(), 1000);
        // The constructor of Dialogue set HautQuestionnaire to 1500; the dialog comes back 100
        // above that, while its left edge is exactly GaucheQuestionnaire.
        EXPECT_EQ(f.top(), 1400);
        EXPECT_EQ(f.grille4.height(), 3600);
        EXPECT_EQ(f.grille4.width(), 3200 + 3100 + 350);
        EXPECT_EQ(f.height(), 3600 + 2000);
        EXPECT_EQ(f.grille4.grid().row(), 1);
        cliquer(f.Command2);
    });
}

TEST(Form95, aFileErrorInsideOkShowsItsBoxAndLeavesTheDialogOpen) {
    Dialogue d;
    d.modale("file95-L", [&](Form95& f) {
        // With its folder gone the answer file cannot be written, which gives error 76. OK reports
        // it in a box of its own and the dialog can still be cancelled.
        fs::remove_all(d.centre.dossierBasic());
        cliquer(f.Command1);
        EXPECT_TRUE(f.visible());
        cliquer(f.Command2);
    });
    d.ui.message("Erreur n°  76 dans module form95.command1.click\r\npiege = A2\r\n"
                 "Chemin d'accès introuvable"_w);
    d.montrer();
    EXPECT_EQ(d.p->RetourQuestionnaire, 0);
}

TEST(Form95, aGuideLockedElsewhereIsAnnouncedAtEachTryThenGoesToTheCaller) {
    Dialogue d;
    test::ecrireOctets(d.guide(), kBlanc);
    // Holds the guide in exclusive mode for the whole test, so every attempt of the load meets the
    // lock.
    OpenFile autrePoste("D:\\VBWPKQBT\\guidefac.CMP", Acces::LectureEcriture, Partage::Exclusif);
    // One box fewer than there are tries: the last failure shows none and reaches the caller as a
    // FileError.
    for (int essai = 1; essai < kEssaisVerrou; ++essai)
        d.ui.message("Dossier réservé D:\\VBWPKQBT\\guidefac.CMP \r\n- Programme : pyl.exe\r\n"
                     "- Procedure : Form1.Picture1_Click"_w);
    d.p->CodeQuestionnaire = "file95-7";
    try {
        d.ui.showModal(d.p->form95);
        ADD_FAILURE() << "the lock is not reported";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurVerrou);
    }
    EXPECT_FALSE(d.p->form95.loaded());
    EXPECT_EQ(d.p->RetourQuestionnaire, 0);
}
