#include "centre/centre_cycle.h"

#include <filesystem>
#include <fstream>

#include "centre/centre_patients.h"

namespace pyl::test {

namespace fs = std::filesystem;

namespace {

void ecrire(const fs::path& fichier, const std::string& octets) {
    fs::create_directories(fichier.parent_path());
    std::ofstream sortie(fichier, std::ios::binary | std::ios::trunc);
    sortie << octets;
    if (!sortie.flush()) throw std::runtime_error("cannot write " + fichier.string());
}

fs::path fichierCycle(const Centre& centre, const DescriptionCible& cible, char lettre) {
    return centre.racineDonnees(cible) / "factures" /
           ("FAC501-" + std::string(1, lettre) + "." + cible.extension);
}

// January 2026, days 1 to 31 of each slot. Dossier 12 was billed days 5 to 7 and 12 in its
// section 1 slot (4), day 10 in its section 2 slot (7); the other days and dossiers were not.
const std::string kJoursAutres1 = "..PPXPP..PPPPP..PPGPP..PPPPP..P";
const std::string kJoursAutres2 = "...PPPP...PRPP...PPPP..SPPPP..P";
const std::string kJoursAutres3 = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
const std::string kJoursFiche4 = "....PPPXG..PPPP................";
const std::string kJoursAutres5 = "....PPPP...NNNN....PPPP....PPPP";
const std::string kJoursFiche6 = "...............................";
const std::string kJoursFiche7 = ".........P.....................";

std::string marquer(std::string jours, int premier, int dernier) {
    for (int d = premier; d <= dernier; ++d) jours[std::size_t(d - 1)] = 'F';
    return jours;
}

void ecrireJanvier(const Centre& centre, const DescriptionCible& cible, const std::string& fiche4,
                   const std::string& fiche7) {
    ecrireMoisPresence(centre, cible, 2026, 1,
                       {{.dossier = 1, .jours = kJoursAutres1},
                        {.dossier = 2, .jours = kJoursAutres2},
                        {.dossier = 3, .jours = kJoursAutres3},
                        {.dossier = 12, .jours = fiche4},
                        {.dossier = 4, .section = 2, .jours = kJoursAutres5},
                        {.dossier = 15, .jours = kJoursFiche6},
                        {.dossier = 12, .section = 2, .jours = fiche7}});
}

std::string fiche(int dossier, int section, const std::string& jours) {
    return fichePresence({.dossier = dossier, .section = section, .jours = jours});
}

// A billed act's key: dossier, then its act line (section, category, date, flags, slot), the
// coverage line's tiers-payant and fund.
std::string cleActe(std::string_view date, std::string_view fiche) {
    std::string cle = "00012" + std::string("012") + std::string(date) + "01  " +
                      std::string(fiche) + "    " + "1  381";
    return cle;
}

} // namespace

DescriptionDestination destinationCycle(std::string finess, std::string sections,
                                        std::string regimes) {
    return {.emetteur = std::move(finess),
            .etablissement = "CMP",
            .sections = std::move(sections),
            .regimes = std::move(regimes),
            .nature = "1",
            .caisses = "381",
            .caisseDestination = "381",
            .origine = "ETS001",
            .categorie = "189",
            .statut = "01",
            .tarif = "03",
            .nom = "CMPP LES TILLEULS",
            .prefixe = "38199",
            .dossierTransmission = "TELETRANS",
            .typeDestination = "1"};
}

void ecrireCyclePrefacture(const Centre& centre, const DescriptionCible& cible,
                           std::size_t indexCible) {
    ecrireGrilleTeletrans(
        centre, indexCible,
        {destinationCycle("750123456", "1", "1"), destinationCycle("750987654", "2", "2")});
    ecrireJanvier(centre, cible, kJoursFiche4, kJoursFiche7);

    // The lot preparation gave each invoice its pass-1 record its row, lot, number and group.
    std::string a, b, h;
    for (std::string facture : b2::facturesCycle()) {
        facture[123] = '1';
        // The internal header's dossier and act month are those of the type-2 part (its entry
        // number and the month of its first date).
        facture.replace(40, 5, facture.substr(171, 5));
        facture.replace(47, 2, facture.substr(188, 2));
        b += facture;
        h += facture.substr(0, 128) + std::string(128, ' ');
        facture.replace(49, 15, std::string(15, ' '));
        facture.replace(124, 3, "   ");
        a += facture;
    }
    ecrire(fichierCycle(centre, cible, 'A'), a);
    ecrire(fichierCycle(centre, cible, 'B'), b);
    ecrire(fichierCycle(centre, cible, 'C'), b2::kLignesC);
    ecrire(fichierCycle(centre, cible, 'H'), h);
    ecrire(fichierCycle(centre, cible, 'M'),
           cleActe("20260105", "   4") + cleActe("20260106", "   4") + cleActe("20260107", "   4") +
               cleActe("20260112", "   4") + cleActe("20260110", "   7"));
    ecrire(fichierCycle(centre, cible, 'V'), "501 15022026\r\n");
    for (char vide : {'E', 'F', 'R', 'S'}) ecrire(fichierCycle(centre, cible, vide), "");
    ecrire(centre.racineDonnees(cible) / ("PreFac." + cible.extension), "15/02/2026 09:30:00");
}

void ecrireCycleMarque(const Centre& centre, const DescriptionCible& cible) {
    const std::string marque4 = marquer(kJoursFiche4, 5, 7);
    ecrireJanvier(centre, cible, marquer(marque4, 12, 12), marquer(kJoursFiche7, 10, 10));
    // The copies in the order of the sorted elements: by first day, last day, slot.
    ecrire(centre.racineDonnees(cible) / ("inout501." + cible.extension),
           "202601   4" + fiche(12, 1, kJoursFiche4) + "20260105-20260107-" + //
               "202601   7" + fiche(12, 2, kJoursFiche7) + "20260110-20260110-" + "202601   4" +
               fiche(12, 1, marque4) + "20260112-20260112-");
    // Cycle 501 marked; cycle 502 starts row 1 at lot 8 + 1 and row 2 at lot 3 + 1.
    const std::string blancs(255, ' ');
    ecrire(centre.racineDonnees(cible) / ("guidefac." + cible.extension),
           "M" + blancs + " " + "  9" + "   " + "  4" + std::string(246, ' ') +
               std::string(3 * 256, ' '));
    ecrire(centre.racineDonnees(cible) / ("filemarq." + cible.extension), "02-15-2026");
    ecrire(centre.racineDonnees(cible) / ("PreFac." + cible.extension), "");
}

} // namespace pyl::test
