/*
 * Runs the pre-billing step Cal1 on a small centre written to disk and checks what it leaves in
 * the cycle's files, in the main window and in the boxes shown. A test builds the fixture, opens
 * the window, alters answers or data files, scripts the expected boxes, runs Cal1 and then
 * compares the whole factures folder with a map of names and contents. The opening has to come
 * before those alterations, because it rewrites the guide, the previous files and the answers.
 * Hooks in the scripted Ui act in the middle of a run, to take or free a lock, damage a file or
 * look at the screen. The central rule under test is that a refused, failed or killed run leaves
 * the previous set byte for byte.
 */
#include "billing/pre_billing_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include "centre/centre_builder.h"
#include "centre/centre_main_window.h"
#include "centre/centre_patients.h"
#include "centre/centre_teletrans.h"
#include "platform/files/clock.h"
#include "platform/files/installation_settings.h"
#include "platform/files/open_file.h"
#include "platform/print/recording_printer.h"
#include "platform/text/windows1252.h"
#include "platform/ui/events.h"
#include "records/billing_lock.h"
#include "shell/programme.h"
#include "support/main_window_fixture.h"
#include "support/other_workstation.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"

using namespace pyl;
using test::AutrePoste;
using test::lireOctets;
namespace fs = std::filesystem;

namespace {

// Follows the five-digit dossier number in the box, so the tests put "00002" in front of it.
const std::string kReserve = "   Dossier réservé par un autre utilisateur "_w;
// The year is the one ouvrir gives to DerniereAnneePlanning.
const std::string kRien = "Rien à facturer  !!!!   -   2023"_w;

// The scripted Ui with two hooks: before a box is answered, and when pending events run.
class UiPrefacturation : public test::ScriptedUi {
  public:
    // Receives the box's text while the run is still waiting on that box, so a test can free a
    // lock or inspect the files at that moment. Left empty, it does nothing.
    std::function<void(const std::string&)> avantMessage;
    // Called at every pumpEvents of a run, hence many times: a test that must act once keeps its
    // own flag and recognises the moment by the caption of Label2.
    std::function<void()> evenements;

  protected:
    MsgBoxResult answerMessage(const MessageBoxRequest& request) override {
        // The hook goes before the scripted answer, so what it changes on disk is in place when
        // the run resumes after the box.
        if (avantMessage) avantMessage(request.text);
        return ScriptedUi::answerMessage(request);
    }
    void pumpEvents() override {
        if (evenements) evenements();
        ScriptedUi::pumpEvents();
    }
};

// The main window of a centre of three dossiers in two sections, the previous run's files of
// cycle 502 in place, the answers of a run that passes every check; today 15 March 2024.
struct Prefac : test::FenetrePrincipaleSur<UiPrefacturation> {
    Prefac() : FenetrePrincipaleSur(test::kDestinationCentreNord) {
        test::ecrireMasques(centre, test::masquesStandard());
        std::vector<test::DescriptionDossier> dossiers;
        // None of the three coverage lines has start or end dates, so P days take a run through
        // the dossier loop without giving an invoice.
        for (int n : {1, 2, 3})
            dossiers.push_back({.numero = n,
                                .identite = {{"NOM1", "Dupré"_w}, {"PRE1", "Léa"_w}},
                                .prisesEnCharge = {{{"NSS1", "2150375123456"}, {"TPA1", "1"}}}});
        test::ecrireDossiers(centre, test::kCentreNord, dossiers);
    }

