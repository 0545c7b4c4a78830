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
//              the cycle guide (cycles 501 to 505 unmarked) and `refactur`, for tile 1; two
//              more destination rows of the establishment that take the régimes 1 and 2, and
//              two dossiers whose days are not all billed (one coverage line with its rights
//              closed, two lines of which the last has no tiers-payant).
//   prefacture prefacturation, without its dossiers 6 and 7 and its two more rows, with cycle 501
//   pre-billed (centre_cycle.h): two destination rows
//              of the establishment, its invoice files and January 2026's billed days "P", and
//              the answers of "file95-4" left by the cycle before;
//   marque     prefacture once tile 6 has marked cycle 501.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>
#include <vector>

#include "centre/centre_builder.h"
#include "centre/centre_cycle.h"
#include "centre/centre_main_window.h"
#include "centre/centre_patients.h"
#include "centre/centre_tables.h"
#include "centre/centre_teletrans.h"
#include "platform/text/numbers.h"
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

void ajouter(const std::filesystem::path& fichier, const std::string& octets) {
    std::ofstream sortie(fichier, std::ios::binary | std::ios::app);
    sortie << octets;
    if (!sortie.flush()) throw std::runtime_error("cannot write " + fichier.string());
}

pyl::test::LigneTable couvertureNonFacturee(std::string tiers, std::string droits, std::string nir,
                                            std::string cle, std::string debut, std::string fin) {
    return {{"NOM2", "MARCHAND"},
            {"PRE2", "Julie"},
            {"NSS1", std::move(nir)},
            {"CLE1", std::move(cle)},
            {"OVD1", std::move(droits)},
            {"DAT6", "31122027"},
            {"CEN1", "0001"},
            {"CAI1", "991"},
            {"RIS1", "10"},
            {"DAT4", std::move(debut)},
            {"DAT5", std::move(fin)},
            {"TPA1", std::move(tiers)},
            {"TAU1", "100"},
            {"MAX1", "0"},
            {"DAT7", "15122025"}};
}

// Dossiers 6 and 7 after the demonstration's five: their patient files, their records of
// `fixe` and `AUXIL` appended, their attendance slots appended to the months of the demo.
void ecrireDossiersNonFactures(const pyl::test::Centre& centre,
                               const pyl::test::DescriptionCible& cible) {
    using namespace pyl;
    using namespace pyl::test;
    auto identite = [](std::string nom, std::string prenom, std::string naissance) {
        return std::vector<Rubrique>{{"NOM1", std::move(nom)},
                                     {"PRE1", std::move(prenom)},
                                     {"DAT1", "05012026"},
                                     {"DAT3", std::move(naissance)},
                                     {"SEX1", "F"},
                                     {"RAN1", "1"},
                                     {"DIA1", "F84"},
                                     {"REF1", "Dr Martin"},
                                     {"ANN1", "01"}};
    };
    // Tiers-payant 8 with its rights closed: no day is billed, the rights message is shown.
    DescriptionDossier ines{.numero = 6,
                            .identite = identite("MARCHAND", "Inès"_w, "12052017"),
                            .prisesEnCharge = {couvertureNonFacturee(
                                "8", "N", "2170575123456", "57", "01012026", "31122026")}};
    // The first line ends on 15 October, the second starts in November without a tiers-payant.
    DescriptionDossier theo{
        .numero = 7,
        .identite = identite("ROUSSEL", "Théo"_w, "04032016"),
        .prisesEnCharge = {
            couvertureNonFacturee("1", "O", "1160399123789", "16", "01012026", "15102026"),
            {{"DAT4", "01112026"}, {"DAT5", "31122026"}, {"TPA1", "0"}, {"MAX1", "30"}}}};
    auto dossier0 = centre.racineDonnees(cible) / "dossier0";
    std::string fixe, auxil;
    for (const DescriptionDossier* d : {&ines, &theo}) {
        std::string numero = zeros(d->numero, 5);
        std::string nn = numero.substr(3);
        auto dossier = std::filesystem::is_directory(dossier0 / ("r" + nn)) ? dossier0 / ("r" + nn)
                                                                            : dossier0 / ("R" + nn);
        std::filesystem::create_directories(dossier);
        ecrire(dossier / ("ZDO" + numero + "." + cible.extension), fichierDossier(*d));
        std::string enregistrement(260, ' ');
        enregistrement.replace(81, 8, "05012026");
        fixe += enregistrement;
        auxil += numero + std::string(6, ' ');
    }
    ajouter(dossier0 / ("fixe." + cible.extension), fixe);
    ajouter(dossier0 / ("AUXIL." + cible.extension), auxil);

    auto mois = [&](std::string aaaamm) {
        return centre.racineDonnees(cible) / "base202" / ("AD" + aaaamm + "." + cible.extension);
    };
    // October: 5, 6 and 12 on the first line, 19 after its end. November: nine days of
    // dossier 6, two of dossier 7 on its second line.
    ajouter(mois("202610"), fichePresence({.dossier = 7, .jours = "    PP     P      P"}));
    ajouter(mois("202611"), fichePresence({.dossier = 6, .jours = " PPPPP  PP PP"}) +
                                fichePresence({.dossier = 7, .jours = " P      P"}));
}

// The demonstration's row (fund 751, none of the invoices), then a row for régime 1 with fund
// 991 in sections 1 and 2 and one for régime 2 with fund 992 in section 2; régime 3 has none.
void ecrireDestinationsPrefacturation(const pyl::test::Centre& centre) {
    using namespace pyl::test;
    DescriptionDestination regime1{.emetteur = "750000001",
                                   .etablissement = "CMP",
                                   .sections = "1,2",
                                   .regimes = "1",
                                   .nature = "1",
                                   .caisses = "991",
                                   .caisseDestination = "991",
                                   .nom = "CPAM Villedemo",
                                   .prefixe = "01991",
                                   .typeDestination = "1"};
    DescriptionDestination regime2 = regime1;
    regime2.sections = "2";
    regime2.regimes = "2";
    regime2.caisses = "992";
    regime2.caisseDestination = "992";
    regime2.nom = "MSA Villedemo";
    regime2.prefixe = "02992";
    ecrireGrilleTeletrans(centre, 0, {destinationDeDemonstration("CMPP nord"), regime1, regime2});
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
            if (genre == "prefacturation") {
                ecrireDossiersNonFactures(centre, test::kCentreNord);
                ecrireDestinationsPrefacturation(centre);
            }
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
