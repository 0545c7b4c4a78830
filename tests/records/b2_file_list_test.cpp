/*
 * Checks that the B2 file list is cut into fixed-length entries whose destination, file and row
 * come from fixed columns, without the padding blanks.
 */
#include "records/b2_file_list.h"

#include <gtest/gtest.h>

using namespace pyl;

namespace {

// Destination at 1-5, the file at 9-38, the row at 63-64.
std::string entree(std::string destination, std::string fichier, std::string rang) {
    // Each value overwrites as many blanks as it has characters, so the entry keeps its length;
    // offsets 0, 8 and 62 are columns 1, 9 and 63.
    std::string e(kLongueurEntreeFichierB2, ' ');
    e.replace(0, destination.size(), destination);
    e.replace(8, fichier.size(), fichier);
    e.replace(62, rang.size(), rang);
    return e;
}

} // namespace

TEST(ListeFichiersB2, eachWholeEntryGivesItsDestinationFileAndRow) {
    std::string contenu = entree("75001", "EMETTEUR\\WPK\\B2-001.CMP", "1") +
                          entree("  931", std::string(30, 'x'), "12") + "AB";
    auto entrees = entreesFichiersB2(contenu);
    ASSERT_EQ(entrees.size(), 2u); // the 2 characters left over are ignored
    EXPECT_EQ(entrees[0], (EntreeFichierB2{"75001", "EMETTEUR\\WPK\\B2-001.CMP", "1"}));
    EXPECT_EQ(entrees[1], (EntreeFichierB2{"931", std::string(30, 'x'), "12"}));
    // 63 characters stop short of column 64, so there is no whole entry.
    EXPECT_TRUE(entreesFichiersB2(std::string(63, ' ')).empty());
}