    // Puts the program in the state of a run about to be accepted. It writes guidefac and the
    // FAC502 files anew, so a test's own versions of them must be written after this call.
    Programme& ouvrir() {
        FenetrePrincipaleSur::ouvrir();
        p->NumeroPoste = "1";
        p->tables.NombreSections = 2;
        p->DerniereAnneePlanning = 2023;
        // A value other than 11, so that finding 11 after a run shows that the run set it.
        p->EtatEcran = 1;
        p->NumeroCycle = "502";
        // Connects the menu step to the real function, which lets a click on Command4 start a run.
        p->etapesMenu.Cal1 = Cal1;
        auto& r = p->ReponsesParametres;
        // The cycle agrees with NumeroCycle above, and the date is written day, month, year in 8
        // digits; a completed run copies both into the V file as "502 15032024".
        r[5][2] = "502";
        r[6][2] = "15032024";
        r[19][2] = "V";
        fs::create_directories(donnees() / "factures");
        // Two blank records of 256 bytes. Cycle 502 uses the second, from byte 256, and a blank
        // there means that the cycle is not marked.
        test::ecrireOctets(fichier("guidefac"), std::string(512, ' '));
        // Each file's content carries its own letter, so a file emptied, lost or exchanged with
        // another shows up in the comparison.
        for (char lettre : kLettresCycle)
            test::ecrireOctets(facture(lettre), std::string("ancien ") + lettre);
        // Visible and in the waiting colour at the start, so that a test can tell whether the run
        // hid the button or recoloured it.
        p->form1.Command4.setVisible(true);
        p->form1.Command4.setBackColor(CouleurAttente);
        return *p;
    }

    fs::path donnees() const { return centre.racineDonnees(0); }
    fs::path fichier(const std::string& nom) const { return donnees() / (nom + ".CMP"); }
    fs::path facture(char lettre) const {
        return donnees() / "factures" / (std::string("FAC502-") + lettre + ".CMP");
    }
    // Writing the same month again replaces its sheets: an empty list after an earlier call leaves
    // nothing to bill.
    void mois(int annee, int m, const std::vector<test::DescriptionFiche>& fiches) {
        test::ecrireMoisPresence(centre, test::kCentreNord, annee, m, fiches);
    }

    // What the folder factures holds, name by name.
    std::map<std::string, std::string> factures() const {
        // Takes in whatever is in the folder, not just the cycle's letters, so a temporary file
        // left behind makes an equality check fail.
        std::map<std::string, std::string> contenu;
        for (const auto& f : fs::directory_iterator(donnees() / "factures"))
            contenu[f.path().filename().string()] = lireOctets(f.path());
        return contenu;
    }
    std::map<std::string, std::string> anciennesFactures() const {
        // Built from the letters alone and not read from disk, so it stays a fixed reference
        // whatever a run has done.
        std::map<std::string, std::string> contenu;
        for (char lettre : kLettresCycle)
            contenu[std::string("FAC502-") + lettre + ".CMP"] = std::string("ancien ") + lettre;
        return contenu;
    }
    int bips() const {
        return int(std::count(ui.transcript().begin(), ui.transcript().end(), "Bip"));
    }
};

TEST(Cal1, everyRefusalOfTheStartLeavesThePreviousFilesAsTheyWere) {
    // A refusal is reported either by a box or by a text in form1.Text2; an empty string means
    // that this channel is not checked. The input box of the last case is scripted by its own
    // preparer.
    struct Cas {
        std::string_view montre;
        std::function<void(Prefac&)> preparer;
        std::string message; // the box shown, if any
        std::string texte2;  // form1.Text2, if the refusal writes there
        int EtatEcran;
    } cas[] = {
        {"the guide ends just before the cycle's record",
         [](Prefac& f) { test::ecrireOctets(f.fichier("guidefac"), std::string(256, ' ')); },
         "Cycle-repère 502 non autorisé"_w, "", 11},
        {"the cycle is marked",
         [](Prefac& f) {
             // The M falls on byte 256, the first of cycle 502's record; the 255 blanks after it
             // bring the guide back to its 512 bytes.
             test::ecrireOctets(f.fichier("guidefac"),
                                std::string(256, ' ') + "M" + std::string(255, ' '));
         },
         "Cycle-repère 502 déjà marqué"_w, "", 11},
        {"an excluded pair without a dash",
         [](Prefac& f) { f.p->ReponsesParametres[13][2] = "1381"; }, "",
         "Sauf Sélection tp-caisse mal renseignée"_w, 11},
        {"a date limit of 7 characters",
         [](Prefac& f) { f.p->ReponsesParametres[11][2] = "3112202"; }, "",
         "Erreur de date !!!   3112202", 11},
        {"a billing date of 7 characters: the validate button may start it again",
         [](Prefac& f) { f.p->ReponsesParametres[6][2] = "1503202"; }, "", "Erreur de date 1503202",
         1},
        {"the unmarked-cycle warning answered non",
         [](Prefac& f) {
             // The warning is set up by a PreFac file together with a last marked cycle, 501, that
             // is not the cycle being run. The answer is typed in lower case and still counts as a
             // refusal.
             test::ecrireOctets(f.fichier("PreFac"), "x");
             f.p->DernierCycleMarque = "501";
             f.ui.saisie("Attention !!!!!!!\r\n\r\nLe marquage du cycle 502 n'a pas été fait "
                         "!!!\r\nEtes-vous sur de vouloir continuer la préfacturation ?\r\n"
                         "Celle-ci va effacer les factures  !!\r\n!!!!!!!!!!!!!!!!!!!!!!!\r\n"
                         "Dernier cycle marqué 501"_w)
                 .titre("PREFACTURATION")
                 .defaut("NON")
                 .tape("non");
         },
         "", "", 11},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.montre));
        Prefac f;
        Programme& p = f.ouvrir();
        // There are days to bill, so an unchanged folder comes from the refusal and not from a
        // lack of work.
        f.mois(2023, 1, {{.dossier = 2, .jours = "PP"}});
        // Has to follow ouvrir, which creates the answers and the guide that the cases overwrite.
        c.preparer(f);
        if (!c.message.empty()) f.ui.message(c.message);
        Cal1(p);
        f.ui.verifierTermine();
        EXPECT_EQ(f.factures(), f.anciennesFactures());
        EXPECT_EQ(p.EtatEcran, c.EtatEcran);
        if (!c.texte2.empty()) {
            EXPECT_EQ(p.form1.Text2.text(), c.texte2);
            EXPECT_TRUE(p.form1.Text2.visible());
            EXPECT_EQ(f.bips(), 1);
            // Only the refusal that leaves EtatEcran at 1 gives the button its neutral colour
            // back; the others leave it in the waiting colour.
            EXPECT_EQ(p.form1.Command4.backColor(),
                      c.EtatEcran == 1 ? CouleurNeutre : CouleurAttente);
        }
    }
}

