/*
 * Looks up a fund by its two numbers and appends a row for one that is lacking. Rows are numbered
 * from 1 in both functions, so 0 can mean "none" or "refused", and NombreCaisses is also the index
 * of the last row.
 */
#include "billing/rules/unknown_fund.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <algorithm>

namespace pyl {

namespace {

constexpr std::size_t kRegime = 2;
constexpr std::size_t kCaisse = 3;

std::string sansBlanc(std::int16_t valeur) {
    return std::string(sansBlancsGauche(nombreTexte(valeur)));
}

} // namespace

int chercheCaisse(const TablesCentre& tables, int regime, int caisse) {
    // Limited by both the count and the vector's real size, less the unused row 0; an empty vector
    // gives -1 and the loop does not run.
    int lignes = std::min(tables.NombreCaisses, int(tables.TableCaisses.size()) - 1);
    for (int k = 1; k <= lignes; ++k) {
        const auto& champ = tables.TableCaisses[std::size_t(k)].champ;
        if (valeurNumerique(champ[kRegime]) == regime && valeurNumerique(champ[kCaisse]) == caisse)
            return k;
    }
    return 0;
}

AdresseCaisse nouvelleCaisse(std::int16_t regime, std::int16_t caisse) {
    AdresseCaisse c;
    c.champ[kRegime] = sansBlanc(regime);
    c.champ[kCaisse] = sansBlanc(caisse);
    for (std::size_t k = 4; k <= 6; ++k) c.champ[k] = "?";
    return c;
}

// Does not look for an existing fund: call chercheCaisse first, or a second row is added that the
// search never reaches.
AjoutCaisse AjoutCaisseInconnue(TablesCentre& tables, std::int16_t regime, std::int16_t caisse) {
    if (tables.NombreCaisses >= kMaxCaisses)
        return {0, "Fichier des caisses complet (" + std::to_string(kMaxCaisses) +
                       " caisses) : Tiers payant" + nombreTexte(regime) + " Caisse" +
                       nombreTexte(caisse) + " non ajoutée, dossier non facturé"_w};
    // Makes the vector end exactly at the last counted row, so that push_back lands on the next
    // number: with 3 funds it has 4 elements and the new one gets index 4, equal to the raised
    // count.
    tables.TableCaisses.resize(std::size_t(tables.NombreCaisses) + 1);
    tables.TableCaisses.push_back(nouvelleCaisse(regime, caisse));
    ++tables.NombreCaisses;
    return {tables.NombreCaisses, {}};
}

} // namespace pyl
