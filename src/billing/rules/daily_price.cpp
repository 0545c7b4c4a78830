/*
 * Looks a price up by scanning the grid in order and testing code, year, then month range, the
 * cheapest exit first; the first row that passes gives its price text unchanged.
 */
#include "billing/rules/daily_price.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/price_year.h"

namespace pyl {

namespace {

std::string_view cellule(const std::vector<std::string>& ligne, std::size_t colonne) {
    return colonne < ligne.size() ? std::string_view(ligne[colonne]) : std::string_view();
}

double moisPeriode(std::string_view jjmm) {
    // The month is the last two characters once blanks are removed, so "3103" gives 3.
    return valeurNumerique(derniers(sansBlancs(jjmm), 2));
}

} // namespace

std::string PrixJournee(std::string_view date, int code,
                        const std::vector<std::vector<std::string>>& lignesPrix) {
    if (code == 0) return "0";
    double annee = valeurNumerique(derniers(date, 4));
    double mois = valeurNumerique(date.size() > 3 ? date.substr(3, 2) : std::string_view());
    for (const auto& ligne : lignesPrix) {
        if (valeurNumerique(cellule(ligne, 0)) != code) continue;
        if (anneeTablePrix(cellule(ligne, 1)) != annee) continue;
        // Both bounds are inclusive: a period "0101" to "3103" takes months 1, 2 and 3.
        if (mois < moisPeriode(cellule(ligne, 2)) || mois > moisPeriode(cellule(ligne, 3)))
            continue;
        return std::string(cellule(ligne, 4));
    }
    return {};
}

} // namespace pyl
