/*
 * Drives the scenario runner with short scripts played against a two-form program and compares the
 * transcript it leaves, in full or by its last line. The main window writes a file, opens a
 * dialog, runs a timer and reads the clock, and its label keeps the latest result for a dump to
 * show. The fixture builds a fresh window and runner for each script, but its two temporary
 * folders last for the whole test, so files written by one run are still there for the next. The
 * fixture's start script and main window name are read at each run, so a test must set them
 * beforehand.
 */
#include "scenario/scenario_runner.h"

#include <gtest/gtest.h>

#include "platform/files/clock.h"
#include "platform/text/windows1252.h"
#include "platform/ui/controls.h"
#include "support/test_support.h"

namespace pyl::scenario {
namespace {

// A dialog that asks a cycle and closes.
class Dialogue : public Form {
  public:
    // The input box is asked inside the click, so the script must give the answer right after
    // "click Dialogue OK". Unloading comes last: it ends the modal display, and the caller then
    // reads the answer.
    Dialogue() : Form("Dialogue") {
        OK.onClick = [this] {
            reponse = ui()->inputBox("Quel cycle ");
            ui()->unload(*this);
        };
    }
    CommandButton OK{*this, "OK"};
    std::string reponse;
};

// A small window: its timer ticks once at the start, one button writes a file then asks a
// question, one opens the dialog, one is hidden, one ends the program.
class Essai : public Form {
  public:
    // The path is captured by value in the Command1 handler, since the parameter is gone by the
    // time a click runs it.
    explicit Essai(std::filesystem::path lecteurD) : Form("fEssai") {
        setCaption("Essai");
        // This button has no handler: it is there to be clicked while hidden, which gives a
        // "Refus" line in a script and an error during "from main-window".
        Command3.setVisible(false);
        Timer1.setInterval(255);
        Timer1.onTimer = [this] {
            // The timer stops itself, so "start" and a bare "wait" end after one tick of 255 ms.
            // Left enabled, it would tick up to kAttenteMax and move a fixed clock on by seconds.
            Timer1.setEnabled(false);
            Label1.setCaption("tic");
        };
        Command1.onClick = [this, lecteurD] {
            // The file is written before the box opens, so its "Fichier créé" line must precede
            // the message line. The bytes after the text exercise the dump's escapes and line
            // split: with "Hélène", 6 bytes, plus CR LF, a quote, a backslash and 0x01, the file
            // has 11.
            test::ecrireOctets(lecteurD / "sortie.txt", Text1.text() + "\r\n\"\\\x01");
            // With only Yes and No offered, an answer step that names no button is an error,
            // because the default OK does not exist here.
            auto r = ui()->msgBox("Fichier écrit.\r\nContinuer ?"_w,
                                  {.buttons = MsgBoxButtons::YesNo, .icon = MsgBoxIcon::Question});
            Label1.setCaption(r == MsgBoxResult::Yes ? "oui" : "non");
        };
        Command2.onClick = [this] {
            // The script's next steps are played inside this call. It returns once the dialog is
            // unloaded, so the answer is already set when the caption is built.
            ui()->showModal(dialogue);
            Label1.setCaption("retour " + dialogue.reponse);
        };
        Fin.onClick = [this] { ui()->endProgram(); };
        Heure.onClick = [this] {
            Horodatage h = horloge().maintenant();
            // The seconds are not padded: midnight on 1 January 2026 reads "010120260000:0".
            Label1.setCaption(jjmmaaaahhmm(h) + ":" + std::to_string(h.seconde));
        };
        Rearmer.onClick = [this] {
            // Enabling the timer runs nothing by itself, so the caption set next stays "armé"
            // until a "wait" step lets the tick replace it.
            Timer1.setEnabled(true);
            Label1.setCaption("armé"_w);
        };
    }
    // The timer, the buttons and the questionnaire callback all overwrite this one caption, so a
    // dump shows only the last of them.
    Label Label1{*this, "Label1"};
    TextBox Text1{*this, "Text1"};
    CommandButton Command1{*this, "Command1"};
    CommandButton Command2{*this, "Command2"};
    CommandButton Command3{*this, "Command3"};
    CommandButton Fin{*this, "Fin"};
    CommandButton Rearmer{*this, "Rearmer"};
    CommandButton Heure{*this, "Heure"};
    Timer Timer1{*this, "Timer1"};
    // The dialog is a member, so its answer outlives the unloading and can be read after the modal
    // call.
    Dialogue dialogue;
};

// The lines are converted to UTF-8 so that they compare equal to the plain literals of the tests.
struct Deroulement {
    bool reussi;
    std::vector<std::string> lignes; // UTF-8
};

class ScenarioUiTest : public ::testing::Test {
  protected:
    // Plays one script from a new program state. The callbacks capture locals by reference, which
    // holds because they run only within executer(), before this method returns.
    Deroulement jouer(std::string_view script) {
        Essai essai(dossier.chemin());
        // The runner needs the environment before it exists itself, so the start callback goes
        // through this pointer, which is set after construction and before executer() calls it.
        Ui* ui = nullptr;
        Environnement env;
        // The same folder serves twice: here it is watched for written files, and in the path map
        // below it resolves the D: paths of "dump-file".
        env.lecteurs['D'] = dossier.chemin();
        env.chemins.definirLecteur('D', dossier.chemin());
        env.dossierProgramme = programme.chemin();
        env.demarrer = [&] { ui->show(essai); };
        // Shows no form: it leaves the code in the label and in a file, so a test can see that the
        // step reached it. The second file is written only when the test has created the subfolder
        // C.
        env.questionnaire = [&](const std::string& code) {
            essai.Label1.setCaption("questionnaire " + code);
            test::ecrireOctets(programme.chemin() / "trace", code);
            if (std::filesystem::is_directory(programme.chemin() / "C"))
                test::ecrireOctets(programme.chemin() / "C" / "trace", code);
        };
        // An empty start script leaves the steps empty, which makes "from main-window" fail with
        // "aucune fenêtre principale dans ce programme".
        if (!versFenetre.empty()) env.versFenetrePrincipale = lireScript(versFenetre);
        env.fenetrePrincipale = fenetrePrincipale;
        ScenarioUi scenario(lireScript(script), env);
        ui = &scenario;
        Deroulement d{scenario.executer(), {}};
        for (const auto& l : scenario.transcript()) d.lignes.push_back(versUtf8(l));
        return d;
    }

