/*
 * Checks rounding to the nearest integer, ties going to the even one, from a single table. Halves
 * are exact in binary, so those rows are true ties.
 */
#include "platform/text/rounding.h"

#include <gtest/gtest.h>

using pyl::entierArrondi;

TEST(EntierArrondi, goesToTheNearestIntegerAndAHalfToTheEvenOne) {
    struct Cas {
        double valeur, attendu;
    } cas[] = {
        {2.5, 2},   {3.5, 4},       {-2.5, -2},     {-3.5, -4}, // halves to even
        {0.5, 0},   {1.5, 2},       {2.4, 2},       {2.6, 3},
        {-2.6, -3}, {1237.5, 1238}, {1238.5, 1238}, // 825 x 1.5 and the next half
        {42, 42},
    };
    for (auto [valeur, attendu] : cas) EXPECT_EQ(entierArrondi(valeur), attendu) << valeur;
}