TEST(Cal1, theValidateButtonStartsARunRefusedOnItsBillingDateAgain) {
    Prefac f;
    Programme& p = f.ouvrir();
    p.ReponsesParametres[6][2] = "1503202";
    Cal1(p);
    EXPECT_EQ(p.EtatEcran, 1);
    ASSERT_TRUE(cliquer(p.form1.Command4));
    // One beep per refusal: the second one proves that the click really ran Cal1 again, since the
    // text and the files would look the same without it.
    EXPECT_EQ(f.bips(), 2);
    EXPECT_EQ(p.form1.Text2.text(), "Erreur de date 1503202");
    EXPECT_EQ(f.factures(), f.anciennesFactures());
}

TEST(Cal1, nothingToBillIsACompletedRunThatLeavesEmptyFiles) {
    Prefac f;
    Programme& p = f.ouvrir();
    // The guide holds one byte of the cycle's record: enough for the check.
    test::ecrireOctets(f.fichier("guidefac"), std::string(257, ' '));
    // Dossiers 2 and 3 have sheets but no capital P; the lower-case p does not count as a billable
    // day.
    f.mois(2023, 1, {{.dossier = 2, .jours = "FFF"}, {.dossier = 3, .jours = "..p"}});
    f.ui.message(kRien);
    Cal1(p);
    f.ui.verifierTermine();

    // The closing is not reached: the B2 files' F and the payment file H stay.
    auto attendu = f.anciennesFactures();
    for (auto& [nom, octets] : attendu)
        if (nom != "FAC502-F.CMP" && nom != "FAC502-H.CMP") octets.clear();
    // V is written even when nothing is billed: the cycle, a space, the billing date and a line
    // end.
    attendu["FAC502-V.CMP"] = "502 15032024\r\n";
    EXPECT_EQ(f.factures(), attendu);

    Form1& w = p.form1;
    for (Control* c : std::initializer_list<Control*>{
             &w.Bar1, &w.Label1, &w.Label2, &w.List1, &w.Command1, &w.Text1, &w.Command19,
             &w.Command20, &w.Command23, &w.Command24, &w.Command4})
        EXPECT_FALSE(c->visible()) << c->name();
    EXPECT_TRUE(w.Picture4.visible());
    EXPECT_EQ(w.Command4.backColor(), CouleurNeutre);
    EXPECT_EQ(p.EtatEcran, 11);
    // The run must give the screen back on this early way out too, with neither the hourglass nor
    // the busy state left on.
    EXPECT_FALSE(p.ui.hourglass());
    EXPECT_FALSE(p.ui.busy());
}

