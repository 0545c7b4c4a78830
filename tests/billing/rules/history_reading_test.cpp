#include "billing/rules/history_reading.h"

#include "billing/rules/three_months_fixture.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

// Dossiers 2, 5, 6, 7, 8 and 12 retained, as Phase I leaves them on the fixture.
DossiersRetenus retenusFixture() {
    DossiersRetenus retenus(test::kNombreDossiersFixture);
    for (std::int32_t d : {2, 5, 6, 7, 8, 12}) retenus.DossierRetenu[std::size_t(d)] = 1;
    return retenus;
}

std::vector<std::string> lire(OptionsHistorique options) {
    DossiersRetenus retenus = retenusFixture();
    std::vector<std::string> ActesDossier;
    LectureHistoriques lecture(retenus, std::move(options), ActesDossier);
    for (const auto& m : test::troisMois()) lecture.mois(m.annee, m.mois, m.fiches);
    return ActesDossier;
}

OptionsHistorique optionsFixture() {
    return {.DateLimite = test::kDateLimiteFixture,
            .SectionsChoisies = "",
            .SectionSansForfait = "",
            .NombreSections = test::kNombreSectionsFixture};
}

// Fields: section, yyyymmdd, 4 blanks, kind in 3, "T", day-before flag, marker, blank, slot in
// 4, 4 blanks.
// clang-format off
TEST(LectureHistoriques, everyBillableDayOfARetainedDossierBecomesOneRecord) {
    auto ActesDossier = lire(optionsFixture());
    ASSERT_EQ(ActesDossier.size(), 13u);

    // 5 then 6 of one slot: "1" then "2"; a March slot starts again at "1".
    EXPECT_EQ(ActesDossier[2], "01" "20230105" "    " "0  " "T" "1" " " " " "3   " "    "
                               "01" "20230106" "    " "0  " "T" "2" " " " " "3   " "    "
                               "01" "20230301" "    " "0  " "T" "1" " " " " "3   " "    ");
    // 5 then 7: "1" and "1".
    EXPECT_EQ(ActesDossier[5], "02" "20230205" "    " "0  " "T" "1" " " " " "1   " "    "
                               "02" "20230207" "    " "0  " "T" "1" " " " " "1   " "    ");
    // The 7th in another slot of the same dossier starts again at "1", after the 6th.
    EXPECT_EQ(ActesDossier[6], "01" "20230105" "    " "0  " "T" "1" " " " " "2   " "    "
                               "01" "20230106" "    " "0  " "T" "2" " " " " "2   " "    "
                               "02" "20230107" "    " "0  " "T" "1" " " " " "4   " "    ");
    // S and E keep their slot's section without row 15; their markers are "1" and "2".
    EXPECT_EQ(ActesDossier[7], "02" "20230210" "    " "0  " "T" "1" "1" " " "2   " "    "
                               "02" "20230211" "    " "0  " "T" "2" "2" " " "2   " "    "
                               "02" "20230212" "    " "0  " "T" "2" " " " " "2   " "    ");
    // Kinds of R, N, W, G and X; "p" is not billable, so the 6th does not follow a day.
    EXPECT_EQ(ActesDossier[8], "01" "20230201" "    " "-9 " "T" "1" " " " " "3   " "    "
                               "01" "20230202" "    " "-1 " "T" "2" " " " " "3   " "    "
                               "01" "20230203" "    " "-2 " "T" "2" " " " " "3   " "    "
                               "01" "20230204" "    " "0  " "T" "2" " " " " "3   " "    "
                               "01" "20230206" "    " "0  " "T" "1" " " " " "3   " "    ");
    // Day 31 of February is read like any day; the 16th of March is after the limit.
    EXPECT_EQ(ActesDossier[12], "03" "20230231" "    " "0  " "T" "1" " " " " "4   " "    "
                                "03" "20230315" "    " "0  " "T" "1" " " " " "2   " "    ");
    // Dossiers not retained get nothing, whatever their days.
    for (int d : {0, 1, 3, 4, 9, 10, 11}) EXPECT_EQ(ActesDossier[std::size_t(d)], "") << d;
    for (const auto& actes : ActesDossier) EXPECT_EQ(actes.size() % kLongueurActeHistorique, 0u);
}

TEST(LectureHistoriques, sectionWithoutDailyFeeTakesSAndEDays) {
    auto options = optionsFixture();
    options.SectionSansForfait = "03";
    auto ActesDossier = lire(options);
    EXPECT_EQ(ActesDossier[7], "03" "20230210" "    " "0  " "T" "1" "1" " " "2   " "    "
                               "03" "20230211" "    " "0  " "T" "2" "2" " " "2   " "    "
                               "02" "20230212" "    " "0  " "T" "2" " " " " "2   " "    ");
    EXPECT_EQ(ActesDossier[5].substr(0, 2), "02");
}

// clang-format on

TEST(LectureHistoriques, sectionSelectionKeepsTheSlotsOfTheChosenSections) {
    struct Cas {
        std::string_view SectionsChoisies;
        std::vector<std::size_t> nombreActes; // of dossiers 2, 5, 6, 7, 8, 12
    } cas[] = {
        {" 2", {0, 2, 1, 3, 0, 0}},   // section 1 slots give nothing; dossier 2 has no act
        {" 1 3", {3, 0, 2, 0, 5, 2}}, // section 07 and 00 slots are read as section 1
        {"", {3, 2, 3, 3, 5, 2}},
    };
    for (const auto& c : cas) {
        auto options = optionsFixture();
        options.SectionsChoisies = std::string(c.SectionsChoisies);
        // The S day of dossier 7 moves to section 03 but is selected by its slot's section 2.
        options.SectionSansForfait = "03";
        auto ActesDossier = lire(options);
        std::vector<std::size_t> nombres;
        for (std::size_t d : {2, 5, 6, 7, 8, 12})
            nombres.push_back(ActesDossier[d].size() / kLongueurActeHistorique);
        EXPECT_EQ(nombres, c.nombreActes) << "[" << c.SectionsChoisies << "]";
    }
}

TEST(LectureHistoriques, oneSectionCentreReadsEverySlotAsSectionOne) {
    auto options = optionsFixture();
    options.NombreSections = 1;
    auto ActesDossier = lire(options);
    EXPECT_EQ(ActesDossier[12].substr(0, 2), "01");
    EXPECT_EQ(ActesDossier[6].substr(2 * kLongueurActeHistorique, 2), "01");
}

} // namespace
} // namespace pyl