    test::DossierTemporaire dossier;
    test::DossierTemporaire programme;
    // "from main-window": a start that writes a file, answers a modal dialog and its question.
    std::string versFenetre = "start\n"
                              "questionnaire \"depart\"\n"
                              "click fEssai Command2\n"
                              "expect-modal Dialogue\n"
                              "click Dialogue OK\n"
                              "answer input \"Quel cycle \" -> \"505\"\n";
    std::string fenetrePrincipale = "fEssai";
};

// Acts that succeed write no line of their own; only files, boxes, modal forms, refusals, dumps
// and the end appear. The first dump already shows "tic" because the timer ticked during "start".
// D:\SORTIE.TXT finds sortie.txt whatever the case, and the dump's title keeps the script's
// spelling.
TEST_F(ScenarioUiTest, playsActsBoxesAndModalFormsIntoTheTranscript) {
    auto d = jouer("start\n"
                   "dump fEssai Label1\n"
                   "type fEssai Text1 \"Hélène\"\n"
                   "click fEssai Command1\n"
                   "answer message \"Fichier écrit.\\r\\nContinuer ?\" -> No\n"
                   "dump-file D:\\SORTIE.TXT\n"
                   "click fEssai Command3\n"
                   "click fEssai Command2\n"
                   "expect-modal Dialogue\n"
                   "click Dialogue OK\n"
                   "answer input \"Quel cycle \" -> \"505\"\n"
                   "dump fEssai Label1\n"
                   "click fEssai Fin\n"
                   "dump-file D:\\absent.txt\n");
    std::vector<std::string> attendu = {
        "Fenêtre fEssai \"Essai\" visible 0,0 0x0",
        "  Label1 Label \"tic\" visible actif 0,0 0x0",
        "Fichier créé D:\\sortie.txt", // written before the question is asked
        "Message \"Fichier écrit.\\r\\nContinuer ?\" [YesNo, Question] -> No",
        "Fichier D:\\SORTIE.TXT (11 octets)",
        "  \"Hélène\\r\\n\"",
        "  \"\\\"\\\\\\x01\"",
        "Refus : click fEssai Command3",
        "Modale Dialogue",
        "Saisie \"Quel cycle \" -> \"505\"",
        "Fenêtre fEssai \"Essai\" visible 0,0 0x0",
        "  Label1 Label \"retour 505\" visible actif 0,0 0x0",
        "Fin du programme",
        "Fichier D:\\absent.txt absent",
    };
    EXPECT_TRUE(d.reussi);
    EXPECT_EQ(d.lignes, attendu);
}

// The error names the line of the step that did not fit, or no line when the steps have run out.
// An unknown control such as Command9 stops the run, whereas a hidden one is merely refused.
TEST_F(ScenarioUiTest, stopsOnWhatTheScriptDidNotSay) {
    struct Cas {
        std::string_view script;
        std::string_view derniereLigne;
    } cas[] = {
        {"start\nclick fEssai Command1\nanswer message \"Autre\" -> No",
         "Erreur ligne 3 : message \"Fichier écrit.\\r\\nContinuer ?\" au lieu de \"Autre\""},
        {"start\nclick fEssai Command1\nclick fEssai Fin",
         "Erreur ligne 3 : message inattendu \"Fichier écrit.\\r\\nContinuer ?\" ; le script "
         "attend : click fEssai Fin"},
        {"start\nclick fEssai Command1\nanswer message \"Fichier écrit.\\r\\nContinuer ?\"",
         "Erreur ligne 3 : message \"Fichier écrit.\\r\\nContinuer ?\" : pas de bouton OK "
         "(YesNo)"},
        {"start\nclick fEssai Command1",
         "Erreur : message inattendu \"Fichier écrit.\\r\\nContinuer ?\" ; le script est fini"},
        {"start\nclick fEssai Command2\nexpect-modal Dialogue",
         "Erreur : le script se termine alors que la fenêtre modale Dialogue est affichée"},
        {"start\nclick fEssai Command2\ndump fEssai",
         "Erreur ligne 3 : fenêtre modale inattendue Dialogue ; le script attend : dump fEssai"},
        {"start\nclick fEssai Command2\nexpect-modal Form91",
         "Erreur ligne 3 : fenêtre modale Dialogue au lieu de Form91"},
        {"start\nanswer message \"x\"",
         "Erreur ligne 2 : aucun message n'est affiché ; attendu : \"x\""},
        {"start\nexpect-modal Dialogue",
         "Erreur ligne 2 : aucune fenêtre modale ne s'affiche ; attendue : Dialogue"},
        {"start\nclick fEssai Fin\nclick fEssai Command1",
         "Erreur ligne 3 : le programme est terminé"},
        {"click fEssai Command1", "Erreur ligne 1 : la fenêtre fEssai n'est pas chargée"},
        {"start\nclick fEssai Command9", "Erreur ligne 2 : pas de contrôle Command9 sur fEssai"},
        {"questionnaire \"file95-U\"", "Erreur ligne 1 : le programme n'est pas démarré"},
        {"start\nclick fEssai Fin\nclock \"01/01/2026 00:00\"",
         "Erreur ligne 3 : le programme est terminé"},
    };
    // Only the last line is compared, since earlier ones vary: sortie.txt is created by the first
    // case and then stays in the folder for the later ones.
    for (auto [script, derniere] : cas) {
        auto d = jouer(script);
        EXPECT_FALSE(d.reussi) << script;
        // This one must be an ASSERT: back() on an empty vector is undefined behaviour.
        ASSERT_FALSE(d.lignes.empty()) << script;
        EXPECT_EQ(d.lignes.back(), derniere) << script;
    }
}

// "start" has already used up the first tick, so "armé" can only be replaced by a second one,
// played by "wait". The last dump lists the controls in the order the step names them, not in that
// of their declaration.
TEST_F(ScenarioUiTest, aTimerEnabledByAnActTicksOnlyAtTheNextWait) {
    auto d = jouer("start\n"
                   "click fEssai Rearmer\n"
                   "dump fEssai Label1\n"
                   "wait\n"
                   "dump fEssai Timer1 Label1\n");
    std::vector<std::string> attendu = {
        "Fenêtre fEssai \"Essai\" visible 0,0 0x0",
        "  Label1 Label \"armé\" visible actif 0,0 0x0",
        "Fenêtre fEssai \"Essai\" visible 0,0 0x0",
        "  Timer1 Timer \"\" caché inactif 0,0 0x0 intervalle 255",
        "  Label1 Label \"tic\" visible actif 0,0 0x0",
    };
    EXPECT_TRUE(d.reussi);
    EXPECT_EQ(d.lignes, attendu);
}

// The clock moves with the simulated time of the timers, across midnight and the year's end, and
// the system clock is back once the run is over.
TEST_F(ScenarioUiTest, aFixedClockMovesOnWithTheSimulatedTime) {
    // The first reading is 23:59:30 plus 255 ms, still second 30. After 30000 ms more it is
    // 00:00:00.255 on 1 January 2026, hence second 0. The new clock step then counts from its own
    // instant: none of the time already elapsed is added to 10:00.
    auto d = jouer("clock \"31/12/2025 23:59:30\"\n"
                   "start\n" // the timer's one tick: 255 ms
                   "click fEssai Heure\n"
                   "dump fEssai Label1\n"
                   "wait 30000\n"
                   "click fEssai Heure\n"
                   "dump fEssai Label1\n"
                   "clock \"29/02/2028 10:00\"\n"
                   "click fEssai Heure\n"
                   "dump fEssai Label1\n");
    std::vector<std::string> attendu = {
        "Fenêtre fEssai \"Essai\" visible 0,0 0x0",
        "  Label1 Label \"311220252359:30\" visible actif 0,0 0x0",
        "Fenêtre fEssai \"Essai\" visible 0,0 0x0",
        "  Label1 Label \"010120260000:0\" visible actif 0,0 0x0",
        "Fenêtre fEssai \"Essai\" visible 0,0 0x0",
        "  Label1 Label \"290220281000:0\" visible actif 0,0 0x0",
    };
    EXPECT_TRUE(d.reussi);
    EXPECT_EQ(d.lignes, attendu);
    // The runner was destroyed when jouer returned, so this reads the restored clock; 2028 is the
    // year the script set last.
    EXPECT_NE(horloge().maintenant().date.annee, 2028);
}

// The program folder's own files are watched and shown by name; its subfolders are not.
TEST_F(ScenarioUiTest, theProgramFolderFilesAndTheParameterDialogStep) {
    // The folder must exist before the run, or the callback would not write C/trace. That file is
    // then really there, yet it gives no "Fichier créé" line and its dump says absent.
    std::filesystem::create_directory(programme.chemin() / "C");
    auto d = jouer("start\n"
                   "questionnaire \"file95-U\"\n"
                   "dump fEssai Label1\n"
                   "dump-file programme \"TRACE\"\n"
                   "dump-file programme \"C/trace\"\n"
                   "dump-file programme \"absent\"\n");
    std::vector<std::string> attendu = {
        "Fichier créé programme\\trace",
        "Fenêtre fEssai \"Essai\" visible 0,0 0x0",
        "  Label1 Label \"questionnaire file95-U\" visible actif 0,0 0x0",
        "Fichier programme\\TRACE (8 octets)",
        "  \"file95-U\"",
        "Fichier programme\\C/trace absent",
        "Fichier programme\\absent absent",
    };
    EXPECT_TRUE(d.reussi);
    EXPECT_EQ(d.lignes, attendu);
}

// The start is played but not written; the files it wrote are the state the script starts from.
TEST_F(ScenarioUiTest, fromTheMainWindowPlaysTheStartAndWritesOneLineForIt) {
    // The start leaves "depart" in the trace file, so "apres" must show as "modifié": "créé" would
    // mean that the files were compared with their state before the start. The label reads "retour
    // 505" because the dialog's click came after the questionnaire.
    auto d = jouer("from main-window\n"
                   "dump fEssai Label1\n"
                   "questionnaire \"apres\"\n");
    std::vector<std::string> attendu = {
        "Départ : fenêtre principale au repos",
        "Fenêtre fEssai \"Essai\" visible 0,0 0x0",
        "  Label1 Label \"retour 505\" visible actif 0,0 0x0",
        "Fichier modifié programme\\trace",
    };
    EXPECT_TRUE(d.reussi);
    EXPECT_EQ(d.lignes, attendu);
}

// A start that does not end at the main window, idle, stops the run at the step's line, with
// what the start showed kept.
TEST_F(ScenarioUiTest, aStartThatMissesTheMainWindowStopsOnTheStepsLine) {
    // A copy is needed: the loop overwrites the member, while the cases hold string views that
    // must keep pointing at the full start script.
    const std::string complet = versFenetre;
    struct Cas {
        std::string_view versFenetre, fenetre, script;
        std::vector<std::string> lignes;
    } cas[] = {
        {"start\nclick fEssai Command1",
         "fEssai",
         "clock \"01/01/2026 10:00\"\nfrom main-window\ndump fEssai",
         {"Fichier créé D:\\sortie.txt",
          "Erreur ligne 2 : message inattendu \"Fichier écrit.\\r\\nContinuer ?\" avant la "
          "fenêtre principale"}},
        {"start\nclick fEssai Command2",
         "fEssai",
         "from main-window",
         {"Modale Dialogue",
          "Erreur ligne 1 : fenêtre modale inattendue Dialogue avant la fenêtre principale"}},
        {"start\nclick fEssai Command2\nexpect-modal Dialogue",
         "fEssai",
         "from main-window",
         {"Modale Dialogue",
          "Erreur ligne 1 : la fenêtre modale Dialogue reste affichée avant la fenêtre "
          "principale"}},
        {"start\nclick fEssai Fin",
         "fEssai",
         "from main-window",
         {"Fin du programme",
          "Erreur ligne 1 : le programme est terminé avant la fenêtre principale"}},
        {"start\nclick fEssai Command3",
         "fEssai",
         "from main-window",
         {"Erreur ligne 1 : acte refusé avant la fenêtre principale : click fEssai Command3"}},
        {complet,
         "fAutre",
         "from main-window",
         {"Fichier créé programme\\trace", "Modale Dialogue", "Saisie \"Quel cycle \" -> \"505\"",
          "Erreur ligne 1 : la fenêtre principale fAutre n'est pas affichée"}},
        {complet,
         "fEssai",
         "start\nfrom main-window",
         {"Erreur ligne 2 : le programme est déjà démarré"}},
        {"",
         "fEssai",
         "from main-window",
         {"Erreur ligne 1 : aucune fenêtre principale dans ce programme"}},
    };
    for (const auto& [vers, fenetre, script, lignes] : cas) {
        // Both members are set before the call because jouer copies them into the environment it
        // builds.
        versFenetre = vers;
        fenetrePrincipale = fenetre;
        auto d = jouer(script);
        EXPECT_FALSE(d.reussi) << script << " / " << vers;
        // The whole transcript is compared here, which also proves that the "Départ" line is not
        // written when the start fails.
        EXPECT_EQ(d.lignes, lignes) << script << " / " << vers;
        // The folders outlive each case, and a file left behind would no longer count as created
        // in a later one. Removing a file that a case did not write is no error.
        std::filesystem::remove(dossier.chemin() / "sortie.txt");
        std::filesystem::remove(programme.chemin() / "trace");
    }
}

} // namespace
} // namespace pyl::scenario
