/*
 * Checks the lookup of a fund by its two numbers and the adding of a fund that the table lacks.
 * Rows count from 1, and both calls return 0 when there is no row to give. The table holds one
 * entry more than NombreCaisses, since position 0 is not a fund, and an addition must keep the two
 * in step.
 */
#include "billing/rules/unknown_fund.h"

#include "platform/text/windows1252.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

AdresseCaisse caisse(std::string regime, std::string numero, std::string nom) {
    AdresseCaisse c;
    c.champ[2] = std::move(regime);
    c.champ[3] = std::move(numero);
    c.champ[4] = std::move(nom);
    return c;
}

TablesCentre tablesAvec(std::vector<AdresseCaisse> caisses) {
    TablesCentre t;
    for (auto& c : caisses) t.TableCaisses.push_back(std::move(c));
    // Moving the elements out leaves the vector's length unchanged, so the count is still right
    // here.
    t.NombreCaisses = int(caisses.size());
    return t;
}

TEST(ChercheCaisse, regimeAndCaisseByValue) {
    // The stored texts differ in leading zeros: "02" and "012" must match 2 and 12.
    TablesCentre t = tablesAvec({caisse("1", "381", "CPAM"), caisse("02", "012", "MSA")});
    struct Cas {
        int regime, numero, attendue;
    } cas[] = {{1, 381, 1}, {2, 12, 2}, {1, 12, 0}, {2, 381, 0}, {0, 0, 0}};
    for (auto [regime, numero, attendue] : cas)
        EXPECT_EQ(chercheCaisse(t, regime, numero), attendue) << regime << "-" << numero;
}

TEST(AjoutCaisseInconnue, appendsTheFundWithQuestionMarksForNameAndAddress) {
    TablesCentre t = tablesAvec({caisse("1", "381", "CPAM")});
    AjoutCaisse ajout = AjoutCaisseInconnue(t, 2, 911);
    EXPECT_EQ(ajout.ligne, 2);
    EXPECT_EQ(ajout.message, "");
    ASSERT_EQ(t.NombreCaisses, 2);
    ASSERT_EQ(t.TableCaisses.size(), 3u);
    const std::array<std::string, 11> attendus = {"",  "", "2", "911", "?", "?",
                                                  "?", "", "",  "",    ""};
    EXPECT_EQ(t.TableCaisses[2].champ, attendus);
    // The new row must be found by the lookup, or the same fund would be added again for a later
    // dossier.
    EXPECT_EQ(chercheCaisse(t, 2, 911), 2);
    EXPECT_EQ(t.TableCaisses[1].champ[4], "CPAM");
}

TEST(AjoutCaisseInconnue, theFourHundredAndFirstFundIsRefused) {
    // One addition to 399 funds fills the last place, row 400; the next one meets the limit.
    TablesCentre t = tablesAvec(std::vector<AdresseCaisse>(399, caisse("1", "381", "CPAM")));
    EXPECT_EQ(AjoutCaisseInconnue(t, 1, 12).ligne, 400);
    EXPECT_EQ(t.NombreCaisses, 400);

    AjoutCaisse refus = AjoutCaisseInconnue(t, 2, 911);
    EXPECT_EQ(refus.ligne, 0);
    EXPECT_EQ(refus.message,
              std::string("Fichier des caisses complet (400 caisses) : Tiers payant 2 Caisse "
                          "911 non ajoutée, dossier non facturé"_w));
    // A refusal leaves the table as it was: 400 funds plus position 0 make 401 entries.
    EXPECT_EQ(t.NombreCaisses, 400);
    EXPECT_EQ(t.TableCaisses.size(), 401u);
    EXPECT_EQ(chercheCaisse(t, 2, 911), 0);
}

} // namespace
} // namespace pyl
