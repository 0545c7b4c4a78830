// A centre whose login has been made, and the main window opened on it as the login opens it:
// the target kCentreNord (D:\VBWPKQBT, extension CMP, type H), the demo tables, one destination
// row, test199, today 15 March 2024 on a fixed clock. Header only: the tests that include it link
// the shell.
#pragma once

#include <filesystem>
#include <memory>

#include "centre/centre_builder.h"
#include "centre/centre_main_window.h"
#include "centre/centre_teletrans.h"
#include "platform/files/clock.h"
#include "platform/files/installation_settings.h"
#include "platform/files/open_file.h"
#include "platform/print/recording_printer.h"
#include "shell/programme.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"

namespace pyl::test {

// Ui: the scripted Ui or a test's own kind of it, with its hooks.
template <class Ui> struct FenetrePrincipaleSur {
    DossierTemporaire dossier;
    Centre centre{dossier.chemin()};
    RecordingPrinters imprimantes;
    Ui ui;
    HorlogeFixe horloge{{{2024, 3, 15}, 10, 0, 0}};
    std::unique_ptr<Programme> p;
    // The printers the program prints on, when not the recording ones (a Qt test's PDF printer).
    Printers* autresImprimantes = nullptr;

    explicit FenetrePrincipaleSur(const DescriptionDestination& destination,
                                  const DescriptionInstallation& installation = {
                                      .utilisateur = "DEMO", .motDePasse = "DEMO"}) {
        imprimantes.add("Imprimante du poste");
        centre.cible(kCentreNord);
        centre.installation(installation);
        centre.ecrire();
        preparerCibleFenetrePrincipale(centre, 0, destination, "CMP");
        utiliseHorloge(&horloge);
    }
    ~FenetrePrincipaleSur() {
        fermerTousLesFichiers();
        utiliseHorloge(nullptr);
    }
    FenetrePrincipaleSur(const FenetrePrincipaleSur&) = delete;
    FenetrePrincipaleSur& operator=(const FenetrePrincipaleSur&) = delete;

    // The program over the installation, logged in to the target, its main window shown on a
    // screen of that many pixels (15 twips a pixel).
    Programme& ouvrir(int largeur = 640, int hauteur = 480) {
        p = std::make_unique<Programme>(ui, lireInstallation(centre.fichierInstallation()),
                                        autresImprimantes ? *autresImprimantes : imprimantes);
        ui.avantFin = [] { fermerTousLesFichiers(); };
        Screen ecran{.width = largeur * 15.0, .height = hauteur * 15.0};
        ui.setScreen(ecran);
        p->EchelleLargeur = ecran.echelleLargeur();
        p->EchelleHauteur = ecran.echelleHauteur();
        p->connexion = {.IndexCible = 1,
                        .CheminDonnees = "D:\\VBWPKQBT",
                        .ExtensionCible = "CMP",
                        .ExtensionTables = "QBT",
                        .TypeCible = "H"};
        ui.show(p->form1);
        return *p;
    }
};

struct FenetrePrincipale : FenetrePrincipaleSur<ScriptedUi> {
    using FenetrePrincipaleSur::FenetrePrincipaleSur;
};

} // namespace pyl::test
