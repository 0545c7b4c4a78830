// pyl_scenario <installation file> <script> [transcript]: plays a scenario script against the
// program on that installation, headlessly, and writes the transcript (UTF-8) to the file or
// to the standard output. Exit 0 when the whole script ran, 1 when it stopped on an error (the
// transcript says where), 2 when the script or the installation cannot be read.
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>

#include "app/application.h"
#include "platform/files/installation_settings.h"
#include "platform/print/recording_printer.h"
#include "platform/text/windows1252.h"
#include "scenario/scenario_runner.h"
#include "shell/main_menu.h"
#include "shell/programme.h"

namespace {

// The parameter dialog of a job, placed, tinted and shown as the main menu's tiles show it, with
// the tiles' error routine around it.
void montrerQuestionnaire(pyl::Programme& p, const std::string& code) {
    using namespace pyl;
    placerQuestionnaire(p);
    p.CodeQuestionnaire = code;
    ErreursMenu erreurs(p);
    erreurs.procedure([&] {
        if (!p.ui.load(p.form95)) return;
        p.form95.teinterLignesImpaires();
        p.ui.showModal(p.form95);
    });
}

} // namespace

int main(int argc, char** argv) {
    using namespace pyl;
    if (argc < 3 || argc > 4) {
        std::cerr << "usage : pyl_scenario <fichier d'installation> <script> [transcription]\n";
        return 2;
    }
    std::vector<scenario::Etape> etapes;
    InstallationSettings reglages;
    try {
        std::ifstream entree(argv[2], std::ios::binary);
        if (!entree) {
            std::cerr << "pyl_scenario : script illisible : " << argv[2] << "\n";
            return 2;
        }
        std::string texte((std::istreambuf_iterator<char>(entree)),
                          std::istreambuf_iterator<char>());
        etapes = scenario::lireScript(texte);
        reglages = lireInstallation(argv[1]);
    } catch (const scenario::ErreurScript& e) {
        std::cerr << argv[2] << ":" << e.ligne() << ": " << versUtf8(e.what()) << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "pyl_scenario : " << versUtf8(e.what()) << "\n";
        return 2;
    }

    RecordingPrinters imprimantes;
    imprimantes.add("Imprimante d'essai");
    scenario::Environnement env;
    env.imprimantes = &imprimantes;
    env.chemins = reglages.chemins();
    env.lecteurs = reglages.lecteurs;
    env.dossierProgramme = reglages.dossierProgramme;
    Application* application = nullptr;
    env.demarrer = [&] { application->demarrer(); };
    env.questionnaire = [&](const std::string& code) {
        montrerQuestionnaire(application->programme(), code);
    };
    // The login of the scenario centres' account, as fenetre_principale plays it and checks the
    // whole load; the user box holds the installation's name already.
    env.versFenetrePrincipale = scenario::lireScript("start\n"
                                                     "expect-modal Form91\n"
                                                     "type Form91 Text2 \"soleil\"\n"
                                                     "key Form91 Text2 Enter\n");
    env.fenetrePrincipale = "form1";

    scenario::ScenarioUi ui(std::move(etapes), std::move(env));
    bool reussi = false;
    try {
        Application app(ui, reglages, imprimantes);
        application = &app;
        reussi = ui.executer();
    } catch (const std::exception& e) {
        std::cerr << "pyl_scenario : " << versUtf8(e.what()) << "\n";
    }

    std::string transcription = ui.transcriptUtf8();
    if (argc == 4) {
        std::ofstream sortie(argv[3], std::ios::binary | std::ios::trunc);
        sortie << transcription;
        if (!sortie.flush()) {
            std::cerr << "pyl_scenario : écriture impossible : " << argv[3] << "\n";
            return 2;
        }
    } else {
        std::cout << transcription;
    }
    return reussi ? 0 : 1;
}
