/*
 * Checks the path-based file calls against real files in a temporary folder that stands for drive
 * D. Most tests lay down host files in one spelling, call the function with a drive path in
 * another, then look at the host folder to see which file was touched. Failures are compared by
 * their FileError number, which separates a missing file, a missing folder, a lock and a refused
 * access.
 */
#include "platform/files/file_system.h"

#include "platform/files/file_error.h"
#include "platform/files/windows_path.h"
#include "platform/text/windows1252.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

namespace fs = std::filesystem;
using Noms = std::vector<std::string>;

// Members are initialised in the order written: racine and lecteurs both use tmp, so tmp has to
// stay first.
class SystemeFichiers : public ::testing::Test {
  protected:
    test::DossierTemporaire tmp;
    fs::path racine = tmp.chemin() / "d/vbWPKQBT";
    test::LecteursTemporaires lecteurs{{'D', tmp.chemin() / "d"}};

    void SetUp() override { fs::create_directories(racine); }

    // Gives 0 when nothing is thrown. An exception other than FileError passes through and fails
    // the test.
    int erreur(auto&& instruction) {
        try {
            instruction();
        } catch (const FileError& e) {
            return e.numero();
        }
        return 0;
    }
};

TEST(Motif, starAndQuestionMarkIgnoreCase) {
    struct Cas {
        std::string_view nom, motif;
        bool attendu;
    } cas[] = {
        {"AD202001.CMP", "ad*.*", true},
        {"AD2020", "ad*.*", true}, // ".*" also matches no extension
        {"BASE", "ad*.*", false},
        {"AD202001.CMP", "AD2020??.cmp", true},
        {"AD20201.CMP", "AD2020??.cmp", false},
        {"regl_501.ZNK", "REGL_*.znk", true},
        {"ÉTÉ.TXT"_w, "été.*"_w, true},
        {"a.b.c", "*.c", true},
        {"abc", "*", true},
        {"abc", "a*c*", true},
        {"abc", "a*d", false},
    };
    for (auto [nom, motif, attendu] : cas)
        EXPECT_EQ(correspondMotif(nom, motif), attendu)
            << versUtf8(nom) << " ~ " << versUtf8(motif);
}

TEST_F(SystemeFichiers, listsThePlainFilesThatMatch) {
    for (auto nom : {"AD202001.CMP", "ad202002.cmp", "AD2020", "readme.txt"})
        test::ecrireOctets(racine / "base202" / nom, "x");
    fs::create_directories(racine / "base202/ADDOSSIER.D");
    // ADDOSSIER.D fits the pattern but is a folder, so it is left out. The vectors are compared
    // element by element, so the order of the result counts too.
    EXPECT_EQ(listerFichiers("D:\\VBWPKQBT\\BASE202", "ad*.*"),
              (Noms{"AD2020", "AD202001.CMP", "ad202002.cmp"}));
    EXPECT_EQ(listerFichiers("D:\\vbWPKQBT\\base202\\", "*.TXT"), Noms{"readme.txt"});
    EXPECT_EQ(listerFichiers("D:\\vbWPKQBT\\base203", "*.*"), Noms{}); // no such folder

    // A replace under way (or a killed one) is not a file of the folder.
    test::ecrireOctets(racine / "base202" / "~AD202001.CMP.a1B2c3", "x");
    EXPECT_EQ(listerFichiers("D:\\VBWPKQBT\\BASE202", "*"),
              (Noms{"AD2020", "AD202001.CMP", "ad202002.cmp", "readme.txt"}));
    // The length 15 keeps the final NUL in the string: 3 characters for the drive, 8 for the
    // folder name, a backslash, two dots and the NUL. Without it the string would stop at 14.
    EXPECT_THROW(listerFichiers(std::string("D:\\vbWPKQBT\\..\0", 15), "*"), FileError)
        << "a NUL would reach the folder above the drive's";
}

TEST_F(SystemeFichiers, textLinesEndAtCrLfOrLf) {
    struct Cas {
        std::string_view texte;
        Noms attendu;
    } cas[] = {
        {"un\r\ndeux\ntrois", {"un", "deux", "trois"}}, // no end on the last line
        {"un\r\n", {"un"}},
        {"\r\n\r\n", {"", ""}},
        {"a\rb\n", {"a\rb"}}, // a lone CR is no line end
        {"", {}},
    };
    // A line end closes a line and does not open another, which is why two CR LF pairs give two
    // empty lines and an empty text gives none.
    for (const auto& [texte, attendu] : cas) EXPECT_EQ(decouperLignes(texte), attendu);

    test::ecrireOctets(racine / "refactur.CMP", "1\r\n2\r\n");
    LineReader lecteur("D:\\vbWPKQBT\\REFACTUR.CMP");
    EXPECT_EQ(lecteur.lireLigne(), "1");
    EXPECT_EQ(lecteur.lireLigne(), "2");
    // The end is reported as soon as the last line is taken, so a caller can test it before each
    // read; one read too many is an error, not an empty line.
    EXPECT_TRUE(lecteur.finDeFichier());
    EXPECT_EQ(erreur([&] { lecteur.lireLigne(); }), ErreurFinDeFichier);
}

