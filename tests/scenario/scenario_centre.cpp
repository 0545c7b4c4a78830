// pyl_scenario_centre <dossier> <centre>: writes one of the centres the scenarios start from
// into an empty folder, with the installation file <dossier>/pyl.ini (account ACCUEIL, password
// SOLEIL, access code CLE) and the window pictures and masks beside it:
//   vierge     a workstation never used: drives C and D, no folder `basic`;
//   une-cible  workstation 1 with one target of type H (Lieu D, Site WPK, Extension CMP,
//              "Centre nord"), its data root's folder tree, the demonstration tables, one CMPP
//              destination row and test199, so that the login opens the main window;
//   reponses   une-cible with previous answers of the parameter dialog: those of "file95-U" in
//              basic, those of "pyl-77" beside the program, where older installations kept them;
//   prefacturation  une-cible with the demonstration patients and their attendance months,
//              the cycle guide (cycles 501 to 505 unmarked) and `refactur`, for tile 1;
//   prefacture prefacturation with cycle 501 pre-billed (centre_cycle.h): two destination rows
//              of the establishment, its invoice files and January 2026's billed days "P", and
//              the answers of "file95-4" left by the cycle before;
//   marque     prefacture once tile 6 has marked cycle 501.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include "centre/centre_builder.h"
#include "centre/centre_cycle.h"
#include "centre/centre_main_window.h"
#include "centre/centre_patients.h"
#include "centre/centre_tables.h"
#include "centre/centre_teletrans.h"
#include "platform/text/windows1252.h"

namespace {

// One row of length-prefixed values: the count in 5, each value's length in 3, right-aligned.
std::string ligneDeReponses(std::initializer_list<std::string_view> valeurs) {
    auto aDroite = [](std::size_t n, std::size_t largeur) {
        std::string t = std::to_string(n);
        return std::string(largeur - t.size(), ' ') + t;
    };
    std::string r = aDroite(valeurs.size(), 5);
    for (auto v : valeurs) r += aDroite(v.size(), 3) + std::string(v);
    return r;
}

void ecrire(const std::filesystem::path& fichier, const std::string& octets) {
    std::ofstream sortie(fichier, std::ios::binary | std::ios::trunc);
    sortie << octets;
    if (!sortie.flush()) throw std::runtime_error("cannot write " + fichier.string());
}

} // namespace

int main(int argc, char** argv) {
    using namespace pyl;
    if (argc != 3) {
        std::cerr << "usage : pyl_scenario_centre <dossier> "
                     "vierge|une-cible|reponses|prefacturation|prefacture|marque\n";
        return 2;
    }
    try {
        auto dossier = std::filesystem::absolute(argv[1]);
        std::string_view genre = argv[2];
        test::Centre centre(dossier);
        centre.lecteur('D');
        centre.installation({.utilisateur = "ACCUEIL", .motDePasse = "SOLEIL", .codeAcces = "CLE"});
        bool cycle = genre == "prefacture" || genre == "marque";
        bool cible =
            cycle || genre == "une-cible" || genre == "reponses" || genre == "prefacturation";
        if (cible) {
            centre.poste("1");
            centre.cible(test::kCentreNord);
        } else if (genre != "vierge") {
            std::cerr << "pyl_scenario_centre : centre inconnu : " << genre << "\n";
            return 2;
        }
        centre.ecrire();
        if (cible) {
            test::preparerCibleFenetrePrincipale(
                centre, 0, test::destinationDeDemonstration("CMPP nord"), "CMP");
        }
        if (genre == "prefacturation" || cycle) {
            test::ecrirePatientsDeDemonstration(centre, test::kCentreNord);
            test::ecrireFacturationDeDemonstration(centre, test::kCentreNord);
        }
        if (cycle) {
            test::ecrireCyclePrefacture(centre, test::kCentreNord, 0);
            // The B2 dialog's answers of the cycle before, as a workstation in use keeps them.
            ecrire(
                centre.dossierBasic() / "file95-4.CMP",
                ligneDeReponses({"1", "Imprimante d'essai", "H", "9", "500", "15012026", "NON"}));
        }
        if (genre == "marque") test::ecrireCycleMarque(centre, test::kCentreNord);
        if (genre == "reponses") {
            ecrire(centre.dossierBasic() / "file95-U.CMP",
                   ligneDeReponses({"2", "ANCIENNE IMPRIMANTE", "H", "8", "", "15122026", "OUI", "",
                                    "", "-100", "+200", "  Marie Durand ", "12345678900011",
                                    "A-2026-04", "01092026", "15092026"}));
            ecrire(centre.racine() / "pyl-77.CMP",
                   ligneDeReponses(
                       {"1", "ANCIENNE", "V", "9", "2026", "", "", "1024", "", "de trop"}));
        }
        // The builder always makes `basic`; a workstation never used has none.
        if (genre == "vierge") std::filesystem::remove(centre.dossierBasic());
    } catch (const std::exception& e) {
        std::cerr << "pyl_scenario_centre : " << versUtf8(e.what()) << "\n";
        return 1;
    }
    return 0;
}
