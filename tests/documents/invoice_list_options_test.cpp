/*
 * Exercises the options under the invoice list, from the choice of an option to the job it starts.
 * An option either tags the panel Frame8, whose OK button then runs the job of the current tag, or
 * acts at once, as the unmarking and the accounting export do. The fixture replaces the jobs with
 * recorders, so a test compares the jobs launched and not printed output. Messages, entries and
 * dialogs are scripted on ui and must be queued, in the order they will appear, before the click
 * that triggers them.
 */
#include "documents/invoice_list_options.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "documents/invoice_list.h"
#include "documents/invoice_list_fixture.h"
#include "platform/files/installation_settings.h"
#include "platform/text/windows1252.h"
#include "platform/ui/events.h"
#include "shell/answer_file.h"
#include "shell/form95.h"
#include "shell/programme.h"

using namespace pyl;

namespace {

// The list of cycle 501 (invoices 5010001 to 5010003, bordereaux 1 to 2), with jobs that write
// down which of them ran, and the job code and unpaid filter they ran with.
struct Options : test::ListeCycle {
    // One entry per launch, "job code", in launch order: "Cal5 file95-1" for example.
    std::vector<std::string> lances;
    std::vector<std::string> filtres; // ListeFactures as the official form saw it
    std::vector<std::string> cyclesDemarques;

    TravauxListe travaux() {
        auto note = [this](std::string nom) {
            // The name is captured by value because the recorder outlives the call to note. The
            // code is read from the program when the job runs, so it shows which dialog came
            // before it.
            return [this, nom](Programme& q) { lances.push_back(nom + " " + q.CodeQuestionnaire); };
        };
        TravauxListe t{.Cal5 = note("Cal5"),
                       .FacturesPapierBlanc = note("FacturesPapierBlanc"),
                       .EtatNominatif = note("EtatNominatif"),
                       .AttestationDiagnostics = note("AttestationDiagnostics"),
                       .cal11 = note("cal11"),
                       .ExportComptable = note("ExportComptable")};
        // Recorded apart from the others because the filter has to be seen while the job runs: it
        // is empty again once the print is over.
        t.cal6 = [this](Programme& q) {
            lances.push_back("cal6 " + q.CodeQuestionnaire);
            filtres.push_back(q.ListeFactures);
        };
        return t;
    }

    Programme& ouvrirListe(bool avecTravaux = true) {
        // codeAcces is what option 6 compares the typed password with.
        centre.installation({.utilisateur = "DEMO", .motDePasse = "DEMO", .codeAcces = "123"});
        centre.ecrire();
        Programme& p =
            ouvrirCycle({{.sequence = 1}, {.sequence = 2}, {.sequence = 3, .bordereau = 2}});
        // The bordereaux' dialog needs the lots' orientation.
        ecrireFichierReponses(cheminFichierReponses(p.dossierBasic(), "file95-4", "CMP"),
                              {"", "", "V"});
        // Stands in for the real unmarking and keeps only the cycle number it is given.
        p.etapesMenu.DemarquerCycle = [this](Programme&, const std::string& cycle) {
            cyclesDemarques.push_back(cycle);
        };
        // Without jobs the list gets an empty TravauxListe, which is how a job not built is
        // simulated.
        ListeFacturesCycle(p, avecTravaux ? travaux() : TravauxListe{});
        return p;
    }
    void option(int i) { EXPECT_TRUE(appuyerSouris(p->form1.Option1[i], LeftButton)) << i; }
    void ok() { EXPECT_TRUE(appuyerSouris(p->form1.Command15, LeftButton)); }
    // The parameter dialog of that job, answered (1) or cancelled (0) with these answers.
    void dialogue(std::string code, int retour = 1, std::map<int, std::string> reponses = {}) {
        // Captured by value, since the script runs only when a later click opens Form95. The
        // answers go into column 2 of ReponsesParametres, the key being the row, and unloading the
        // form lets the caller go on and read RetourQuestionnaire.
        ui.modal<Form95>("Form95", [this, code, retour, reponses](Form95& f) {
            EXPECT_EQ(p->CodeQuestionnaire, code);
            for (const auto& [k, v] : reponses) p->ReponsesParametres[std::size_t(k)][2] = v;
            p->RetourQuestionnaire = std::int16_t(retour);
            ui.unload(f);
        });
    }
};

} // namespace

