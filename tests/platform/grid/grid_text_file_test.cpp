/*
 * Checks the conversion between a grid and tab-separated text, both in memory and through files.
 * Loading replaces the grid's size, text and cell formats but keeps its title row count where
 * there are rows for it; saving writes every row at full width and ends it with CR LF. The file
 * tests work in a temporary folder and also cover replacement of an old file, names in another
 * case and the error numbers.
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include "platform/files/file_error.h"
#include "platform/grid/grid_text_file.h"
#include "platform/text/windows1252.h"
#include "support/test_support.h"

using namespace pyl;
using pyl::test::DossierTemporaire;
using pyl::test::ecrireOctets;
using pyl::test::lireOctets;

namespace {

// Gives 0 when the action raises nothing, so comparing with an expected number also fails if no
// error came. Exceptions other than FileError pass through to the test.
int numeroErreur(auto&& action) {
    try {
        action();
    } catch (const FileError& e) {
        return e.numero();
    }
    return 0;
}

// Bytes the process has taken from the heap (glibc), small blocks and mapped ones.
std::size_t tasEnUsage() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

} // namespace

TEST(GridTextFile, filesComeBackByteForByte) {
    struct Cas {
        const char* quoi;
        std::string octets;
    } cas[] = {
        {"a title row and accents", "Dossier\tDate acte\tTiers\tCaisse\tCycle\r\n"
                                    "00012\t01022024\t\t312\t530\r\n"
                                    "00145\t15032024\t01\t100\t530\r\n"},
        {"names with accents and undefined bytes",
         "Hélène\tFrançois\tÉtienne\r\n"_w + "\x81\x8D\t\x9D\t\x8F\x90\r\n"},
        {"an empty heading line, trailing empty cells and empty rows",
         "\t\t\t\t\r\n1\t2024\t0101\t3112\t123.45\r\n2\t\t\t\t\r\n\t\t\t\t\r\n\t\t\t\t\r\n"},
        {"a one-column member", "3\r\nDUPONT\r\n\r\nJean\r\n"},
    };
    DossierTemporaire dossier;
    // Within each sample the lines have equally many tabs and end in CR LF. That is needed for an
    // exact round trip, since a shorter line would be saved with its missing cells added.
    for (const auto& [quoi, octets] : cas) {
        auto fichier = dossier.chemin() / "nsignal2.QBT";
        ecrireOctets(fichier, octets);
        Grid g;
        g.setFixedRows(1);
        loadGridText(g, fichier.string());
        saveGridText(g, fichier.string());
        EXPECT_EQ(lireOctets(fichier), octets) << quoi;
    }
}

TEST(GridTextFile, readsLfAloneAndAMissingLastLineEnd) {
    Grid g;
    // The last line has no line end, yet it counts as a row, and saving gives it one.
    loadTabText(g, "530001\t01/03/2024\t1\t123.45\n530002\t02/03/2024\t2\t10");
    ASSERT_EQ(g.rows(), 2);
    ASSERT_EQ(g.cols(), 4);
    EXPECT_EQ(g.textMatrix(1, 3), "10");
    EXPECT_EQ(gridToTabText(g), "530001\t01/03/2024\t1\t123.45\r\n530002\t02/03/2024\t2\t10\r\n");
}

TEST(GridTextFile, loadingTakesItsSizeFromTheFile) {
    // The grid starts larger than the text and already holds a value and a colour, so anything
    // left over from before the load would show.
    Grid g(50, 8);
    g.setFixedRows(1);
    g.setTextMatrix(10, 7, "old");
    g.setCellBackColour({1, 0}, 0xFF);
    loadTabText(g, "Code\tLibelle\r\nA1\r\nB2\tdeux\tde plus\r\n");
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.cols(), 3) << "the longest line";
    EXPECT_EQ(g.fixedRows(), 1);
    EXPECT_EQ(g.textMatrix(1, 1), "") << "a short line leaves its last cells empty";
    EXPECT_EQ(g.cellBackColour(1, 0), g.backColour()) << "formats start afresh";
    EXPECT_EQ(g.row(), 1);

    // With no rows left there can be no title row either, so the fixed count drops from 1 to 0.
    loadTabText(g, "");
    EXPECT_EQ(g.rows(), 0) << "an empty file gives no rows";
    EXPECT_EQ(g.fixedRows(), 0);
}

// One wide line then thousands of empty ones used to give every line the widest line's cells.
TEST(GridTextFile, aWideLineDoesNotWidenTheOthersInMemory) {
    // The 4000 tabs make a first line of 4001 cells, and the 4000 line ends make 4000 rows in
    // total. Stored in full that would be about 16 million cells, so the 16 MiB bound below leaves
    // roughly one byte for each and can only hold if short rows stay short.
    std::string texte = std::string(4000, '\t') + std::string(4000, '\n');
    // Measured after the text is built, so that only the grid's own memory counts.
    std::size_t avant = tasEnUsage();
    Grid g;
    loadTabText(g, texte);
    EXPECT_LT(tasEnUsage() - avant, std::size_t(16) << 20) << "an 8 KB file stays small";
    ASSERT_EQ(g.rows(), 4000);
    ASSERT_EQ(g.cols(), 4001);
    EXPECT_EQ(g.textMatrix(3999, 4000), "");
    // Writing to the far end of a row that was loaded empty must work, and the cells before it
    // must still read as empty.
    g.setTextMatrix(3999, 4000, "fin");
    EXPECT_EQ(g.textMatrix(3999, 4000), "fin");
    EXPECT_EQ(g.textMatrix(3999, 3999), "");

    Grid petite;
    loadTabText(petite, "a\tb\tc\r\nd\r\n");
    EXPECT_EQ(gridToTabText(petite), "a\tb\tc\r\nd\t\t\r\n") << "short rows save full";
}

TEST(GridTextFile, savesWithOrWithoutTheTitleRows) {
    Grid g(0, 2);
    g.addItem("Date\tMontant");
    g.addItem("01/03/2024\t12.50");
    g.setFixedRows(1);
    EXPECT_EQ(gridToTabText(g, FixedRowsInFile::Written), "Date\tMontant\r\n01/03/2024\t12.50\r\n");
    EXPECT_EQ(gridToTabText(g, FixedRowsInFile::Left), "01/03/2024\t12.50\r\n");
    g.setRows(0);
    EXPECT_EQ(gridToTabText(g), "");
}

TEST(GridTextFile, replacesTheFileWholeAndLeavesNoTemporary) {
    DossierTemporaire dossier;
    auto fichier = dossier.chemin() / "FAC530-W.ABC";
    // The old content is longer than the new, so a save that wrote over it without cutting the
    // file would leave the second line behind.
    ecrireOctets(fichier, "530001\t01/03/2024\t1\t123.45\r\nold line that is longer\r\n");
    Grid g(0, 4);
    g.addItem("530001\t01/03/2024\t1\t123.45");
    saveGridText(g, fichier.string());
    EXPECT_EQ(lireOctets(fichier), "530001\t01/03/2024\t1\t123.45\r\n");
    int fichiers = 0;
    for ([[maybe_unused]] auto& f : std::filesystem::directory_iterator(dossier.chemin()))
        ++fichiers;
    EXPECT_EQ(fichiers, 1);
}

TEST(GridTextFile, findsTheFileWhateverTheCaseOfItsName) {
    // The suite's programs write "newadr.QBT" and this one reads "NEWADR.QBT".
    DossierTemporaire dossier;
    // The folder, the name and the extension all differ in case from the path loaded below, so on
    // a case-sensitive file system each part has to be matched.
    ecrireOctets(dossier.chemin() / "tables" / "newadr.QBT", "Code\tCaisse\r\n01\t312\r\n");
    Grid g;
    loadGridText(g, (dossier.chemin() / "TABLES" / "NEWADR.qbt").string());
    EXPECT_EQ(g.textMatrix(1, 1), "312");
}

TEST(GridTextFile, errorsCarryTheWindowsNumberAndThePath) {
    DossierTemporaire dossier;
    auto absent = dossier.chemin() / "refactur.ABC";
    Grid g;
    try {
        loadGridText(g, absent.string());
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurFichierAbsent);
        EXPECT_EQ(e.chemin(), absent.string());
    }
    // Here the folder is missing as well, which gives a different number from a missing file in an
    // existing folder. Saving reports it too instead of creating the folder.
    auto sansDossier = dossier.chemin() / "tables" / "newadr.QBT";
    EXPECT_EQ(numeroErreur([&] { loadGridText(g, sansDossier.string()); }), ErreurCheminAbsent);
    EXPECT_EQ(numeroErreur([&] { saveGridText(g, sansDossier.string()); }), ErreurCheminAbsent);
}
