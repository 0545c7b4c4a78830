// The fixture of the shell's tests: a centre in a temporary folder, the scripted Ui, one
// recording printer, and the program started on them as the application starts it.
#pragma once

#include <filesystem>
#include <memory>

#include "centre/centre_builder.h"
#include "platform/files/installation_settings.h"
#include "platform/files/open_file.h"
#include "platform/print/recording_printer.h"
#include "shell/programme.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"

namespace pyl::test {

struct Demarrage {
    DossierTemporaire dossier;
    Centre centre{dossier.chemin()};
    RecordingPrinters imprimantes;
    ScriptedUi ui;
    std::unique_ptr<Programme> programme;

    Demarrage() {
        imprimantes.add("Imprimante du poste");
        centre.installation({.utilisateur = "DEMO", .motDePasse = "DEMO"});
    }

    // Starts the program on the centre as written so far.
    Programme& lancer() {
        programme = std::make_unique<Programme>(ui, lireInstallation(centre.fichierInstallation()),
                                                imprimantes);
        ui.avantFin = [] { fermerTousLesFichiers(); };
        programme->demarrer();
        return *programme;
    }
    Programme& demarrer() {
        centre.ecrire();
        return lancer();
    }
    // The start-up window's timer falls due.
    void tic() { ui.advanceTime(255); }

    std::filesystem::path basic() const { return centre.dossierBasic(); }
    std::filesystem::path lecteur(char lettre) const { return centre.dossierLecteur(lettre); }
};

} // namespace pyl::test