TEST(OptionsListe, optionZeroShowsThePanelWithTheBordereauxOfTheList) {
    Options o;
    Programme& p = o.ouvrirListe();
    o.option(0);
    Form1& w = p.form1;
    EXPECT_TRUE(w.Frame8.visible());
    EXPECT_EQ(w.Frame8.tag(), "0");
    EXPECT_EQ(w.Frame8.caption(), "Bordereaux traditionnels");
    // The range offered runs from the first to the last bordereau of the list, here 1 to 2.
    EXPECT_EQ(w.Text8.text(), "1");
    EXPECT_EQ(w.Text9.text(), "2");
    EXPECT_EQ(w.Frame8.width(), 3000);
    EXPECT_EQ(w.Frame8.height(), 1600);
    // Centred in Frame3: half of the width left over by the panel's 3000 twips goes on each side.
    EXPECT_EQ(w.Frame8.left(), (w.Frame3.width() - 3000) / 2);
    EXPECT_EQ(w.Text8.left(), 200 + 1000 + 500);
    EXPECT_EQ(w.Command21.width(), 2700);
    EXPECT_EQ(w.Label9.caption(), "Jusqu'à (ex 10)"_w.str());
    // The option is released once handled.
    EXPECT_FALSE(w.Option1[0].value());

    o.option(8);
    EXPECT_EQ(w.Frame8.caption(), "Nouveaux bordereaux");
    // Option 8 fills the same two fields with invoice numbers instead of bordereau numbers.
    EXPECT_EQ(w.Text8.text(), "5010001");
    EXPECT_EQ(w.Text9.text(), "5010003");
}

TEST(OptionsListe, aLaterOptionRetagsThePanelAndOkRunsTheNewTagsJob) {
    {
        // Option 0, option 1, OK: the plain-paper invoices, with no range.
        Options o;
        Programme& p = o.ouvrirListe();
        o.option(0);
        o.option(1);
        EXPECT_TRUE(p.form1.Frame8.visible());
        // Option 1 takes over the open panel and must clear the caption and range that option 0
        // left there.
        EXPECT_EQ(p.form1.Frame8.caption(), "");
        EXPECT_EQ(p.form1.Text8.text(), "");
        EXPECT_EQ(p.form1.Text9.text(), "");
        o.dialogue("file95-2");
        o.ok();
        EXPECT_FALSE(p.form1.Frame8.visible());
        EXPECT_EQ(o.lances, std::vector<std::string>{"FacturesPapierBlanc file95-2"});
    }
    {
        // Option 8, option 6 with a wrong code, OK: the diagnostic attestations.
        Options o;
        o.ouvrirListe();
        o.option(8);
        // The wrong code prevents the unmarking, yet the panel has still taken option 6's tag, so
        // OK runs that tag's job and not option 8's.
        o.ui.saisie("mot de passe ?").tape("124");
        o.option(6);
        o.dialogue("file95-O");
        o.ok();
        EXPECT_EQ(o.lances, std::vector<std::string>{"AttestationDiagnostics file95-O"});
        EXPECT_TRUE(o.cyclesDemarques.empty());
    }
    {
        // Option 0, OK, option 8, option 9, OK: a tag that names no job only hides the panel.
        Options o;
        Programme& p = o.ouvrirListe();
        o.option(0);
        o.dialogue("file95-1");
        o.ok();
        o.option(8);
        o.option(9);
        o.ok();
        EXPECT_FALSE(p.form1.Frame8.visible());
        // The single entry comes from the first OK; the second one, under tag 9, adds nothing.
        EXPECT_EQ(o.lances, std::vector<std::string>{"Cal5 file95-1"});
    }
}

TEST(OptionsListe, aCancelledDialogOrAJobNotBuiltLeavesTheList) {
    Options o;
    Programme& p = o.ouvrirListe(false);
    o.option(0);
    // A cancelled dialog stops before the job is looked up, so no message about a missing step is
    // scripted for this pass.
    o.dialogue("file95-1", 0);
    o.ok();
    o.option(0);
    o.option(2);
    o.dialogue("file95-6");
    // Once the dialog is accepted, the missing job is reported by its name.
    o.ui.message("Étape non disponible dans cette version : EtatNominatif"_w);
    o.ok();
    EXPECT_TRUE(p.form1.grille5.visible());
    EXPECT_EQ(p.EtatEcran, 13);
}

TEST(OptionsListe, theUnpaidFilterHoldsForThePrintItStartsOnly) {
    Options o;
    Programme& p = o.ouvrirListe();
    o.option(8);
    // There is no facnon file yet: the button reports it and opens no dialog.
    o.ui.message("Pas de fichier correspondant");
    EXPECT_TRUE(appuyerSouris(p.form1.Command21, LeftButton));

    // Invoice numbers of seven characters end to end: 7 + 7 + 6 = 20 characters, so two whole
    // numbers and an incomplete third. The message therefore counts 2.
    std::string facnon = "50100015010003501000";
    test::ecrireOctets(o.racine() / "facnon.CMP", facnon);
    o.ui.message(" 2 Factures éditables"_w);
    o.dialogue("file95-U");
    EXPECT_TRUE(appuyerSouris(p.form1.Command21, LeftButton));
    EXPECT_FALSE(p.form1.Frame8.visible());
    EXPECT_EQ(p.ListeFactures, "");

    // The next print of the official form is not filtered.
    o.option(8);
    o.dialogue("file95-U");
    o.ok();
    // The first print saw the file's content as its filter, incomplete tail included; the second,
    // started by OK, saw none.
    EXPECT_EQ(o.filtres, (std::vector<std::string>{facnon, ""}));

    // Cancelled: no print, no filter left behind, the panel kept.
    o.option(8);
    // The count is announced before the dialog, so the filter has to be dropped again when that
    // dialog is cancelled.
    o.ui.message(" 2 Factures éditables"_w);
    o.dialogue("file95-U", 0);
    EXPECT_TRUE(appuyerSouris(p.form1.Command21, LeftButton));
    EXPECT_TRUE(p.form1.Frame8.visible());
    EXPECT_EQ(p.ListeFactures, "");
    EXPECT_EQ(o.filtres.size(), 2u);
}

