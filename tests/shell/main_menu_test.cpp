/*
 * Clicks the tiles of the main window on a temporary centre, then reads back what each click left:
 * the bytes of the guide and marker files, the fields of the Programme and the state of the
 * controls. Boxes and dialogs are scripted on ui before the click that meets them, because the
 * whole flow runs inside that click. The steps behind the tiles are function slots in etapesMenu,
 * which a test fills to learn whether a step ran and what it saw. Tests that depend on the current
 * cycle write the guide first, since the cycle follows from its 256-byte records.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "centre/centre_builder.h"
#include "centre/centre_main_window.h"
#include "centre/centre_teletrans.h"
#include "platform/files/clock.h"
#include "platform/files/open_file.h"
#include "platform/print/recording_printer.h"
#include "platform/text/windows1252.h"
#include "platform/ui/events.h"
#include "records/patient_file.h"
#include "shell/programme.h"
#include "support/guide_records.h"
#include "support/main_window_fixture.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"

using namespace pyl;
using test::lireOctets;
namespace fs = std::filesystem;

namespace {

using test::fois;
using test::kBlanc;
using test::kMarque;

// End of both the fatal box and the locked file box: whatever tile is clicked, the procedure named
// is the same.
const std::string kProcedure = "- Programme : pyl.exe\r\n- Procedure : Form1.Picture1_Click";

// The main window open on a centre with one destination row, test199 in place, today
// 15 March 2024.
struct Menu : test::FenetrePrincipale {
    Menu() : FenetrePrincipale(test::kDestinationCentreNord) {}

    // The extension is fixed to the one the fixture gives the target, so callers pass the bare
    // name.
    fs::path fichier(const std::string& nom) const {
        return centre.racineDonnees(0) / (nom + ".CMP");
    }
    fs::path guide() const { return fichier("guidefac"); }

    // Hides the fixture's own ouvrir to set two sections once the window is open. With a single
    // section the lot break answer is replaced by NON, so the tests of that answer need at least
    // two.
    Programme& ouvrir() {
        FenetrePrincipale::ouvrir();
        p->tables.NombreSections = 2;
        return *p;
    }
    // Tile n (1 to 12).
    void tuile(int n) { EXPECT_TRUE(appuyerSouris(p->form1.Picture1[n - 1], LeftButton)) << n; }
    // A beep opens no box that could be scripted, so it is looked for in the transcript.
    int bips() const {
        return int(std::count(ui.transcript().begin(), ui.transcript().end(), "Bip"));
    }
};

// The parameter dialog answered without its own checks: the answers as OK would leave them.
void repondre(Menu& m, std::map<int, std::string> reponses) {
    // The answers are captured by value because the handler runs only when a later click opens the
    // dialog, after this function has returned. m is captured by reference and must still be alive
    // then.
    m.ui.modal<Form95>("Form95", [&m, reponses](Form95& f) {
        for (const auto& [n, valeur] : reponses)
            m.p->ReponsesParametres[std::size_t(n)][2] = valeur;
        m.p->RetourQuestionnaire = 1;
        m.ui.unload(f);
    });
}
// The user puts a new value in an answer cell of the dialog: select it, empty it, type.
void saisir(Form95& f, int ligne, std::string_view texte) {
    // The grid row is one less than the index in ReponsesParametres: the cycle is typed in row 4
    // and read from answer 5, the lot break in row 8 and read from answer 9.
    allerCellule(f.grille4, ligne, 1);
    appuyerTouche(f.grille4, KeyDelete);
    taper(f.grille4, texte);
}
// Goes through the dialog's real button, so the return value is the one the dialog itself sets.
void annuler(Menu& m) {
    m.ui.modal<Form95>("Form95", [](Form95& f) { cliquer(f.Command2); });
}

} // namespace

TEST(MenuPrincipal, aClickWhileTheValidateButtonWaitsIsRefusedAndChangesNothing) {
    Menu m;
    fs::remove(m.fichier("test199")); // not even reached
    Programme& p = m.ouvrir();
    test::ecrireOctets(m.fichier("pyl--pi1"), "  1   ");
    // The colour alone marks a step as waiting: no step has run here, and setting it is enough to
    // have every tile tried refused, quitting (12) included.
    p.form1.Command4.setBackColor(0x8080FF);
    for (int tuile : {1, 4, 12}) {
        m.ui.message("Valider l'étape précédente (commande orange) "_w)
            .icone(MsgBoxIcon::Exclamation)
            .titre("FACTURATION ");
        m.tuile(tuile);
    }
    EXPECT_EQ(lireOctets(m.fichier("pyl--pi1")), "  1   ");
    EXPECT_EQ(p.ChoixMenu, 0);
    EXPECT_EQ(p.EtatEcran, 0);
    // The refusal comes before the guide is touched; an accepted click on tile 4 would have
    // written one.
    EXPECT_FALSE(fs::exists(m.guide()));
}

TEST(MenuPrincipal, tilesOneToFiveMarkThemselvesAndTheOthersLeaveTheMarkerFile) {
    Menu m;
    Programme& p = m.ouvrir();
    test::ecrireOctets(m.guide(), kBlanc);
    test::ecrireOctets(m.fichier("pyl--pi1"), "  1   ");
    struct Cas {
        int tuile;
        std::string etape;
    } cas[] = {{6, "marquage"}, {8, "demarquage"}, {9, "CalculSynthese"}};
    for (const auto& [tuile, etape] : cas) {
        // No slot of etapesMenu is filled here, so the click ends in the box that names the step.
        m.ui.message("Étape non disponible dans cette version : "_w + etape);
        m.tuile(tuile);
        EXPECT_EQ(lireOctets(m.fichier("pyl--pi1")), "  1   ") << tuile;
        // The choice is recorded even for a tile that leaves the marker file alone.
        EXPECT_EQ(p.ChoixMenu, tuile);
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(p.form1.Option2[i].visible()) << tuile;
    }

    m.tuile(5);
    // Position n of the six characters belongs to tile n. Tile 5 sets the fifth and erases the
    // mark that stood in the third.
    EXPECT_EQ(lireOctets(m.fichier("pyl--pi1")), "    1 ");
    // Option2 counts from 0, so tile 5 lights index 4 and the old mark's index 2 stays hidden.
    EXPECT_TRUE(p.form1.Option2[4].visible());
    EXPECT_EQ(p.form1.Option2[4].backColor(), 0x0000FFu);
    EXPECT_FALSE(p.form1.Option2[2].visible());
}

TEST(MenuPrincipal, quittingWritesTheRunTraceAndEndsTheProgram) {
    Menu m;
    Programme& p = m.ouvrir();
    test::ecrireOctets(m.fichier("pyl--pi1"), "  1   ");
    // The window was opened at 10:00; moving the clock to 11:30 keeps the end stamp distinct from
    // the launch stamp.
    m.horloge.regle({{2024, 3, 15}, 11, 30, 0});
    EXPECT_THROW(m.tuile(12), ProgrammeTermine);
    EXPECT_EQ(lireOctets(m.fichier("pyl--pi1")), "  1   ");
    EXPECT_EQ(nombreFichiersOuverts(), 0u);
    std::string trace = lireOctets(m.centre.racine() / "tracelog2024");
    // An 8-byte header and one 64-byte record. The record starts with the 24 characters of the
    // launch mark, so the end stamp lies at 8 + 24 = 32.
    ASSERT_EQ(trace.size(), 8u + 64u);
    EXPECT_EQ(trace.substr(8, 24), p.MarqueLancement);
    EXPECT_EQ(trace.substr(32, 12), "150320241130");
}

TEST(MenuPrincipal, theInvoiceListProposesTheCurrentCycleAppendingOneWhenAllAreMarked) {
    Menu m;
    Programme& p = m.ouvrir();
    // Record n stands for cycle 500 + n. With records 1 to 10 marked, the first free cycle is 511,
    // which has no record yet.
    test::ecrireOctets(m.guide(), fois(kMarque, 10));
    m.ui.saisie("Quel cycle ").defaut("511").annule();
    m.tuile(4);
    // The blank record is added before the question is put, so cancelling the box does not take it
    // back.
    EXPECT_EQ(lireOctets(m.guide()), fois(kMarque, 10) + kBlanc);
    EXPECT_EQ(p.NumeroCycle, "511");
    EXPECT_EQ(p.EtatEcran, 34);
    // The tile's mark is likewise written before the answer and survives the cancel.
    EXPECT_EQ(lireOctets(m.fichier("pyl--pi1")), "   1  ");
}

TEST(MenuPrincipal, theInvoiceListRunsOnTheCycleTypedAndStopsBelow500) {
    struct Cas {
        std::string reponse;
        std::string liste;     // the cycle listed, empty: none
        bool saisieIncorrecte; // refused as a file name part
    } cas[] = {
        {"600", "600", false}, // listed even without a record in the guide
        {"499", "", false},    {"", "", false}, {"500", "", true}, {"1000", "", true},
    };
    for (const auto& [reponse, liste, saisieIncorrecte] : cas) {
        Menu m;
        Programme& p = m.ouvrir();
        // Record 1 is marked and record 2 blank, hence the 502 proposed below.
        test::ecrireOctets(m.guide(), kMarque + kBlanc);
        std::string vu;
        // vu stays empty unless the step runs, so one comparison checks both the launch and the
        // cycle it was given.
        p.etapesMenu.ListeFacturesCycle = [&](Programme& q) { vu = q.NumeroCycle; };
        m.ui.saisie("Quel cycle ").defaut("502").tape(reponse);
        if (saisieIncorrecte) m.ui.message("Saisie incorrecte !");
        m.tuile(4);
        EXPECT_EQ(vu, liste) << reponse;
        if (!liste.empty()) {
            EXPECT_FALSE(p.form1.Command4.visible());
            EXPECT_EQ(p.form1.grille5.height(), p.form1.Frame3.height() - 1900);
        }
        // 600 would be record 100 of a guide that holds two: listing it must not lengthen the
        // file.
        EXPECT_EQ(lireOctets(m.guide()), kMarque + kBlanc) << reponse;
    }
}

TEST(MenuPrincipal, theFirstUseWritesTheCyclesBeforeMarkedAndAsksEachFirstLot) {
    Menu m;
    Programme& p = m.ouvrir();
    // There is one destination row, so a single lot question is expected, repeated until its
    // answer is accepted.
    const std::string lot =
        "Télétransmission rang  1\r\nSection 1\r\nRégime  1\r\nCaisse 752\r\n\r\nPremier numéro de lot"_w;
    m.ui.saisie("Premier cycle exemple 501, 511,...").tape("505");
    // Each refused answer brings the same box back with the same default. 0 and 801 lie just
    // outside the range, 800 is its upper end, and text or nothing is refused too.
    for (std::string refuse : {"0", "801", "ab", ""}) m.ui.saisie(lot).defaut("1").tape(refuse);
    m.ui.saisie(lot).defaut("1").tape("800");
    m.ui.saisie("Quel cycle ").defaut("505").annule();
    m.tuile(4);
    std::string premier = kBlanc;
    // Byte 0 of a record is the mark and must stay blank for the cycle to be current, so the lot
    // number is written from byte 1.
    premier.replace(1, 3, "800");
    // Starting at 505 means cycles 501 to 504 count as done: four marked records come before the
    // blank one.
    EXPECT_EQ(lireOctets(m.guide()), fois(kMarque, 4) + premier);
    EXPECT_EQ(p.NumeroCycle, "505");
}

TEST(MenuPrincipal, aFirstCycleOutOfRangeBeepsAndLeavesTheGuideEmpty) {
    for (std::string cycle : {"500", "2000"}) {
        Menu m;
        m.ouvrir();
        m.ui.saisie("Premier cycle exemple 501, 511,...").tape(cycle);
        // No lot question is scripted: the click has to stop at the cycle itself.
        m.tuile(4);
        EXPECT_EQ(m.bips(), 1) << cycle;
        EXPECT_EQ(lireOctets(m.guide()), "") << cycle;
    }
}

TEST(MenuPrincipal, aMissingTest199EndsTheProgramThroughTheFatalBox) {
    Menu m;
    m.ouvrir();
    fs::remove(m.fichier("test199"));
    // The box shows the D: path the program works with, not the temporary folder the file was
    // removed from.
    m.ui.message("Repère <>   Fichier <D:\\VBWPKQBT\\test199.CMP>  Veuillez noter : \r\n\r\n"
                 "Erreur grave n° :  53\r\nFichier introuvable\r\n"_w +
                 kProcedure)
        .icone(MsgBoxIcon::Critical);
    EXPECT_THROW(m.tuile(9), ProgrammeTermine);
    EXPECT_EQ(nombreFichiersOuverts(), 0u);
}

TEST(MenuPrincipal, aTest199LockedElsewhereIsTriedAgainTenTimesThenIsFatal) {
    Menu m;
    m.ouvrir();
    // Another workstation's lock: outside this program's files, which the click closes.
    int autrePoste = ::open(m.fichier("test199").c_str(), O_RDWR);
    ASSERT_GE(autrePoste, 0);
    // Zeroed on purpose: a start and length of 0 cover the whole file, and an open file
    // description lock requires l_pid to be 0.
    struct flock verrou {};
    verrou.l_type = F_WRLCK;
    verrou.l_whence = SEEK_SET;
    // An ordinary fcntl lock belongs to the process, so it would not stop the program under test,
    // which runs in this same process. A lock tied to the open file description conflicts with the
    // program's own opening of the file.
    ASSERT_EQ(::fcntl(autrePoste, F_OFD_SETLK, &verrou), 0);
    // Nine failures each show the reserved box and the tenth shows the fatal one: ten attempts in
    // all.
    for (int i = 0; i < 9; ++i)
        m.ui.message("Dossier réservé D:\\VBWPKQBT\\test199.CMP \r\n"_w + kProcedure);
    m.ui.message("Repère <>   Fichier <D:\\VBWPKQBT\\test199.CMP>  Veuillez noter : \r\n\r\n"
                 "Erreur grave n° :  70\r\nPermission refusée\r\n"_w +
                 kProcedure)
        .icone(MsgBoxIcon::Critical);
    EXPECT_THROW(m.tuile(9), ProgrammeTermine);
    ::close(autrePoste);
}

TEST(MenuPrincipal, anErrorNoHandlerOfAProcedureExpectsEndsInTheFatalBox) {
    const std::string dossier = "D:\\VBWPKQBT\\dossier0\\R01\\ZDO00001.CMP";
    struct Cas {
        // The first case carries an error number and a path, and both reach the box, though its
        // detail text does not. The second is a standard exception with no path: it is shown as
        // error 7 with an empty file name.
        const char* quoi;
        std::function<void()> faute;
        std::string boite;
    } cas[] = {
        {"patient file", [&] { throw ErreurDossier(ErreurIndice, dossier, "plus de 7 segments"); },
         "Repère <>   Fichier <"_w + dossier +
             ">  Veuillez noter : \r\n\r\nErreur grave n° :  9\r\n"
             "L'indice n'appartient pas à la sélection\r\n"_w +
             kProcedure},
        {"out of memory", [] { throw std::bad_alloc(); },
         "Repère <>   Fichier <>  Veuillez noter : \r\n\r\nErreur grave n° :  7\r\n"
         "Mémoire insuffisante\r\n"_w +
             kProcedure},
    };
    for (const auto& c : cas) {
        Menu m;
        Programme& p = m.ouvrir();
        // Thrown from inside the step, the fault has to cross the whole click before it is turned
        // into a box.
        p.etapesMenu.CalculSynthese = [&](Programme&) { c.faute(); };
        m.ui.message(c.boite).icone(MsgBoxIcon::Critical);
        EXPECT_THROW(m.tuile(9), ProgrammeTermine) << c.quoi;
        EXPECT_EQ(nombreFichiersOuverts(), 0u) << c.quoi;
    }
}

TEST(MenuPrincipal, thePreBillingAsksAgainUntilOrientationAndLotBreakAreRight) {
    Menu m;
    Programme& p = m.ouvrir();
    test::ecrireOctets(m.guide(), kBlanc);
    std::string rupture;
    p.etapesMenu.Cal1 = [&](Programme& q) { rupture = q.ReponsesParametres[9][2]; };
    m.ui.modal<Form95>("Form95", [&](Form95& f) {
        const Grid& g = f.grille4.grid();
        // The dialog opens with its cursor on the cycle row, row 4.
        EXPECT_EQ(g.row(), 4);
        EXPECT_EQ(f.caption(), p.tables.TitrePrefacturation);
        for (int r = 1; r < g.rows(); r += 2) EXPECT_EQ(g.cellBackColour(r, 1), 0xD9F1FFu) << r;
        // First round: an orientation that is neither V nor H. The dialog is closed as accepted,
        // so it is the menu that must object and open it again.
        p.ReponsesParametres[19][2] = "x";
        p.RetourQuestionnaire = 1;
        m.ui.unload(f);
    });
    m.ui.message("Préciser l'orientation des bordereaux de facturation V-H"_w);
    // Second round: a small h passes, but the lot break is neither OUI nor NON, so a third round
    // follows.
    repondre(m, {{19, "h"}, {5, "501"}, {9, "peut-etre"}});
    m.ui.message("Indiquer OUI ou NON rupture lot par section selon prix "_w);
    repondre(m, {{19, "h"}, {5, "501"}, {9, " oui "}, {22, "oui"}});
    m.tuile(1);

    // The answer was typed as " oui ": it reaches the step trimmed and in capitals.
    EXPECT_EQ(rupture, "OUI");
    EXPECT_EQ(p.EtatEcran, 1);
    EXPECT_EQ(lireOctets(m.fichier("pyl--pi1")), "1     ");
    // This run answered oui at 22. The one-section run below answers non there and finds no bytes
    // in this file.
    EXPECT_EQ(lireOctets(m.fichier("verrou77")), "OK");
    EXPECT_EQ(lireOctets(m.guide()), kBlanc);
    Form1& w = p.form1;
    EXPECT_TRUE(w.Text1.visible());
    EXPECT_TRUE(w.Command4.visible());
    EXPECT_EQ(w.Command4.backColor(), 0x8080FFu);
    EXPECT_EQ(w.Command4.height(), 250);
    // Text2 is stacked under the button: its height of 250, then a gap of 100.
    EXPECT_EQ(w.Text2.top(), w.Command4.top() + 250 + 100);
}

TEST(MenuPrincipal, aPreBillingCancelledOrOnOneSectionEndsAsTheDialogSays) {
    {
        Menu m;
        Programme& p = m.ouvrir();
        test::ecrireOctets(m.guide(), kBlanc);
        bool lance = false;
        p.etapesMenu.Cal1 = [&](Programme&) { lance = true; };
        annuler(m);
        m.tuile(1);
        EXPECT_FALSE(lance);
        EXPECT_TRUE(p.form1.Picture4.visible());
        // The button must not keep the waiting colour after a cancel, or the next tile click would
        // be refused.
        EXPECT_EQ(p.form1.Command4.backColor(), 0xE0E0E0u);
        EXPECT_FALSE(fs::exists(m.fichier("verrou77")));
    }
    {
        Menu m;
        Programme& p = m.ouvrir();
        // Has to come after ouvrir, which sets two sections.
        p.tables.NombreSections = 1;
        test::ecrireOctets(m.guide(), kBlanc);
        std::string rupture = "?";
        p.etapesMenu.Cal1 = [&](Programme& q) { rupture = q.ReponsesParametres[9][2]; };
        // With one section "xyz" is not asked again, as it would be with two; NON simply takes its
        // place.
        repondre(m, {{19, "V"}, {5, "501"}, {9, "xyz"}, {22, "non"}});
        m.tuile(1);
        EXPECT_EQ(rupture, "NON");
        EXPECT_EQ(lireOctets(m.fichier("verrou77")), "");
    }
}

TEST(MenuPrincipal, aPreBillingOfCycle999TypedInTheDialogResetsTheGuideOnlyOnceConfirmed) {
    for (MsgBoxResult reponse : {MsgBoxResult::Yes, MsgBoxResult::No}) {
        Menu m;
        Programme& p = m.ouvrir();
        test::ecrireOctets(m.guide(), kMarque + kBlanc);
        std::string facture;
        p.etapesMenu.Cal1 = [&](Programme& q) { facture = q.ReponsesParametres[5][2]; };
        // Typed through the dialog's own cells and button, unlike repondre, so that its input
        // checks run.
        m.ui.modal<Form95>("Form95", [&](Form95& f) {
            saisir(f, 8, "OUI"); // lot break
            saisir(f, 9, "1");   // delay
            saisir(f, 18, "V");  // orientation
            saisir(f, 4, "0");   // no cycle: an input error of the dialog, not a reset
            cliquer(f.Command1);
            // The refused cycle 0 leaves the dialog open, which lets the same handler correct it
            // and validate again.
            EXPECT_TRUE(f.loaded());
            saisir(f, 4, "999");
            cliquer(f.Command1);
        });
        m.ui.message("Veuillez saisir le cycle de facturation").titre("Saisie incorrecte !");
        m.ui.message("cycle >= 998 ! opération spéciale\r\n"
                     "Toutes les marques du guide des cycles seront effacées. Continuer ?"_w)
            .boutons(MsgBoxButtons::YesNo)
            .icone(MsgBoxIcon::Exclamation)
            .titre("FACTURATION ")
            .repond(reponse);
        m.tuile(1);
        if (reponse == MsgBoxResult::Yes) {
            // 500 blank records of 256 bytes. The first unmarked one is then record 1, so the 999
            // typed gives way to cycle 501.
            EXPECT_EQ(lireOctets(m.guide()), std::string(128000, ' '));
            EXPECT_EQ(facture, "501");
            EXPECT_EQ(p.NumeroCycle, "501");
        } else {
            EXPECT_EQ(lireOctets(m.guide()), kMarque + kBlanc);
            // Empty because Cal1 never ran: refusing the reset abandons the pre-billing as well.
            EXPECT_EQ(facture, "");
            EXPECT_FALSE(fs::exists(m.fichier("verrou77")));
            EXPECT_TRUE(p.form1.Picture4.visible());
        }
    }
}

TEST(MenuPrincipal, theB2AndSynthesisTilesRunTheirStepOnlyWhenTheDialogIsAccepted) {
    struct Cas {
        int tuile;
        std::string code;
        int etat;
        // A pointer to the slot lets one loop fill a different step for each tile.
        std::function<void(Programme&)> EtapesMenu::*etape;
    } cas[] = {{2, "file95-4", 2, &EtapesMenu::EcrireFichiersB2},
               {3, "file95-7", 61, &EtapesMenu::cal7}};
    for (const auto& [tuile, code, etat, etape] : cas) {
        Menu m;
        Programme& p = m.ouvrir();
        test::ecrireOctets(m.guide(), kBlanc);
        int lances = 0;
        p.etapesMenu.*etape = [&](Programme& q) {
            ++lances;
            EXPECT_EQ(q.CodeQuestionnaire, code);
            // Checked inside the step, because the state, the text box and the button colour must
            // be in place before it starts.
            EXPECT_EQ(q.EtatEcran, etat);
            EXPECT_TRUE(q.form1.Text1.visible());
            EXPECT_EQ(q.form1.Command4.backColor(), 0x8080FFu);
        };
        annuler(m);
        m.tuile(tuile);
        EXPECT_TRUE(p.form1.Picture4.visible());
        // No answers to store: this only accepts the dialog.
        repondre(m, {});
        m.tuile(tuile);
        // Two clicks but one launch: the cancelled click ran nothing, and it left the window free
        // for the second.
        EXPECT_EQ(lances, 1) << tuile;
    }
}

TEST(MenuPrincipal, aStepNotBuiltYetSaysSoAndLeavesTheWindowFree) {
    Menu m;
    Programme& p = m.ouvrir();
    test::ecrireOctets(m.guide(), kBlanc);
    repondre(m, {});
    m.ui.message("Étape non disponible dans cette version : EcrireFichiersB2"_w);
    m.tuile(2);
    // Back to grey although the step was missing; otherwise the click on tile 6 would meet the
    // refusal box instead.
    EXPECT_EQ(p.form1.Command4.backColor(), 0xE0E0E0u);
    m.ui.message("Étape non disponible dans cette version : marquage"_w);
    m.tuile(6);
}

TEST(MenuPrincipal, theB2FilesOfACycleArmTheCycleBoxOnTheCurrentCycle) {
    Menu m;
    Programme& p = m.ouvrir();
    test::ecrireOctets(m.guide(), kMarque + kBlanc);
    m.tuile(5);
    Form1& w = p.form1;
    EXPECT_EQ(p.EtatEcran, 35);
    EXPECT_EQ(w.Text3.text(), "502");
    // The whole number is selected, so typing another cycle replaces it.
    EXPECT_EQ(w.Text3.selText(), "502");
    for (const Control* c : {(Control*)&w.Label3, (Control*)&w.Text3, (Control*)&w.cmdPlus,
                             (Control*)&w.cmdMoins, (Control*)&w.Command4})
        EXPECT_TRUE(c->visible()) << c->name();
    EXPECT_EQ(w.Command4.backColor(), 0x8080FFu);
}

TEST(MenuPrincipal, theReconciliationPlacesItsFrameBesideTheTilesAndTheDialogIsPlaced) {
    Menu m;
    Programme& p = m.ouvrir();
    bool lance = false;
    p.etapesMenu.CalculSynthese = [&](Programme&) { lance = true; };
    m.tuile(9);
    EXPECT_TRUE(lance);
    Form1& w = p.form1;
    // Right edge of the first tile, from which the frame is measured. It starts 100 further on and
    // is w.width() - bord - 600 wide, which leaves 500 free on the right.
    const double bord = w.Picture1[0].left() + w.Picture1[0].width();
    EXPECT_EQ(w.Frame5.top(), 1800);
    EXPECT_EQ(w.Frame5.left(), bord + 100);
    EXPECT_EQ(w.Frame5.width(), w.width() - bord - 600);
    EXPECT_EQ(w.Frame5.height(), w.height() - 2400);
    EXPECT_EQ(p.GaucheQuestionnaire, w.Frame3.left() + 200);
    EXPECT_EQ(p.HautQuestionnaire, w.Frame3.top());
    EXPECT_EQ(p.LargeurQuestionnaire, w.Frame3.width() - 60);
    EXPECT_EQ(w.Command4.left(), 30);
    EXPECT_EQ(w.Command4.width(), w.Frame3.width() - 60);
    EXPECT_EQ(w.Command4.height(), 300);
}
