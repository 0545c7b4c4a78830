// demo_centre <dossier>: builds the bundled demo centre into that folder (drive folders, the
// workstation folder `basic` of workstation 1, one target and its data folders, the installation
// file pyl.ini with the demo account DEMO / DEMO and access code DEMO, and the window pictures
// of our own beside it). Running it again rewrites the same files; it creates folders and files
// only inside the folder and deletes nothing.
#include "centre/centre_builder.h"
#include "centre/centre_main_window.h"
#include "centre/centre_patients.h"
#include "centre/centre_tables.h"
#include "centre/centre_teletrans.h"
#include "platform/text/windows1252.h"

#include <exception>
#include <filesystem>
#include <iostream>

using pyl::operator""_w;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage : demo_centre <dossier>\n";
        return 2;
    }
    try {
        auto dossier = std::filesystem::absolute(argv[1]);
        pyl::test::Centre centre(dossier);
        centre.poste("1");
        centre.cible({.lieu = "D",
                      .site = "DEM",
                      .extension = "CMP",
                      .intitule = "Centre de démonstration"_w,
                      .type = "H"});
        centre.installation({.utilisateur = "DEMO", .motDePasse = "DEMO", .codeAcces = "DEMO"});
        centre.ecrire();
        const pyl::test::DescriptionCible cible{.lieu = "D", .site = "DEM", .extension = "CMP"};
        pyl::test::ecrirePatientsDeDemonstration(centre, cible);
        pyl::test::ecrireFacturationDeDemonstration(centre, cible);
        auto destination = pyl::test::destinationDeDemonstration("CMPP de démonstration"_w);
        destination.categorie = "189";
        destination.dossierTransmission = "TRANSMIS";
        pyl::test::preparerCibleFenetrePrincipale(centre, 0, destination, "CMP");
        std::cout << "Centre de démonstration écrit dans " << dossier.string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "demo_centre : " << pyl::versUtf8(e.what()) << "\n";
        return 1;
    }
    return 0;
}
