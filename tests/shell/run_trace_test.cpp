/*
 * Checks the run trace, a yearly file holding an 8-character workstation header and then one
 * 64-character record per run, and the in-place text replacement. A launch mark is made first and
 * handed back at the end of the run, when the end time is read from the clock, so the tests move a
 * fixed clock between the two calls.
 */
#include <gtest/gtest.h>

#include "platform/files/clock.h"
#include "shell/run_trace.h"
#include "support/test_support.h"

using namespace pyl;
namespace fs = std::filesystem;

namespace {

struct HorlogeDeTest {
    HorlogeFixe horloge{{}};
    // The clock is registered by address, so the destructor must withdraw it before the member
    // goes away.
    HorlogeDeTest() { utiliseHorloge(&horloge); }
    ~HorlogeDeTest() { utiliseHorloge(nullptr); }
    void regle(int jour, int mois, int annee, int heure, int minute) {
        horloge.regle({{annee, mois, jour}, heure, minute, 0});
    }
};

} // namespace

TEST(TraceLancement, aRunAcrossTheNewYearGoesToTheNewYearsFileAfterItsHeader) {
    HorlogeDeTest h;
    test::DossierTemporaire programme;
    h.regle(31, 12, 2025, 23, 50);
    std::string marque = MarqueDebutLancement("pyl.exe");
    // The name is padded to 12 characters, then come day, month, year, hour and minute.
    EXPECT_EQ(marque, "pyl.exe     311220252350");
    // A longer name is cut at 12, which keeps the stamp at its fixed place.
    EXPECT_EQ(MarqueDebutLancement("facturation_pyl.exe").substr(0, 12), "facturation_");

    h.regle(1, 1, 2026, 0, 10);
    // The file is chosen by the year of the end, not by the one in the mark.
    EcritTraceLancement(programme.chemin(), "3", marque);
    h.regle(1, 1, 2026, 8, 5);
    EcritTraceLancement(programme.chemin(), "3", "pyl.exe     010120260801");

    // Fills the record: 12 for the name, 12 for each of the two stamps and 28 blanks make 64.
    std::string blancs(28, ' ');
    // The second run adds its record without repeating the header.
    EXPECT_EQ(test::lireOctets(programme.chemin() / "tracelog2026"),
              "Poste3  "
              "pyl.exe     311220252350010120260010" +
                  blancs + "pyl.exe     010120260801010120260805" + blancs);
    EXPECT_FALSE(fs::exists(programme.chemin() / "tracelog2025"));
}

TEST(TraceLancement, anEmptyFileGetsItsHeaderFirst) {
    HorlogeDeTest h;
    test::DossierTemporaire programme;
    // The file exists but holds nothing, so the header must depend on its size and not on its
    // presence.
    test::ecrireOctets(programme.chemin() / "tracelog2026", "");
    h.regle(2, 3, 2026, 9, 0);
    EcritTraceLancement(programme.chemin(), "1", "pyl.exe     020320260830");
    EXPECT_EQ(test::lireOctets(programme.chemin() / "tracelog2026"),
              "Poste1  pyl.exe     020320260830020320260900" + std::string(28, ' '));
}

TEST(RemplaceChaine, overwritesEachOccurrenceInPlaceAndNeverLoops) {
    struct Cas {
        // The expected text has the length of the input in each case, since characters are
        // overwritten and never inserted or removed.
        std::string_view texte, motif, remplacement, attendu;
    } cas[] = {
        {"1,250,75", ",", ".", "1.250.75"},
        {"abab", "ab", "x", "xbxb"}, // only the replacement's characters are written
        {"12,5", ",", ".;", "12.5"}, // nor more than the pattern's
        {"aaa", "a", "aa", "aaa"},   // re-creates the pattern: written once per place
        {"a,b", "", ".", "a,b"},     // an empty pattern finds nothing to replace
        {"a,b", ",", "", "a,b"},     // an empty replacement writes nothing
        {"123", ",", ".", "123"},
    };
    for (auto [texte, motif, remplacement, attendu] : cas)
        EXPECT_EQ(RemplaceChaine(texte, motif, remplacement), attendu) << texte << " " << motif;
}
