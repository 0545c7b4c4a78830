#include "platform/files/windows_path.h"

#include "platform/files/file_error.h"
#include "platform/text/windows1252.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

namespace fs = std::filesystem;

// A drive D whose folders were written by other programs, in their own case.
class CheminsWindows : public ::testing::Test {
  protected:
    test::DossierTemporaire tmp;
    fs::path d = tmp.chemin() / "d";
    PathMap chemins;

    void SetUp() override {
        test::ecrireOctets(d / "vbWPKQBT/tables/SIGNAL2.QBT", "s");
        test::ecrireOctets(d / "vbWPKQBT/Base202/AD202001.CMP", "a");
        test::ecrireOctets(d / "Élèves/fiche.txt", "f"); // UTF-8 host name
        test::ecrireOctets(d / "\xC9T\xC9.txt", "e");    // a raw Windows-1252 host name
        test::ecrireOctets(d / "amb/Fiche.txt", "1");
        test::ecrireOctets(d / "amb/FICHE.TXT", "2");
        test::ecrireOctets(d / "dossier0/r05/ZDO00005.CMP", "z"); // one letter: two spellings
        test::ecrireOctets(d / "dossier0/R5X/a.txt", "x");
        chemins.definirLecteur('D', d);
    }

    int erreur(std::string_view chemin) {
        try {
            chemins.existant(chemin);
        } catch (const FileError& e) {
            EXPECT_EQ(e.chemin(), chemin);
            return e.numero();
        }
        return 0;
    }
};

TEST_F(CheminsWindows, everyComponentIsFoundInAnyCase) {
    struct Cas {
        std::string chemin;
        fs::path attendu;
    } cas[] = {
        {"D:\\vbWPKQBT\\tables\\signal2.qbt", d / "vbWPKQBT/tables/SIGNAL2.QBT"},
        {"d:/VBWPKQBT/TABLES/SIGNAL2.QBT", d / "vbWPKQBT/tables/SIGNAL2.QBT"}, // both separators
        {"D:\\VBWPKQBT\\base202\\ad202001.cmp", d / "vbWPKQBT/Base202/AD202001.CMP"},
        {"D:\\ÉLÈVES\\FICHE.TXT"_w, d / "Élèves/fiche.txt"}, // accented letters fold too
        {"D:\\été.txt"_w, d / "\xC9T\xC9.txt"},
        {"D:\\..\\..\\vbWPKQBT\\tables\\SIGNAL2.QBT", d / "vbWPKQBT/tables/SIGNAL2.QBT"},
        {"D:\\amb\\Fiche.txt", d / "amb/Fiche.txt"}, // the exact name is taken first
        {"D:\\DOSSIER0\\R05\\zdo00005.cmp", d / "dossier0/r05/ZDO00005.CMP"},
        {"D:\\dossier0\\r5x\\A.TXT", d / "dossier0/R5X/a.txt"},
    };
    for (const auto& [chemin, attendu] : cas)
        EXPECT_EQ(chemins.existant(chemin), attendu) << versUtf8(chemin);
}

TEST_F(CheminsWindows, errorsNameThePathAsGiven) {
    EXPECT_EQ(erreur("D:\\amb\\fiche.txt"), ErreurNomIncorrect);         // Fiche.txt and FICHE.TXT
    EXPECT_EQ(erreur("Q:\\vbWPKQBT\\guidefac.CMP"), ErreurCheminAbsent); // no drive Q
    EXPECT_EQ(erreur("D:\\vbWPKQBT\\tables\\absent.qbt"), ErreurFichierAbsent);
    EXPECT_EQ(erreur("D:\\vbWPKQBT\\absent\\code.qbt"), ErreurCheminAbsent);
    EXPECT_EQ(erreur("D:\\dossier0\\R06\\ZDO00006.CMP"), ErreurCheminAbsent);
    EXPECT_EQ(erreur(""), ErreurNomIncorrect);
}

// The host would read "..\0" as ".." and reach the folder above the drive's.
TEST_F(CheminsWindows, componentsHoldingAControlByteAreBadNames) {
    using namespace std::string_literals;
    for (std::string chemin : {"D:\\..\0"s, "D:\\..\0\\d"s, "D:\\vbWPKQBT\ttables"s,
                               "D:\\amb\\Fiche.txt\r"s, "\\\\serveur\\pa\x1Frt\\x"s, "relatif\n"s})
        EXPECT_EQ(erreur(chemin), ErreurNomIncorrect) << chemin;
    EXPECT_THROW(chemins.pourCreation("D:\\vbWPKQBT\\nouveau\0.txt"s), FileError);
}

TEST_F(CheminsWindows, newFilesKeepTheProgramsSpellingUnderExistingFolders) {
    EXPECT_EQ(chemins.pourCreation("D:\\VBWPKQBT\\TABLES\\NEWADR.QBT"),
              d / "vbWPKQBT/tables/NEWADR.QBT");
    // An existing file in another case is the one replaced, not a twin beside it.
    EXPECT_EQ(chemins.pourCreation("D:\\vbwpkqbt\\tables\\Signal2.qbt"),
              d / "vbWPKQBT/tables/SIGNAL2.QBT");
    EXPECT_THROW(chemins.pourCreation("D:\\vbWPKQBT\\factures\\FAC501-A.CMP"), FileError);
}

TEST_F(CheminsWindows, folderLieuSharesAndRelativePaths) {
    // A data root built from a folder Lieu is upper-cased whole, host part included.
    std::string racine = majuscules(nomDepuisHote(d.string())) + "\\VBWPKQBT";
    EXPECT_EQ(chemins.existant(racine + "\\TABLES\\SIGNAL2.QBT"),
              d / "vbWPKQBT/tables/SIGNAL2.QBT");

    chemins.definirPartage("\\\\serveur\\Partage", d / "vbWPKQBT");
    EXPECT_EQ(chemins.existant("\\\\SERVEUR\\PARTAGE\\tables\\signal2.qbt"),
              d / "vbWPKQBT/tables/SIGNAL2.QBT");
    EXPECT_EQ(erreur("\\\\autre\\partage\\tables"), ErreurCheminAbsent);

    chemins.definirDossierRelatif(d);
    EXPECT_EQ(chemins.existant("VBWPKQBT\\Tables"), d / "vbWPKQBT/tables");
}

} // namespace
} // namespace pyl