TEST_F(SystemeFichiers, wholeFileReadsAndAppends) {
    // An attendance month that does not exist is created empty by the read.
    EXPECT_EQ(erreur([] {
                  lireFichier("D:\\vbWPKQBT\\base202\\AD202003.CMP", Ouverture::CreerSiAbsent);
              }),
              ErreurCheminAbsent); // its folder is missing
    fs::create_directories(racine / "base202");
    // Now that the folder exists, the same call succeeds: CreerSiAbsent makes the file, not its
    // folder.
    EXPECT_EQ(lireFichier("D:\\vbWPKQBT\\base202\\AD202003.CMP", Ouverture::CreerSiAbsent), "");
    EXPECT_TRUE(fs::exists(racine / "base202/AD202003.CMP"));
    EXPECT_EQ(erreur([] { lireFichier("D:\\vbWPKQBT\\absent.CMP"); }), ErreurFichierAbsent);
    EXPECT_EQ(erreur([] { longueurFichier("D:\\vbWPKQBT\\absent.CMP"); }), ErreurFichierAbsent);

    ajouterAuFichier("D:\\vbWPKQBT\\tracelog2026", "Poste3  ");
    ajouterAuFichier("D:\\vbWPKQBT\\TRACELOG2026", "record");
    EXPECT_EQ(test::lireOctets(racine / "tracelog2026"), "Poste3  record");
    // 8 bytes from the first call, whose two trailing spaces are kept, and 6 from the second make
    // 14. Both spellings reached one file, with no line end added.
    EXPECT_EQ(longueurFichier("D:\\vbWPKQBT\\tracelog2026"), 14u);

    // The lock lasts as long as this object, and it refuses a read even from the same process.
    OpenFile autre("D:\\vbWPKQBT\\tracelog2026", Acces::LectureEcriture, Partage::Exclusif);
    EXPECT_EQ(erreur([] { lireFichier("D:\\vbWPKQBT\\tracelog2026"); }), ErreurVerrou);
}

TEST_F(SystemeFichiers, aHostFileIsReadWholeByItsHostPath) {
    // The NUL bytes and a size above 65536 would expose a read that stops at a NUL or after one 64
    // KiB block.
    std::string octets = "1    003\xC9t\xE9\r\n" + std::string(70000, '\0');
    test::ecrireOctets(racine / "ZZACCQBT.1", octets);
    EXPECT_EQ(lireFichierHote(racine / "ZZACCQBT.1"), octets);
    try {
        // The second argument is the name the error carries in place of the host path.
        lireFichierHote(racine / "absent", "C:\\basic\\absent");
        ADD_FAILURE() << "read a missing file";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurFichierAbsent);
        EXPECT_EQ(e.chemin(), "C:\\basic\\absent");
    }
    EXPECT_EQ(erreur([&] { lireFichierHote(racine); }), ErreurAcces); // a folder
}

TEST_F(SystemeFichiers, foldersAreCreatedUnderTheExistingOnesAsWritten) {
    EXPECT_TRUE(creerDossiers("D:\\VBWPKQBT\\dossier0\\r00"));
    EXPECT_TRUE(fs::is_directory(racine / "dossier0/r00"));
    EXPECT_FALSE(creerDossiers("D:\\vbwpkqbt\\DOSSIER0\\R00")); // already there: no error
    EXPECT_TRUE(existeDossier("D:\\vbWPKQBT\\Dossier0"));
    EXPECT_FALSE(existe("D:\\vbWPKQBT\\dossier1"));
    // No drive E is mapped, so there is nothing under which to create the folder.
    EXPECT_EQ(erreur([] { creerDossiers("E:\\vbWPKQBT"); }), ErreurCheminAbsent);
}

TEST_F(SystemeFichiers, copyDeleteAndRename) {
    test::ecrireOctets(racine / "tables/NEWTRANS.qbt", "table");
    test::ecrireOctets(racine / "tables/qertrans.QBT", "ancienne");
    // The target exists under another case: its content is replaced and its host spelling stays.
    // The check for a twin needs a host file system that tells case apart.
    copierFichier("D:\\vbWPKQBT\\tables\\newtrans.QBT", "D:\\vbWPKQBT\\tables\\QERTRANS.QBT");
    EXPECT_EQ(test::lireOctets(racine / "tables/qertrans.QBT"), "table");
    EXPECT_FALSE(fs::exists(racine / "tables/QERTRANS.QBT")); // no twin in another case

    renommerFichier("D:\\vbWPKQBT\\tables\\qertrans.qbt", "D:\\vbWPKQBT\\tables\\Copie.QBT");
    EXPECT_EQ(test::lireOctets(racine / "tables/Copie.QBT"), "table");
    // Ignoring case, the target name already finds the source itself, yet the rename must go
    // through and change the spelling.
    renommerFichier("D:\\vbWPKQBT\\tables\\Copie.QBT", "D:\\vbWPKQBT\\tables\\COPIE.QBT");
    EXPECT_TRUE(fs::exists(racine / "tables/COPIE.QBT")); // a change of case only

    supprimerFichier("D:\\vbWPKQBT\\TABLES\\copie.qbt");
    EXPECT_FALSE(existe("D:\\vbWPKQBT\\tables\\copie.qbt"));
    EXPECT_EQ(erreur([] { supprimerFichier("D:\\vbWPKQBT\\tables\\copie.qbt"); }),
              ErreurFichierAbsent);
}

} // namespace
} // namespace pyl
