/*
 * Checks the answer file: its text form, writing and reading it back, and taking over an older
 * copy. The fixture maps drive C: to a temporary folder, so the Windows path given to the code and
 * the fs::path the tests inspect lead to the same file.
 */
#include "shell/answer_file.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/files/open_file.h"
#include "platform/files/windows_path.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

namespace pyl {
namespace {

namespace fs = std::filesystem;

class FichierReponses : public ::testing::Test {
  protected:
    // Declared first because basic, fichier and lecteurs are built from it; it is also destroyed
    // last, after the drive mapping.
    test::DossierTemporaire tmp;
    fs::path basic = tmp.chemin() / "c/basic";
    fs::path fichier = basic / "file95-4.CMP";
    const std::string chemin = cheminFichierReponses("C:\\basic\\", "file95-4", "CMP");
    test::LecteursTemporaires lecteurs{{'C', tmp.chemin() / "c"}};

    void SetUp() override { fs::create_directories(basic); }
};

TEST_F(FichierReponses, valuesAreCountedInFiveAndEachLengthRightAlignedInThree) {
    std::string longue(120, 'x');
    // The count 7 comes first, then length 1 and 2, length 7 and LASER 1, and so on. The second
    // and third values come out in capitals, while the fifth and sixth keep their case.
    EXPECT_EQ(contenuFichierReponses({"2", "laser 1", "h", "9", longue, "abcde", ""}),
              "    7  12  7LASER 1  1H  19120" + longue + "  5abcde  0");
    EXPECT_EQ(contenuFichierReponses({}), "    0");
    // A length of 1000 needs four digits and the field has three.
    EXPECT_THROW(contenuFichierReponses({"1", std::string(1000, 'y')}), std::length_error);
}

TEST_F(FichierReponses, whatIsWrittenReadsBackAndAMissingEmptyOrCutFileHoldsNothing) {
    EXPECT_EQ(chemin, "C:\\basic\\file95-4.CMP");
    EXPECT_TRUE(lireFichierReponses(chemin).empty());
    EXPECT_FALSE(fs::exists(fichier)); // reading creates nothing

    ecrireFichierReponses(chemin, {"1", "imp", "v", " 9 ", ""});
    EXPECT_EQ(test::lireOctets(fichier), "    5  11  3IMP  1V  3 9   0");
    EXPECT_EQ(lireFichierReponses(chemin), (std::vector<std::string>{"1", "IMP", "V", " 9 ", ""}));

    // The second text announces three values but stops inside one of length 5; the third announces
    // two and holds one. The complete first value is dropped as well.
    for (std::string cut : {"", "    3  11  5AB", "    2  11"}) {
        test::ecrireOctets(fichier, cut);
        EXPECT_TRUE(lireFichierReponses(chemin).empty()) << cut;
    }
}

TEST_F(FichierReponses, anOldFileBesideTheProgramMovesIntoBasicUnlessBasicHasOne) {
    fs::path programme = tmp.chemin() / "prog";
    fs::create_directories(programme);
    test::ecrireOctets(programme / "file95-4.CMP", "    1  12");
    EXPECT_TRUE(reprendreAncienFichierReponses(programme / "file95-4.CMP", chemin));
    EXPECT_EQ(test::lireOctets(fichier), "    1  12");
    EXPECT_FALSE(fs::exists(programme / "file95-4.CMP"));

    // Both files exist now: the call returns false and basic keeps its value 2, not 3.
    test::ecrireOctets(programme / "file95-4.CMP", "    1  13");
    EXPECT_FALSE(reprendreAncienFichierReponses(programme / "file95-4.CMP", chemin));
    EXPECT_EQ(test::lireOctets(fichier), "    1  12");
}

} // namespace
} // namespace pyl