TEST(OptionsListe, theWholeCycleIsUnmarkedOnlyWithTheCodeAndAYes) {
    Options o;
    Programme& p = o.ouvrirListe();
    // Returns the scripted step itself, so that each case can add its own answer to the same
    // question.
    auto confirmation = [&o]() -> test::ScriptedUi::EtapeMessage& {
        return o.ui.message("Démarquer tout le cycle 501 ?"_w).boutons(MsgBoxButtons::YesNo);
    };
    // An empty entry ends the matter: no confirmation is asked.
    o.ui.saisie("mot de passe ?").tape("");
    o.option(6);
    // Blanks around the code are ignored, so the question does appear; it is the No that keeps the
    // cycle marked.
    o.ui.saisie("mot de passe ?").tape(" 123 ");
    confirmation().repond(MsgBoxResult::No);
    o.option(6);
    EXPECT_TRUE(o.cyclesDemarques.empty());
    o.ui.saisie("mot de passe ?").tape("123");
    confirmation().repond(MsgBoxResult::Yes);
    o.option(6);
    EXPECT_EQ(o.cyclesDemarques, std::vector<std::string>{"501"});

    p.etapesMenu.DemarquerCycle = nullptr;
    o.ui.saisie("mot de passe ?").tape("123");
    confirmation().repond(MsgBoxResult::Yes);
    // The missing step is reported only after the right code and a Yes.
    o.ui.message("Étape non disponible dans cette version : DemarquerCycle"_w);
    o.option(6);
}

TEST(OptionsListe, theExportAsksAgainUntilItsAnswersHold) {
    // Choice 3 with every setting right but one: that one's message, then the dialog again.
    const std::map<int, std::string> justes{
        {5, "29032024"},    {6, "3"},   {10, "ABCD"}, {11, "1234"}, {12, "JO"}, {13, "1234"},
        {14, "4110000000"}, {15, "12"}, {16, "123"},  {17, "1"},    {18, "2"},  {19, "2024"}};
    // Each case spoils one row of justes, often by a single character: contrepartie has eleven
    // digits instead of ten, the date seven instead of eight.
    struct Cas {
        int ligne;
        std::string valeur, message;
    } cas[] = {
        {10, "ABC", "Erreur dossier comptable"},
        {11, "12345", "Erreur code saisie"},
        {12, "J", "Erreur code journal"},
        {5, "2903202", "Erreur date"},
        {13, "12345", "Erreur inter dossier"},
        {14, "41100000000", "Erreur contrepartie"},
        {15, "123", "Erreur analyse gestion"},
        {16, "1234", "Erreur folio"},
        {17, "0", "Erreur site émetteur"_w},
        {18, "", "Erreur numéro transfert"_w},
        {19, "x", "Erreur exercice"},
        {6, "5", "Erreur choix 1/2/3/4"},
    };
    Options o;
    o.ouvrirListe();
    for (const auto& [ligne, valeur, message] : cas) {
        o.lances.clear();
        // A fresh copy for each case, so that no earlier wrong value can cause the message.
        auto faux = justes;
        faux[ligne] = valeur;
        // One click on option 7 goes through all three steps: the refused answers, the message
        // naming the fault, then the dialog again with the right ones.
        o.dialogue("file95-Q", 1, faux);
        o.ui.message(message);
        o.dialogue("file95-Q", 1, justes);
        o.option(7);
        // Exactly one entry: the refused pass must not have launched the export.
        EXPECT_EQ(o.lances, std::vector<std::string>{"ExportComptable file95-Q"}) << message;
    }
    o.lances.clear();
    o.dialogue("file95-Q", 1, {{6, " 4 "}});
    o.option(7);
    o.dialogue("file95-Q", 0);
    o.option(7);
    o.dialogue("file95-Q", 1, {{6, "1"}});
    o.option(7);
    // Three dialogs in a row leave a single export, with no error message scripted for any of
    // them.
    EXPECT_EQ(o.lances, std::vector<std::string>{"ExportComptable file95-Q"});
}

TEST(OptionsListe, theCurrentCellOfTheListIsRed) {
    Options o;
    Programme& p = o.ouvrirListe();
    Grid& g = p.form1.grille5.grid();
    EXPECT_TRUE(allerCellule(p.form1.grille5, 2, 5));
    EXPECT_EQ(g.cellForeColour(2, 5), 0x0000FFu);
    EXPECT_TRUE(allerCellule(p.form1.grille5, 3, 4));
    // Moving on restores the colour of the cell left behind, so only one cell is red at a time.
    EXPECT_EQ(g.cellForeColour(2, 5), 0u);
    EXPECT_EQ(g.cellForeColour(3, 4), 0x0000FFu);
}
