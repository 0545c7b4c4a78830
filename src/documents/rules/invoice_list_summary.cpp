/*
 * Cuts fields out of fixed-position invoice records to fill the cells of a list row and two
 * strings of 64-character summary records. Fields are read through zone, whose positions count
 * from 1. recapitulatifsCycle walks the invoices once, in order, and adds each to two Groupe
 * objects, one for its run of equal destination and lot, one for its bordereau number; the records
 * are joined only at the end.
 */
#include "documents/rules/invoice_list_summary.h"

#include <vector>

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

namespace pyl {

namespace {

// Characters debut..debut + longueur - 1 (from 1); shorter when the record ends first.
std::string_view zone(std::string_view texte, std::size_t debut, std::size_t longueur) {
    // substr throws when its start lies past the end, so a record too short for the field gives an
    // empty view instead.
    if (debut > texte.size()) return {};
    return texte.substr(debut - 1, longueur);
}

std::int64_t valeur(std::string_view texte, std::size_t debut, std::size_t longueur) {
    return std::int64_t(valeurNumerique(zone(texte, debut, longueur)));
}

// The number is tested but the characters are returned: "007" stays "007" and "000" becomes empty.
std::string sansZerosNiNul(std::string_view texte, std::size_t debut, std::size_t longueur) {
    return valeur(texte, debut, longueur) == 0 ? std::string()
                                               : std::string(zone(texte, debut, longueur));
}

std::string destination(std::string_view enreg) {
    return std::string(zone(enreg, 1, 2)) + "-" + std::string(zone(enreg, 3, 3));
}

void placer(std::string& ligne, std::size_t debut, std::size_t longueur, std::string_view champ) {
    ligne.replace(debut - 1, longueur, aGauche(champ, longueur));
}

// One group of either summary, as its invoices update it.
struct Groupe {
    std::int64_t total = 0;
    std::string ligne = std::string(kLongueurLigneRecapitulatif, ' ');
    bool vide = true;

    void ajouter(std::string_view enreg) {
        vide = false;
        // Tested before the addition: with amounts 1200, -1200 and 500 the total is back to 0 at
        // the third invoice, which then becomes the first number and blanks the last one.
        if (total == 0) {
            placer(ligne, 11, 9, numeroFacture(enreg));
            placer(ligne, 20, 9, "");
        } else {
            placer(ligne, 20, 9, numeroFacture(enreg));
        }
        total += montantFacture(enreg);
        placer(ligne, 30, 6, destination(enreg));
        placer(ligne, 37, 3, sansZerosNiNul(enreg, 53, 3));
        placer(ligne, 50, 2, zone(enreg, 237, 2));
        placer(ligne, 55, 5, zone(enreg, 12, 5));
    }
    std::string texte() const {
        std::string t = ligne;
        placer(t, 1, 9, std::to_string(total));
        return t;
    }
};

} // namespace

// Same order as the array cellulesFacture returns; a column of width 0 still has its cell there.
const std::array<ColonneListeFactures, kColonnesListeFactures>& colonnesListeFactures() {
    static const std::array<ColonneListeFactures, kColonnesListeFactures> colonnes{{
        {"Rang", 500},
        {"Destinataire", 900},
        {"Télétransmission"_w, 500},
        {"Lot", 400},
        {"Numéro"_w, 800},
        {"Dossier", 700},
        {"", 10},
        {"Nom prénom"_w, 1500},
        {"Section", 300},
        {"Type", 0},
        {"Taux", 0},
        {"Prix", 600},
        {"Mois", 600},
        {"Centre", 0},
    }};
    return colonnes;
}

std::int64_t bordereauFacture(std::string_view enreg) {
    return valeur(enreg, 125, 3);
}

std::int64_t montantFacture(std::string_view enreg) {
    return montantSigne(zone(enreg, 306, 8));
}

std::string numeroFacture(std::string_view enreg) {
    return std::to_string(valeur(enreg, 56, 9));
}

std::array<std::string, kColonnesListeFactures>
cellulesFacture(std::string_view enreg, std::span<const std::string, 27> LettresSections) {
    std::int64_t section = valeur(enreg, 9, 2);
    // Without a number in 9-10, the letter at 128 gives the section. An empty letter skips the
    // search, so it cannot match an empty entry, and an unknown letter leaves 0.
    if (section == 0) {
        std::string lettre(zone(enreg, 128, 1));
        for (int i = 1; i <= 26 && !lettre.empty(); ++i)
            if (LettresSections[std::size_t(i)] == lettre) {
                section = i;
                break;
            }
    }
    auto nettoye = [&](std::size_t debut, std::size_t longueur) {
        return std::string(sansBlancs(zone(enreg, debut, longueur)));
    };
    return {std::to_string(bordereauFacture(enreg)),
            destination(enreg),
            sansZerosNiNul(enreg, 50, 3),
            sansZerosNiNul(enreg, 53, 3),
            numeroFacture(enreg),
            std::to_string(valeur(enreg, 41, 5)),
            std::string(enreg),
            nettoye(75, 12) + " " + nettoye(87, 12),
            std::to_string(section),
            nettoye(11, 1),
            nettoye(17, 3),
            nettoye(12, 5),
            std::string(zone(enreg, 48, 2)),
            std::string(zone(enreg, 6, 3))};
}

Recapitulatifs recapitulatifsCycle(std::span<const std::string_view> factures) {
    Recapitulatifs r;
    if (factures.empty()) return r;
    std::vector<Groupe> lots;
    std::vector<Groupe> bordereaux;
    std::string_view precedente;
    for (std::string_view f : factures) {
        std::size_t b = std::size_t(bordereauFacture(f));
        // Makes b - 1 a valid index; b must be at least 1, since 0 would wrap round.
        if (bordereaux.size() < b) bordereaux.resize(b);
        bool nouveauBordereau =
            precedente.empty() || bordereauFacture(precedente) != bordereauFacture(f);
        // For bordereaux 1, 2, 1 the record of 1 covers only its last run: the total restarts and
        // ajouter rewrites each field it fills.
        if (nouveauBordereau) bordereaux[b - 1].total = 0;
        // Only the invoice just before is compared, so a destination and lot met again later open
        // another record.
        bool nouveauLot = precedente.empty() || zone(precedente, 1, 5) != zone(f, 1, 5) ||
                          zone(precedente, 53, 3) != zone(f, 53, 3);
        if (nouveauLot) lots.emplace_back();
        lots.back().ajouter(f);
        bordereaux[b - 1].ajouter(f);
        precedente = f;
    }
    for (const Groupe& g : lots) r.lots += g.texte();
    // The last number sets the count, not the highest: with 1, 3, 2 the record of 3 is left out.
    std::size_t dernier = std::size_t(bordereauFacture(factures.back()));
    for (std::size_t b = 0; b < dernier; ++b) {
        // A number without invoices still takes 64 characters, so record n starts at offset (n -
        // 1) * 64.
        if (bordereaux[b].vide)
            r.bordereaux += aGauche("0", kLongueurLigneRecapitulatif);
        else
            r.bordereaux += bordereaux[b].texte();
    }
    return r;
}

} // namespace pyl