TEST(Cal1, theStartScreenAndTheReportBannerAreLaidOut) {
    Prefac f;
    Programme& p = f.ouvrir();
    f.mois(2023, 1, {{.dossier = 2, .jours = "PP"}});
    Form1& w = p.form1;
    bool vu = false;
    // The layout is checked from inside the run, because the end of the run hides or moves several
    // of these controls.
    f.ui.evenements = [&] {
        // This caption belongs to the first and only dossier with days, number 2. The flag keeps
        // the checks to one pass, although events are pumped again under the same caption.
        if (vu || w.Label2.caption() != "3-Dossier 2 rang :  1 sur  1") return;
        vu = true;
        EXPECT_EQ(w.Label1.caption(),
                  std::string("Pré-facturation en cours de traitement.Veuillez patientez..."_w));
        EXPECT_EQ(w.List1.top(), w.Text1.top() + w.Text1.height() + 1000);
        EXPECT_EQ(w.Command20.top(), w.List1.top() + 1100 + 150);
        EXPECT_EQ(w.Command1.left(), w.Command20.left() + 900 + 200);
        EXPECT_EQ(w.Command19.left() + w.Command19.width(), w.List1.left() + w.List1.width());
        EXPECT_EQ(w.Command4.top(), w.Command20.top() + 400 + 50);
        EXPECT_EQ(w.Bar1.max(), 1);
        EXPECT_EQ(w.Bar1.value(), 1);
        const Grid& g = w.Grid2.grid();
        // A failed ASSERT only leaves this lambda: the run goes on, but the grid is not read
        // beyond its size.
        ASSERT_EQ(g.rows(), 2);
        ASSERT_EQ(g.cols(), 14);
        // Column 13 is the last of the 14, so finding the banner there shows that it reaches the
        // end of the merged row.
        EXPECT_EQ(g.textMatrix(0, 13),
                  std::string("PRE-FACTURATION Cycle 502\r\nRéalisée le 15-03-2024 à 10:00:00"_w));
        EXPECT_EQ(g.columnWidth(2), 1200);
        EXPECT_EQ(g.rowHeight(0), 600);
        EXPECT_TRUE(g.mergeRow(0));
    };
    Cal1(p);
    f.ui.verifierTermine();
    // Without this, a caption that never appeared would let the test pass with no layout check
    // made.
    EXPECT_TRUE(vu);
}

