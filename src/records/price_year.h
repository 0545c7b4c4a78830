// The year cell of the price table (`signal2`, `nsignal2`): 0 stands for 2000 and 80 to 99 for
// 1980 to 1999; any other value is the year as written, so "15" is year 15. One rule for the
// conversion of the old file, the main window's table load and the daily-price lookup.
#pragma once

#include "platform/text/numbers.h"

#include <string_view>

namespace pyl {

inline double anneeTablePrix(double valeur) {
    if (valeur == 0) return 2000;
    if (valeur >= 80 && valeur <= 99) return valeur + 1900;
    return valeur;
}

// The cell read by its numeric value.
inline double anneeTablePrix(std::string_view cellule) {
    return anneeTablePrix(valeurNumerique(cellule));
}

} // namespace pyl
