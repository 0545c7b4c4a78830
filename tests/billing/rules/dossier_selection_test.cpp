#include "billing/rules/dossier_selection.h"

#include "billing/rules/three_months_fixture.h"
#include "platform/text/windows1252.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

using Liste = std::vector<std::string>;

// Phase I over the three months; returns the dossiers in the order they were retained.
std::vector<std::int32_t> phaseI(DossiersRetenus& retenus, BornesDossiers bornes,
                                 std::int32_t DateLimite = test::kDateLimiteFixture) {
    std::vector<std::int32_t> lus;
    SelectionPhaseI selection(retenus, bornes, DateLimite,
                              [&](std::int32_t d) { lus.push_back(d); });
    for (const auto& m : test::troisMois()) selection.mois(m.annee, m.mois, m.fiches);
    selection.terminer();
    return lus;
}

TEST(SelectionPhaseI, retainsDossiersWithABillableDayInRangeAndBeforeTheLimit) {
    // DossierFin answered 15 is bounded by the 12 dossiers; dossier 13's slot is passed over.
    TableReponses reponses{};
    reponses[7][2] = "2";
    reponses[8][2] = "15";
    BornesDossiers bornes = lireBornesDossiers(reponses, test::kNombreDossiersFixture);
    ASSERT_EQ(bornes.DossierFin, 12);

    DossiersRetenus retenus(test::kNombreDossiersFixture);
    auto lus = phaseI(retenus, bornes);

    // 1 is below the range, 3 has only billed days, 4 only a day after the limit, 9 and 10
    // nothing billable ("p" is not "P"). One read per dossier, in reading order.
    EXPECT_EQ(lus, (std::vector<std::int32_t>{6, 2, 5, 7, 8, 12}));
    EXPECT_EQ(retenus.ListeDossiers, (Liste{"00002", "00005", "00006", "00007", "00008", "00012"}));
    EXPECT_EQ(retenus.NombreDossiersRetenus(), 6);
    for (std::int32_t d : {1, 3, 4, 9, 10, 11}) EXPECT_FALSE(retenus.estRetenu(d)) << d;
}

TEST(SelectionPhaseI, boundsAndDateLimitNarrowTheSelection) {
    struct Cas {
        BornesDossiers bornes;
        std::int32_t DateLimite;
        Liste attendu;
    } cas[] = {
        {{2, 6}, test::kDateLimiteFixture, {"00002", "00005", "00006"}},
        {{7, 7}, test::kDateLimiteFixture, {"00007"}},
        // Day 20 of March counts once the limit allows it.
        {{4, 4}, 99999999, {"00004"}},
        // The limit is a day: the 5th of January retains, the 4th does not.
        {{1, 12}, 20230105, {"00001", "00002", "00006"}},
        {{1, 12}, 20230104, {"00001"}},
        {{1, 12}, 20221231, {}},
    };
    for (const auto& c : cas) {
        DossiersRetenus retenus(test::kNombreDossiersFixture);
        phaseI(retenus, c.bornes, c.DateLimite);
        EXPECT_EQ(retenus.ListeDossiers, c.attendu)
            << c.bornes.DossierDebut << ".." << c.bornes.DossierFin << " " << c.DateLimite;
    }
}

TEST(SelectionPhaseI, noDossierCountRetainsNothing) {
    DossiersRetenus retenus(0);
    auto lus = phaseI(retenus, {1, 0});
    EXPECT_TRUE(lus.empty());
    EXPECT_TRUE(retenus.ListeDossiers.empty());
}

TEST(DossiersRetenus, listNumbersAreFiveDigits) {
    EXPECT_EQ(numeroDossierListe(7), "00007");
    EXPECT_EQ(numeroDossierListe(12345), "12345");
    EXPECT_EQ(numeroDossierListe(123456), "23456");
}

TEST(Refacturations, rowsAfterPhaseIAddKeysAndNewDossiers) {
    DossiersRetenus retenus(test::kNombreDossiersFixture);
    BornesDossiers bornes{2, 12};
    phaseI(retenus, bornes);

    std::vector<std::vector<std::string>> lignes = {
        {"00011", "05032023", "", "", "501"},     // 1: taken, dossier 11 added
        {"00002", "06012023", "  ", "", "501"},   // 2: already retained: key, no entry
        {"00012", "07012023", "1", "381", "501"}, // 3: a tiers-payant: ignored entirely
        {"00001", "08012023", "", "", "501"},     // 4: below DossierDebut
        {"00015", "09012023", "", "", "501"},     // 5: no such dossier
        {"00011", "10012023"},                    // 6: short row, 11 already added
    };
    Refacturations r = lireRefacturations(lignes, bornes, retenus);

    EXPECT_EQ(r.texteFacR, "11    05-03-2023"
                           "2     06-01-2023"
                           "11    10-01-2023");
    EXPECT_EQ(retenus.ListeDossiers,
              (Liste{"00002", "00005", "00006", "00007", "00008", "00012", "00011"}));
    EXPECT_FALSE(retenus.estRetenu(1));
    ASSERT_EQ(r.ignorees.size(), 1u);
    EXPECT_EQ(r.ignorees[0].ligne, 5u);
    EXPECT_EQ(r.ignorees[0].dossier, 15);
    EXPECT_EQ(r.ignorees[0].message,
              std::string("Refacturation : dossier 15 inconnu, ligne ignorée"_w));
}

TEST(Refacturations, noRowGivesAnEmptyFile) {
    DossiersRetenus retenus(3);
    Refacturations r = lireRefacturations({}, {1, 3}, retenus);
    EXPECT_EQ(r.texteFacR, "");
    EXPECT_TRUE(retenus.ListeDossiers.empty());
}

TEST(Refacturations, keyRecordsAreSixteenCharacters) {
    struct Cas {
        std::int32_t dossier;
        std::string_view date;
        std::string_view attendu;
    } cas[] = {
        {11, "05032023", "11    05-03-2023"},
        {12345, "31122022", "12345 31-12-2022"},
        {7, "0503202", "7     05-03-202 "}, // a short date keeps the record's width
        {7, "", "7       -  -    "},
    };
    for (auto [dossier, date, attendu] : cas)
        EXPECT_EQ(composeCleRefacturation(dossier, date), attendu) << date;
}

} // namespace
} // namespace pyl
