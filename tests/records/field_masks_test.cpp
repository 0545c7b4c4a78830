#include "records/field_masks.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

// A masks record: page in cell 0, tag halves in cells 2 and 3, the rest as the suite fills it.
std::vector<std::string> rubrique(std::string page, std::string debut, std::string fin) {
    std::vector<std::string> cellules(16, "x");
    cellules[0] = std::move(page);
    cellules[2] = std::move(debut);
    cellules[3] = std::move(fin);
    cellules[15] = "libellé";
    return cellules;
}

TableLongueurs table(LignesTable lignes) {
    return {int(lignes.size()), 0, std::move(lignes)};
}

TEST(Masques, tagsRunTogetherInFileOrderPerPage) {
    auto m = construireMasques(table({
        rubrique("11", "NOM", "1"),
        rubrique("53", "NSS", "1"),
        rubrique("13", "CPT", "1"),
        rubrique("11", "PRE", "1"),
        rubrique("55", "ACT", "1"),
        rubrique("53", "DAT", "22"),
        rubrique("53", "CLE", "1"),
        rubrique("11", "ELM", "1"),
        rubrique("11", "DPC", "1"),
    }));
    EXPECT_EQ(m.Masque11, "NOM1  PRE1  ELM1  DPC1  ");
    EXPECT_EQ(m.Masque13, "CPT1  ");
    EXPECT_EQ(m.Masque55, "ACT1  ");
    // DAT22 from the file stays once, at its place; nothing is appended.
    EXPECT_EQ(m.Masque53, "NSS1  DAT22 CLE1  ");
}

TEST(Masques, missingFieldsAreAppended) {
    auto m = construireMasques(table({rubrique("11", "NOM", "1"), rubrique("53", "NSS", "1")}));
    EXPECT_EQ(m.Masque11, "NOM1  ELM1  DPC1  ");
    EXPECT_EQ(m.Masque53, "NSS1  DAT22 ");
    EXPECT_EQ(m.Masque13, "");

    // A DAT22 of another page does not count for page 53.
    m = construireMasques(table({rubrique("11", "DAT", "22")}));
    EXPECT_EQ(m.Masque53, "DAT22 ");
}

TEST(Masques, pagesOutsideTheMasksFeedNothing) {
    auto m = construireMasques(table({
        rubrique("00", "ZER", "0"),  // page below 1
        rubrique("99", "NEU", "F"),  // page above 98
        rubrique("35", "ARR", "T"),  // a page that feeds no mask
        rubrique("", "VID", "E"),    // no page reads 0
        rubrique("11 ", "NOM", "1"), // only the first two characters are the page
        rubrique("530", "NSS", "1"),
    }));
    EXPECT_EQ(m.Masque11, "NOM1  ELM1  DPC1  ");
    EXPECT_EQ(m.Masque53, "NSS1  DAT22 ");
    EXPECT_EQ(m.Masque13, "");
    EXPECT_EQ(m.Masque55, "");
}

TEST(Masques, eachHalfOfATagIsThreeCharacters) {
    auto m = construireMasques(table({
        rubrique("11", "AB", "C"),      // filled with blanks to 3
        rubrique("11", "NOMX", "1234"), // cut to 3
        rubrique("11", "", ""),
    }));
    EXPECT_EQ(m.Masque11, "AB C  NOM123      ELM1  DPC1  ");
}

TEST(Masques, aTagStandsForTheEntryOfItsSlot) {
    std::string masque = "NOM1  PRE1  DAT22 DAT2  ";
    struct Cas {
        std::string_view etiquette;
        int entree;
    } cas[] = {
        {"NOM1  ", 1}, {"PRE1", 2},   // padded to 6
        {"DAT2  ", 4},                // not the DAT22 slot
        {"DAT22 ", 3}, {"1  PRE", 0}, // a match across two slots is no tag
        {"ABSENT", 0},
    };
    for (auto [etiquette, entree] : cas)
        EXPECT_EQ(entreeMasque(masque, etiquette), entree) << etiquette;
}

} // namespace
} // namespace pyl
