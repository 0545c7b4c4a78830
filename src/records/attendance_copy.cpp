/*
 * Builds and reads fixed-width records in which each field is a place in one 66-byte string.
 * composeCopiePresence checks the parts and joins them, decouperCopiesPresence cuts a file's
 * content into records, and the accessors work out their field again at each call. Positions count
 * from 1, as in the record's layout.
 */
#include "records/attendance_copy.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/attendance_file.h"

#include <stdexcept>

namespace pyl {

namespace {

// debut must be at least 1. A zone that begins past the end is empty and one that runs over it is
// shortened, so a short record does not throw.
std::string_view zone(std::string_view texte, std::size_t debut, std::size_t longueur) {
    if (debut > texte.size()) return {};
    return texte.substr(debut - 1, longueur);
}

int valeur(std::string_view texte, std::size_t debut, std::size_t longueur) {
    return int(valeurNumerique(zone(texte, debut, longueur)));
}

} // namespace

std::string cheminCopiesPresence(std::string_view CheminDonnees, std::string_view NumeroCycle,
                                 std::string_view ExtensionCible) {
    return std::string(CheminDonnees) + "\\inout" + std::string(NumeroCycle) + "." +
           std::string(ExtensionCible);
}

// The view points into texte and must not outlive the record or a change to it.
std::string_view CopiePresence::mois() const {
    return zone(texte, 1, 6);
}

std::size_t CopiePresence::numeroFiche() const {
    int s = valeur(texte, 7, 4);
    // Zero or less becomes 0, which no composed record carries, since slots start at 1.
    return s > 0 ? std::size_t(s) : 0;
}

std::string_view CopiePresence::fiche() const {
    return zone(texte, 11, kLongueurFichePresence);
}

int CopiePresence::dossier() const {
    return int(valeurNumerique(sansBlancs(zone(texte, 11, 5))));
}

// The first date starts at 49, so its day is at 49 + 6 = 55; the last date starts at 58, so its
// day is at 64.
int CopiePresence::premierJour() const {
    return valeur(texte, 55, 2);
}

int CopiePresence::dernierJour() const {
    return valeur(texte, 64, 2);
}

CopiePresence composeCopiePresence(std::string_view mois, std::size_t numeroFiche,
                                   std::string_view fiche, std::string_view debutElement) {
    if (numeroFiche < 1 || numeroFiche > kFicheMaxCopiePresence)
        throw std::out_of_range("fiche " + std::to_string(numeroFiche) +
                                " hors de la copie de présence"_w);
    // These lengths and the 4 of the slot number add up to the record: 6 + 4 + 38 + 18 = 66.
    if (mois.size() != 6 || fiche.size() != kLongueurFichePresence || debutElement.size() != 18)
        throw std::invalid_argument("copie de présence mal formée"_w.str());
    return {std::string(mois) + blancs(std::int64_t(numeroFiche), 4) + std::string(fiche) +
            std::string(debutElement)};
}

std::vector<CopiePresence> decouperCopiesPresence(std::string_view contenu) {
    std::vector<CopiePresence> copies;
    copies.reserve(contenu.size() / kLongueurCopiePresence);
    // The bound leaves out an incomplete tail: 140 bytes give records at 0 and 66, and the last 8
    // are ignored.
    for (std::size_t p = 0; p + kLongueurCopiePresence <= contenu.size();
         p += kLongueurCopiePresence)
        copies.push_back({std::string(contenu.substr(p, kLongueurCopiePresence))});
    return copies;
}

} // namespace pyl
