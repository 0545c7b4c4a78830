/*
 * Checks the conversions between Date and its digit-string forms, the reading of two-digit years,
 * the recutting of system date text, the validity of typed dates and the calendar arithmetic. Date
 * is the common middle step: a reader turns text into a Date and a writer turns it into another
 * layout, so many checks chain the two. An empty text reads as the zero date.
 */
#include <gtest/gtest.h>

#include "platform/text/dates.h"

using namespace pyl;

namespace pyl {
// GoogleTest finds this by argument-dependent lookup, so it must stay in Date's own namespace;
// elsewhere a failed comparison would print the raw bytes of the Date.
void PrintTo(const Date& d, std::ostream* os) {
    *os << d.jour << '/' << d.mois << '/' << d.annee;
}
} // namespace pyl

TEST(Dates, ddmmyyyyBothWays) {
    EXPECT_EQ(lireJjmmaaaa("01122026"), (Date{2026, 12, 1}));
    EXPECT_EQ(jjmmaaaa({2026, 3, 5}), "05032026");
    EXPECT_EQ(lireJjmmaaaa(""), (Date{0, 0, 0}));
    EXPECT_EQ(aaaammjj({2026, 3, 1}), "20260301");
    // Year, month and day in that order make a number that sorts by date: 1 March 2026 is
    // 20260301.
    EXPECT_EQ(nombreAaaammjj(lireJjmmaaaa("01032026")), 20260301);
    EXPECT_EQ(lireAaaammjj("20260301"), (Date{2026, 3, 1}));
}

// The window decides the century from yy alone, so the same digits can give two years: 30 is 1930
// under kSiecleGeneral and 2030 under kSiecleMarquage.
TEST(Dates, twoDigitYearsFollowTheirCenturyWindow) {
    struct Cas {
        std::string_view aammjj;
        FenetreSiecle fenetre;
        Date attendu;
    } cas[] = {
        {"290101", kSiecleGeneral, {2029, 1, 1}}, // above 29 is 19yy, the others 20yy
        {"300101", kSiecleGeneral, {1930, 1, 1}},
        {"000229", kSiecleGeneral, {2000, 2, 29}},
        {"991231", kSiecleGeneral, {1999, 12, 31}},
        {"301215", kSiecleMarquage, {2030, 12, 15}}, // below 31 is 20yy, the others 19yy
        {"311215", kSiecleMarquage, {1931, 12, 15}},
        {"950101", kSiecleToujours20, {2095, 1, 1}},
    };
    for (auto [texte, fenetre, attendu] : cas)
        EXPECT_EQ(lireAammjj(texte, fenetre), attendu) << texte << " " << fenetre.premiere19;

    // Writing drops the century and takes no window; a later reader has to supply the right one.
    EXPECT_EQ(aammjj({2026, 12, 1}), "261201");
    EXPECT_EQ(aammjj({1999, 1, 5}), "990105");
    EXPECT_EQ(jjmmaaaaDepuisAammjj("991231", kSiecleGeneral), "31121999");
    EXPECT_EQ(jjmmaaaaDepuisAammjj("260301", kSiecleGeneral), "01032026");
    // The marking's first day: "20" + yymmdd when yy is below 31, else "19" + yymmdd.
    EXPECT_EQ(aaaammjj(lireAammjj("301215", kSiecleMarquage)), "20301215");
    EXPECT_EQ(aaaammjj(lireAammjj("311215", kSiecleMarquage)), "19311215");
}

// System date text puts the month first: "12-01-2026" is 1 December, not 12 January. Recutting
// swaps the first two parts and joins the three with the given separator, or with nothing by
// default.
TEST(Dates, systemDateTextIsRecut) {
    Horodatage instant{{2026, 12, 1}, 9, 5, 7};
    EXPECT_EQ(dateSysteme(instant.date), "12-01-2026");
    EXPECT_EQ(heureSysteme(instant), "09:05:07");
    EXPECT_EQ(jjmmaaaahhmm(instant), "011220260905");
    EXPECT_EQ(lireDateSysteme("12-01-2026"), (Date{2026, 12, 1}));
    EXPECT_EQ(recoupeDateSysteme("12-01-2026"), "01122026");
    EXPECT_EQ(recoupeDateSysteme("12-01-2026", "-"), "01-12-2026");
    EXPECT_EQ(aammjj(lireDateSysteme("03-07-2026")), "260307");
    EXPECT_EQ(recoupeDateSysteme("", "-"), "--"); // a date file created empty
}

// Valid means exactly eight digits that name a real day, so the length, the characters and the
// month's own last day all count. 1900 has no 29 February because a century year must divide by
// 400.
TEST(Dates, validityOfATypedDate) {
    struct Cas {
        std::string_view texte;
        bool valide;
    } cas[] = {
        {"31122026", true},  {"01012026", true},  {"31022026", false}, // no 31 February
        {"29022024", true},  {"29022026", false},                      // leap years
        {"29021900", false}, {"29022000", true},                       // centuries
        {"31042026", false}, {"00012026", false}, {"01132026", false},  {"01002026", false},
        {"3112202", false},  {"3112202a", false}, {"311220260", false}, {"        ", false},
    };
    for (auto [texte, valide] : cas) EXPECT_EQ(estJjmmaaaaValide(texte), valide) << texte;
}

TEST(Dates, calendar) {
    EXPECT_EQ(joursDansMois(2026, 2), 28);
    EXPECT_EQ(joursDansMois(2024, 2), 29);
    EXPECT_EQ(joursDansMois(2026, 4), 30);
    EXPECT_EQ(joursDansMois(2026, 12), 31);
    // A month outside the year gives 0 days instead of an error.
    EXPECT_EQ(joursDansMois(2026, 13), 0);

    // Days are numbered from Monday as 1 to Sunday as 7.
    EXPECT_EQ(jourSemaine({2026, 1, 1}), 4); // a Thursday
    EXPECT_EQ(jourSemaine({2026, 3, 1}), 7); // a Sunday
    EXPECT_EQ(jourSemaine({2000, 1, 1}), 6); // a Saturday
    EXPECT_EQ(jourSemaine({2024, 2, 29}), 4);

    EXPECT_EQ(ajouteJours({2026, 1, 31}, 1), (Date{2026, 2, 1}));
    EXPECT_EQ(ajouteJours({2024, 2, 28}, 1), (Date{2024, 2, 29}));
    EXPECT_EQ(ajouteJours({2026, 12, 31}, 1), (Date{2027, 1, 1}));
    EXPECT_EQ(ajouteJours({2026, 3, 1}, -1), (Date{2026, 2, 28}));
    // 2026 has no 29 February, so 365 days lead to the same day a year later.
    EXPECT_EQ(ajouteJours({2026, 1, 1}, 365), (Date{2027, 1, 1}));
}