// Dossier 2's coverage line has no dates: its two days are listed, not billed.
TEST(Cal1, aRunWithoutAnInvoiceEmptiesBAndFKeepsHAndShowsTheSynthesisWithZero) {
    Prefac f;
    Programme& p = f.ouvrir();
    f.mois(2023, 1, {{.dossier = 2, .jours = "PP"}});
    // Dossier 9 does not exist in this centre of three, so the row must end up as a line in List1
    // without stopping the run.
    test::ecrireOctets(f.fichier("refactur"),
                       "Dossier\tDate\tTP\tCaisse\tCycle\r\n00009\t01012023\t\t\t501\r\n");
    Cal1(p);
    f.ui.verifierTermine();
    auto attendu = f.anciennesFactures();
    // Unlike a run with nothing to bill, this one reaches the closing, so F is emptied as well and
    // only H keeps its old content.
    for (auto& [nom, octets] : attendu)
        if (nom != "FAC502-H.CMP") octets.clear();
    attendu["FAC502-V.CMP"] = "502 15032024\r\n";
    EXPECT_EQ(f.factures(), attendu);
    const Grid& g = p.form1.Grid2.grid();
    // The counts must balance: 2 billable days = 0 billed + 2 not billed.
    EXPECT_EQ(g.textMatrix(1, 0), std::string(" [ 2 Journées facturables  ] \r\n"
                                              " [ 0 Journées facturées ] \r\n"
                                              " [ 2 Journées non facturées ] \r\n"
                                              " [ 0 factures  ] "_w));
    // A re-billing row past the dossier count is listed, not billed.
    const auto& lignes = p.form1.List1.items();
    EXPECT_NE(std::find(lignes.begin(), lignes.end(),
                        std::string("Refacturation : dossier 9 inconnu, ligne ignorée"_w)),
              lignes.end());
    EXPECT_EQ(p.EtatEcran, 11);
    Form1& w = p.form1;
    EXPECT_EQ(w.Command23.caption(), "Actes doubles");
    EXPECT_FALSE(w.Command23.enabled());
    EXPECT_FALSE(w.Command24.enabled());
    EXPECT_TRUE(w.Grid2.visible());
    EXPECT_TRUE(w.List1.visible()); // it holds lines
    // With lines to show, the list stays on screen and the grid stops 100 above it.
    EXPECT_EQ(w.Grid2.height(), w.List1.top() - 100);
    EXPECT_EQ(g.textMatrix(g.rows() - 3, 0), "Total mois   2");
    EXPECT_FALSE(p.ui.hourglass());
}

TEST(Cal1, deviceModeIsNotBuiltAndChangesNothing) {
    Prefac f;
    Programme& p = f.ouvrir();
    // Lower-case "oui" is enough to ask for the device mode. The run then shows a single box and
    // returns before it touches a file.
    p.ReponsesParametres[21][2] = "oui";
    f.ui.message("Étape non disponible dans cette version : facturation des appareils"_w);
    Cal1(p);
    f.ui.verifierTermine();
    EXPECT_EQ(f.factures(), f.anciennesFactures());
}

TEST(Cal1, aMonthLockedElsewhereDuringTheHistoryReadingIsWaitedFor) {
    Prefac f;
    Programme& p = f.ouvrir();
    f.mois(2023, 1, {{.dossier = 2, .jours = "PP"}});
    AutrePoste autre = AutrePoste::fichier(f.donnees() / "base202" / "AD202301.CMP");
    bool pris = false;
    f.ui.evenements = [&] {
        // The month is locked only once this caption shows, so the run has got through its earlier
        // steps with the file free.
        if (!pris && p.form1.Label2.caption() == "Lecture des historiques") {
            pris = true;
            autre.prendre();
        }
    };
    f.ui.avantMessage = [&](const std::string& texte) {
        // Freeing the lock before the box is answered lets the next attempt succeed.
        if (texte == "00002" + kReserve) autre.liberer();
    };
    // Scripted once only: a second refusal of the lock would bring a box that the script does not
    // expect.
    f.ui.message("00002" + kReserve);
    Cal1(p);
    f.ui.verifierTermine();
    // Proves that the lock was really taken, so the wait was exercised.
    EXPECT_TRUE(pris);
}

TEST(Cal1, anErrorAfterTheHistoryReadingLeavesThePreviousFilesThenTheNextRunCompletes) {
    Prefac f;
    Programme& p = f.ouvrir();
    f.mois(2023, 1, {{.dossier = 2, .jours = "PP"}});
    {
        AutrePoste autre = AutrePoste::fichier(f.fichier("dossier0/fixe"));
        autre.prendre();
        // Every attempt but the last gives the reserved box, hence kEssaisVerrou - 1 of them; the
        // last attempt gives the error 70 box scripted below. With 3 attempts, that would be two
        // boxes and then the error.
        for (int i = 1; i < kEssaisVerrou; ++i) f.ui.message("00002" + kReserve);
        f.ui.message("Vakor <D:\\VBWPKQBT\\dossier0\\fixe.CMP>   CAL_1 Erreur 70  phase "
                     "3\r\ndossier = 00002");
        // The fatal box ends the program, which the test sees as this exception.
        EXPECT_THROW(Cal1(p), ProgrammeTermine);
        f.ui.verifierTermine();
    }
    EXPECT_EQ(f.factures(), f.anciennesFactures());
    // The way out by exception must leave no file open, as the same process runs Cal1 again just
    // below.
    EXPECT_EQ(nombreFichiersOuverts(), 0u);

    f.mois(2023, 1, {});
    f.ui.message(kRien);
    Cal1(p);
    f.ui.verifierTermine();
    EXPECT_EQ(f.factures().at("FAC502-A.CMP"), "");
    // The same number of names as before: the failed run left no extra file for this one to
    // inherit.
    EXPECT_EQ(f.factures().size(), f.anciennesFactures().size());
}

