// Whole numbers as the old platform made them: a Single or Double assigned to an Integer (or
// given to CInt, or used as an array index) goes to the nearest integer, and a half goes to the
// even one (2.5 gives 2, 3.5 gives 4, -2.5 gives -2). Every size and position in twips that the
// core makes whole, and every table index read as a number, goes through entierArrondi, so two
// Parts never round the same size apart. It does not depend on the floating-point rounding mode.
// Not for amounts (whole cents truncate, numbers.h) nor print masks (half away from zero), nor
// for a device's own measures (a printer's text widths, the desktop's pixels).
#pragma once

#include <cmath>

namespace pyl {

inline double entierArrondi(double valeur) {
    double bas = std::floor(valeur);
    double reste = valeur - bas;
    if (reste > 0.5) return bas + 1;
    if (reste < 0.5) return bas;
    return std::fmod(bas, 2.0) == 0 ? bas : bas + 1;
}

} // namespace pyl
