/*
 * Checks how a price table's year cell is completed: blank or 0 gives 2000, 80 to 99 gain 1900,
 * and other numbers such as 79 or 100 stay unchanged.
 */
#include "records/price_year.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

TEST(AnneeTablePrix, zeroAndTheEightiesToNinetiesAreCompleted) {
    struct Cas {
        std::string_view cellule;
        double annee;
    } cas[] = {
        {"0", 2000},  {"", 2000}, {"80", 1980}, {" 85", 1985},  {"99", 1999},   {"79", 79},
        {"100", 100}, {"5", 5},   {"15", 15},   {"2005", 2005}, {"1999", 1999}, {"2024", 2024},
    };
    for (auto [cellule, annee] : cas) EXPECT_EQ(anneeTablePrix(cellule), annee) << cellule;
}

} // namespace
} // namespace pyl