// A patient file whose identity pages fill the reader's seven segments before any coverage.
std::string dossierSansPlace() {
    const std::string segment = "     1100021     0000"; // kind 11, 21 bytes, no item
    std::string octets(100, ' ');
    // Eight segments for seven places, so the reader runs out of room on the eighth. The file
    // comes to 100 + 8 x 21 + 50 = 318 bytes.
    for (int i = 0; i < 8; ++i) octets += segment;
    return octets + std::string(50, ' ');
}

TEST(Cal1, aReadersFailureEndsTheProgramWithItsBoxAfterTheSetWentBack) {
    // The path as the program names it in its boxes; the cases damage the same file through its
    // real place under donnees().
    const std::string mois2301 = "D:\\VBWPKQBT\\base202\\AD202301.CMP";
    const std::string mois1990 = "D:\\VBWPKQBT\\base199\\AD199001.CMP";
    // A case strikes either before the run or when the history reading starts, since the same
    // damage can be met in two phases. For a missing folder the two phases give different boxes.
    struct Cas {
        std::string_view montre;
        std::function<void(Prefac&)> avant;      // before the run
        std::function<void(Prefac&)> historique; // as the history reading starts
        std::string message;
    } cas[] = {
        {"a damaged month in Phase I",
         [](Prefac& f) {
             test::ecrireOctets(f.donnees() / "base202/AD202301.CMP", std::string(39, ' '));
         },
         {},
         "Erreur très grave fichier "_w + mois2301},
        {"a month damaged before the history reading",
         {},
         [](Prefac& f) {
             test::ecrireOctets(f.donnees() / "base202/AD202301.CMP", std::string(39, ' '));
         },
         "Erreur très grave fichier "_w + mois2301},
        {"a patient file the reader cannot hold",
         [](Prefac& f) {
             test::ecrireOctets(f.donnees() / "dossier0/R02/ZDO00002.CMP", dossierSansPlace());
         },
         {},
         "Erreur dans module lecture  9"},
        {"a month folder gone in Phase I",
         [](Prefac& f) { fs::remove_all(f.donnees() / "base199"); },
         {},
         "Vakor <" + mois1990 + ">  PHASE I OLD76"},
        {"a month folder gone before the history reading",
         {},
         [](Prefac& f) { fs::remove_all(f.donnees() / "base199"); },
         "Fichier vakor <" + mois1990 + ">  erreur phase3old 76"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.montre));
        Prefac f;
        Programme& p = f.ouvrir();
        f.mois(2023, 1, {{.dossier = 2, .jours = "PP"}});
        // A case leaves one of its two functions empty, and calling an empty std::function would
        // throw, hence the test here and in the hook.
        if (c.avant) c.avant(f);
        bool historique = false;
        f.ui.evenements = [&] {
            if (!historique && p.form1.Label2.caption() == "Lecture des historiques") {
                historique = true;
                if (c.historique) c.historique(f);
            }
        };
        // The previous files are back before the box, whatever the user does then.
        f.ui.avantMessage = [&](const std::string&) {
            EXPECT_EQ(f.factures(), f.anciennesFactures());
        };
        // A value that cannot pass for the expected 0: if the end hook is never called, the check
        // below fails.
        std::size_t ouvertsALaFin = 99;
        // Counted at the moment the program ends, not after the exception has unwound the run.
        f.ui.avantFin = [&] { ouvertsALaFin = nombreFichiersOuverts(); };
        f.ui.message(c.message);
        EXPECT_THROW(Cal1(p), ProgrammeTermine);
        f.ui.verifierTermine();
        EXPECT_EQ(ouvertsALaFin, 0u);
        EXPECT_EQ(f.factures(), f.anciennesFactures());
    }
}

