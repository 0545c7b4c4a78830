/*
 * Checks the fixed-width text record that keeps a copy of an attendance sheet. One function
 * composes it from month, slot number, sheet and date range, accessors cut the fields out again by
 * position, and another function splits a file's content into records. Values that would not fit
 * their columns are refused, as they would shift or falsify the fields.
 */
#include "records/attendance_copy.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pyl {
namespace {

// Dossier 00042, section 01, then days 1 to 31.
const std::string kFiche = "0004201"
                           "PPXGRSP"
                           "PPPPPPP"
                           "PPPPPPP"
                           "PPPPPPP"
                           "PPP";

TEST(CopiePresence, composesTheSixtySixBytesAndReadsThemBack) {
    // 6 bytes of month, 4 of slot number, 38 of sheet and 18 of dates make 66. The slot is padded
    // on the left with spaces.
    CopiePresence c = composeCopiePresence("202603", 12, kFiche, "20260303-20260305-");
    ASSERT_EQ(c.texte, "202603"
                       "  12" +
                           kFiche + "20260303-20260305-");
    EXPECT_EQ(c.mois(), "202603");
    EXPECT_EQ(c.numeroFiche(), 12u);
    EXPECT_EQ(c.fiche(), kFiche);
    EXPECT_EQ(c.dossier(), 42);
    EXPECT_EQ(c.premierJour(), 3);
    EXPECT_EQ(c.dernierJour(), 5);
}

TEST(CopiePresence, refusesASlotNumberThatWouldReadBackAsAnother) {
    // The largest number that fills the four columns; 10000 would need a fifth.
    EXPECT_EQ(composeCopiePresence("202603", 9999, kFiche, "20260303-20260305-").texte.substr(6, 4),
              "9999");
    EXPECT_THROW(composeCopiePresence("202603", 10000, kFiche, "20260303-20260305-"),
                 std::out_of_range);
    EXPECT_THROW(composeCopiePresence("202603", 0, kFiche, "20260303-20260305-"),
                 std::out_of_range);
    // One character short of 38, so the sheet is refused.
    EXPECT_THROW(composeCopiePresence("202603", 1, kFiche.substr(1), "20260303-20260305-"),
                 std::invalid_argument);
}

TEST(CopiePresence, aFileHoldsOnlyItsWholeRecords) {
    std::string un = composeCopiePresence("202603", 1, kFiche, "20260303-20260305-").texte;
    std::string deux = composeCopiePresence("202604", 2, kFiche, "20260401-20260401-").texte;
    // The four bytes after the second record are a partial one and are dropped.
    auto copies = decouperCopiesPresence(un + deux + "2026");
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[1].texte, deux);
    EXPECT_TRUE(decouperCopiesPresence(un.substr(0, 65)).empty());
    EXPECT_TRUE(decouperCopiesPresence("").empty());
}

TEST(CopiePresence, fileOfTheCycleBesideTheData) {
    EXPECT_EQ(cheminCopiesPresence("D:\\VBDEM1", "512", "CMP"), "D:\\VBDEM1\\inout512.CMP");
}

} // namespace
} // namespace pyl
