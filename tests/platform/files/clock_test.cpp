/*
 * Replaces the shared clock with a fixed one by pointer, moves its time, then returns to the
 * system clock.
 */
#include <gtest/gtest.h>

#include "platform/files/clock.h"

using namespace pyl;

TEST(Horloge, aTestFixesTodayAndGivesTheSystemClockBack) {
    HorlogeFixe fixe({{2026, 3, 1}, 8, 30, 0});
    utiliseHorloge(&fixe);
    EXPECT_EQ(horloge().maintenant(), (Horodatage{{2026, 3, 1}, 8, 30, 0}));
    fixe.regle({{2026, 3, 2}, 0, 0, 0});
    EXPECT_EQ(horloge().maintenant().date, (Date{2026, 3, 2}));

    // The fixed clock is a local, so the shared pointer must be dropped before it goes out of
    // scope.
    utiliseHorloge(nullptr);
    Horodatage systeme = horloge().maintenant();
    EXPECT_NE(systeme.date, (Date{2026, 3, 2}));
    EXPECT_TRUE(estValide(systeme.date));
    EXPECT_GE(systeme.date.annee, 2024);
}