TEST(Cal1, aRunKilledWhileItWritesLeavesThePreviousFilesAndTheNextRunClearsItsTraces) {
    Prefac f;
    Programme& p = f.ouvrir();
    f.mois(2023, 1, {{.dossier = 2, .jours = "PP"}});
    test::ecrireOctets(f.fichier("refactur"),
                       "Dossier\tDate\tTP\tCaisse\tCycle\r\n00002\t01012023\t\t\t501\r\n");
    // The child writes one byte when it reaches the dossier loop, so the kill depends on the run's
    // progress and not on a delay.
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    // The child works on its own copy of the fixture's memory but on the same folder: its hook
    // does not exist in the parent, while its files do.
    pid_t enfant = ::fork();
    if (enfant == 0) {
        ::alarm(20);
        // The set is being written while the dossier loop runs.
        f.ui.evenements = [&] {
            if (p.form1.Label2.caption().rfind("3-Dossier", 0) != 0) return;
            ::write(tube[1], "k", 1);
            // Holds the run in the middle of its writing until the kill; the alarm set above ends
            // the child if that kill never comes.
            for (;;) ::pause();
        };
        Cal1(p);
        ::_exit(1);
    }
    char c = 0;
    // Blocks until the child's byte arrives.
    ASSERT_EQ(::read(tube[0], &c, 1), 1);
    // Taken while the child is held, so the folder cannot change during the listing.
    auto pendant = f.factures();
    ::kill(enfant, SIGKILL);
    int etat = 0;
    ::waitpid(enfant, &etat, 0);
    ::close(tube[0]);
    ::close(tube[1]);
    EXPECT_GT(pendant.size(), f.anciennesFactures().size()); // the temporaries were there
    // A killed process has no chance to tidy up: its temporaries are still there, and the next run
    // has to remove them.
    EXPECT_EQ(f.factures().size(), pendant.size());
    for (const auto& [nom, octets] : f.anciennesFactures()) EXPECT_EQ(f.factures()[nom], octets);

    // Nothing left to bill: the next run completes and leaves only its own files.
    fs::remove(f.fichier("refactur"));
    // Dossier 2's January sheet has to go as well as the re-billing row, or there would still be
    // days to bill.
    f.mois(2023, 1, {});
    f.ui.message(kRien);
    Cal1(p);
    f.ui.verifierTermine();
    auto attendu = f.anciennesFactures();
    for (auto& [nom, octets] : attendu)
        if (nom != "FAC502-F.CMP" && nom != "FAC502-H.CMP") octets.clear();
    attendu["FAC502-V.CMP"] = "502 15032024\r\n";
    // The whole folder is compared, so this also proves that the killed run's temporaries are
    // gone.
    EXPECT_EQ(f.factures(), attendu);
}

TEST(Cal1, theBillingLockHeldElsewhereRefusesTheRunAndChangesNothing) {
    Prefac f;
    Programme& p = f.ouvrir();
    AutrePoste autre([] {
        // Static, so that the lock outlives this function: a local object would be destroyed on
        // return, before Cal1 tries to take the lock.
        static std::optional<VerrouFacturation> verrou;
        // The "3" is the workstation number that the refusal box shows below.
        verrou.emplace("D:\\VBWPKQBT", "CMP", "3");
        if (!verrou->tenu()) ::_exit(2);
    });
    autre.prendre();
    f.ui.message("Une opération de facturation est en cours sur le poste 3 depuis 10:00\r\n"
                 "Réessayez quand elle sera terminée."_w)
        .titre("FACTURATION");
    Cal1(p);
    f.ui.verifierTermine();
    EXPECT_EQ(f.factures(), f.anciennesFactures());
    EXPECT_EQ(p.EtatEcran, 11);
}

} // namespace
