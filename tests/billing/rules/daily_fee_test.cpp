/*
 * Pins a dated fee table in whole centimes, the per-section lookup built on it, and a warning that
 * shows once. The table answers with an amount and a flag for dates past its last period, or with
 * nothing for dates before its first. The section lookup uses that answer when there is one and
 * otherwise falls back on the section's own value, converted to centimes.
 */
#include "billing/rules/daily_fee.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

TEST(ForfaitJournalierDate, theFeeOfEveryPeriodAndPastTheEnd) {
    struct Cas {
        Date date;
        std::int64_t centimes;
        bool apresFin;
    } cas[] = {
        {{2000, 1, 1}, 1300, false},   {{2004, 12, 31}, 1300, false}, {{2005, 6, 1}, 1400, false},
        {{2006, 6, 1}, 1500, false},   {{2007, 1, 1}, 1600, false},   {{2009, 12, 31}, 1600, false},
        {{2010, 1, 1}, 1800, false},   {{2017, 12, 31}, 1800, false}, {{2018, 1, 1}, 2000, false},
        {{2025, 12, 31}, 2000, false}, {{2026, 2, 28}, 2000, false}, // months 1 and 2 of 2026
        {{2026, 3, 1}, 2300, false},   {{2026, 3, 5}, 2300, false},   {{2026, 12, 31}, 2300, false},
        {{2027, 1, 1}, 2300, true}, // past the end: the last fee
        {{2040, 6, 1}, 2300, true},
    };
    for (auto [date, centimes, apresFin] : cas)
        EXPECT_EQ(forfaitJournalierDate(date), (ForfaitDate{centimes, apresFin}))
            << date.annee << "-" << date.mois << "-" << date.jour;
    // One day before the first period gives no value rather than a fee of zero, so a caller can
    // tell "no table yet" from "nothing to bill".
    EXPECT_EQ(forfaitJournalierDate({1999, 12, 31}), std::nullopt);
}

TEST(ForfaitJournalierActe, theSectionSaysWhetherItBillsOneAndTheTableHowMuch) {
    TablesCentre tables;
    // Any non-zero value switches the fee on: from 2000 the amount comes from the table, so
    // section 3 bills 2000 in January 2026, not 8500.
    tables.ForfaitSection[1] = 1;
    tables.ForfaitSection[2] = 0;
    tables.ForfaitSection[3] = 85; // francs, kept only before the table
    tables.ForfaitSection[4] = 12;
    struct Cas {
        int section;
        Date date;
        ForfaitActe attendu;
    } cas[] = {
        {1, {2026, 2, 28}, {2000, false, false}},
        {1, {2026, 3, 5}, {2300, false, false}},
        {0, {2026, 3, 5}, {2300, false, false}}, // section 0 reads section 1
        {2, {2026, 3, 5}, {0, false, false}},    // no daily fee in that section
        {1, {2027, 3, 5}, {2300, true, false}},
        {4, {1999, 5, 1}, {1200, true, false}}, // before the table: the section's value
        {3, {1999, 5, 1}, {8500, true, true}},
        {3, {2026, 1, 5}, {2000, false, false}},
        {25, {2026, 1, 5}, {0, false, false}}, // a section the sheet cannot hold
    };
    for (const Cas& c : cas)
        EXPECT_EQ(forfaitJournalierActe(tables, c.section, c.date), c.attendu)
            << "section " << c.section << " " << c.date.annee << "-" << c.date.mois;
}

TEST(AvertissementForfait, showsOncePerRun) {
    AvertissementForfait avertissement;
    // A call with nothing to report must not use up the single showing, so the next call still
    // returns true.
    EXPECT_FALSE(avertissement.aMontrer(false));
    EXPECT_TRUE(avertissement.aMontrer(true));
    EXPECT_FALSE(avertissement.aMontrer(true));
    EXPECT_EQ(titreAvertissementForfait(2027), "Sub Cal1 <  2027 > \"");
}

} // namespace
} // namespace pyl
