/*
 * Checks the reader and writers of tables stored as text without separators, where counts come
 * first and each cell is preceded by its length. The form says how many counts there are and how
 * many cells make a row; the notation says how the writers pad the numbers. The reader accepts
 * both notations without being told which one it has. Content too short for its counts raises a
 * FileError that names the file, and the writers throw standard exceptions for tables whose counts
 * or lengths could not be read back.
 */
#include <gtest/gtest.h>

#include "platform/files/file_error.h"
#include "platform/text/windows1252.h"
#include "records/length_prefixed_table.h"
#include "support/test_support.h"

#include <stdexcept>

using namespace pyl;

namespace {

// Most tests read from a string, so this path is just the name that errors must carry; nothing is
// opened there.
const std::string kChemin = "C:\\basic\\ZZACCQBT.1";

LignesTable lire(std::string_view contenu, const FormeTable& forme) {
    return lireTableLongueurs(contenu, forme, kChemin).lignes;
}

} // namespace

// Counts take five characters and lengths three. In the left-aligned example, 2 and 1 announce two
// rows of one column, then 007 takes abcdefg and 002 takes hi.
TEST(TableLongueurs, readsCountsAndLengthsInBothNotations) {
    struct Cas {
        const char* montre;
        std::string contenu;
        // fixe(n) reads a single count and takes n cells a row. colonnes() reads rows, then
        // columns. colonnesPlusUne() reads the same two counts but expects a label before the
        // columns, so 2 columns make rows of 3 cells.
        FormeTable forme;
        LignesTable attendu;
    } cas[] = {
        {"empty file", "", FormeTable::colonnes(), {}},
        {"count of five blanks", "     ", FormeTable::fixe(1), {}},
        {"two blank counts", "          ", FormeTable::colonnes(), {}},
        {"left-aligned counts, zero-filled lengths",
         "2    1    007abcdefg002hi",
         FormeTable::colonnes(),
         {{"abcdefg"}, {"hi"}}},
        {"right-aligned counts, blank-filled lengths",
         "    2    1  7abcdefg  2hi",
         FormeTable::colonnes(),
         {{"abcdefg"}, {"hi"}}},
        {"leading zeros in a count", "00001003abc", FormeTable::fixe(1), {{"abc"}}},
        {"blanks around digits are skipped", " 0 1  0 1 003abc", FormeTable::colonnes(), {{"abc"}}},
        {"and between them: 1 2 reads 12", "1 2  0    ", FormeTable::colonnes(), LignesTable(12)},
        {"a count field without digits reads 0", "abcde003abc", FormeTable::fixe(1), {}},
        {"any other character ends the number", "1-2  003abc", FormeTable::fixe(1), {{"abc"}}},
        {"a length without digits is an empty cell",
         "1    2    "
         "   002hi",
         FormeTable::colonnes(),
         {{"", "hi"}}},
        {"editor row of empty cells",
         "1    3    000000000",
         FormeTable::colonnes(),
         {{"", "", ""}}},
        {"answer-file rows of empty cells",
         "    3  0  0  0",
         FormeTable::fixe(1),
         {{""}, {""}, {""}}},
        {"digits and dashes are cell text",
         "1    00212003-4-",
         FormeTable::fixe(2),
         {{"12", "-4-"}}},
        {"blanks and accents stand as stored",
         "1    009 Intitulé"_w,
         FormeTable::fixe(1),
         {{" Intitulé"_w}}},
        {"accented cells counted in bytes",
         "2    003été001X"_w,
         FormeTable::fixe(1),
         {{"été"_w}, {"X"}}},
        {"a line end after the last cell is ignored",
         "1    003abc\r\n",
         FormeTable::fixe(1),
         {{"abc"}}},
        {"so is a whole unannounced row", "1    003abc003def", FormeTable::fixe(1), {{"abc"}}},
        {"label then one cell per column",
         "2    2    001A002b1002c2001B002d1002d2",
         FormeTable::colonnesPlusUne(),
         {{"A", "b1", "c2"}, {"B", "d1", "d2"}}},
        {"rows announced with no cells", "2    0    ", FormeTable::colonnes(), {{}, {}}},
    };
    for (const auto& c : cas) {
        // The try sits inside the loop so that an unexpected error is reported under its case name
        // and the remaining cases still run.
        try {
            EXPECT_EQ(lire(c.contenu, c.forme), c.attendu) << c.montre;
        } catch (const FileError& e) {
            ADD_FAILURE() << c.montre << ": " << e.what();
        }
    }
}

// The 48 zeros are sixteen lengths of 000, which gives one row of sixteen empty cells.
TEST(TableLongueurs, keepsItsCounts) {
    auto table = lireTableLongueurs("1    16   " + std::string(16 * 3, '0'), FormeTable::colonnes(),
                                    kChemin);
    EXPECT_EQ(table.premierCompte, 1);
    EXPECT_EQ(table.secondCompte, 16);
    ASSERT_EQ(table.lignes.size(), 1u);
    EXPECT_EQ(table.lignes[0], std::vector<std::string>(16));
}

// A cell costs at least its three-character length, so a shortage can be known from the counts
// alone. The last case announces 99999 rows of 99999 columns with four characters left, and
// building those rows first would exhaust memory before the error.
TEST(TableLongueurs, contentShorterThanItsCountsIsInputPastEndNamingTheFile) {
    struct Cas {
        const char* montre;
        std::string contenu;
        FormeTable forme;
    } cas[] = {
        {"a row missing", "2    003abc", FormeTable::fixe(1)},
        {"a cell missing in its row", "1    3    000000", FormeTable::colonnes()},
        {"a length cut short", "1    00", FormeTable::fixe(1)},
        {"text shorter than its length", "1    005abc", FormeTable::fixe(1)},
        {"label missing its last column", "1    2    001A002b1", FormeTable::colonnesPlusUne()},
        {"counts far beyond the content, refused before building rows", "9999999999001a",
         FormeTable::colonnes()},
    };
    for (const auto& c : cas) {
        try {
            lire(c.contenu, c.forme);
            // The reader must throw; returning the rows it managed to read would hide a truncated
            // file.
            ADD_FAILURE() << c.montre << ": no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.numero(), ErreurFinDeFichier) << c.montre;
            EXPECT_EQ(e.chemin(), kChemin) << c.montre;
        }
    }
}

TEST(TableLongueurs, targetEditorNotation) {
    LignesTable lignes = {{"D", "WPK", "12", ""}, {"", "", "", "Intitulé"_w}};
    // Counts are left-aligned and lengths zero-filled, so 2 rows of 4 columns start with 2 and 4,
    // each padded to five characters. The accented cell counts 8 because its length is in
    // Windows-1252 bytes.
    EXPECT_EQ(ecrireTableLongueurs(lignes, FormeTable::colonnes(), NotationTable::EditeurCibles, 4),
              "2    4    001D003WPK00212000"
              "000000000008Intitulé"_w.str());
    // With no rows there is nothing to deduce the width from, so the column count has to come from
    // the last argument.
    EXPECT_EQ(ecrireTableLongueurs({}, FormeTable::colonnes(), NotationTable::EditeurCibles, 16),
              "0    16   ");
}

// Here counts and lengths are both right-aligned and filled with blanks. With a fixed form no
// column count is written, so the first cell's length follows the row count directly.
TEST(TableLongueurs, answerFileNotation) {
    LignesTable valeurs = {{"LPT1"}, {""}, {"PORTRAIT"}, {"Février"_w}};
    EXPECT_EQ(ecrireTableLongueurs(valeurs, FormeTable::fixe(1), NotationTable::FichierReponses),
              "    4  4LPT1  0  8PORTRAIT  7Février"_w.str());
}

// The cells are chosen for what could get lost on the way: 999 bytes is the longest length three
// digits can hold, outer blanks must not be trimmed, and empty cells must keep their place in the
// row.
TEST(TableLongueurs, whatEitherWriterWritesReadsBack) {
    LignesTable lignes = {{"D", "Centre de démonstration"_w, std::string(999, 'x')},
                          {"", "", "-"},
                          {"12", "  blancs  ", "é"_w}};
    for (auto notation : {NotationTable::EditeurCibles, NotationTable::FichierReponses}) {
        auto texte = ecrireTableLongueurs(lignes, FormeTable::colonnes(), notation, 3);
        EXPECT_EQ(lire(texte, FormeTable::colonnes()), lignes);
        texte = ecrireTableLongueurs(lignes, FormeTable::fixe(3), notation);
        EXPECT_EQ(lire(texte, FormeTable::fixe(3)), lignes);
    }
}

TEST(TableLongueurs, writersRefuseWhatWouldReadBackWrong) {
    // A 1000-byte cell would keep only "000" as its length and shift every later cell.
    LignesTable tropLongue = {{std::string(1000, 'x'), "suite"}};
    EXPECT_THROW(
        ecrireTableLongueurs(tropLongue, FormeTable::fixe(2), NotationTable::EditeurCibles),
        std::length_error);
    EXPECT_THROW(
        ecrireTableLongueurs(tropLongue, FormeTable::fixe(2), NotationTable::FichierReponses),
        std::length_error);
    // 999 is counted in bytes: accented letters take one each.
    LignesTable accents = {{std::string(998, 'x') + std::string("é"_w)}};
    // The cell is 998 letters plus one accented letter, exactly 999 bytes in Windows-1252, so it
    // must still be accepted.
    EXPECT_EQ(lire(ecrireTableLongueurs(accents, FormeTable::fixe(1), NotationTable::EditeurCibles),
                   FormeTable::fixe(1)),
              accents);

    // One column count covers the whole table, so a row of one cell among rows of two would make
    // the reader take its missing cell from what follows.
    LignesTable inegales = {{"a", "b"}, {"c"}};
    EXPECT_THROW(
        ecrireTableLongueurs(inegales, FormeTable::colonnes(), NotationTable::EditeurCibles, 2),
        std::invalid_argument);
    // 100000 needs six digits and a count field has five. The single row does not match that width
    // either, so length_error shows that the size of the count is checked before the rows.
    EXPECT_THROW(
        ecrireTableLongueurs({{"a"}}, FormeTable::colonnes(), NotationTable::EditeurCibles, 100000),
        std::length_error);
}

// The file is opened by its host path, but errors carry the third argument, so a message can show
// the Windows path instead.
TEST(TableLongueurs, readsAFileGivenItsHostPath) {
    test::DossierTemporaire dossier;
    auto fichier = dossier.chemin() / "ZZACCQBT.1";
    test::ecrireOctets(fichier, "1    2    001D003WPK");
    EXPECT_EQ(lireFichierTableLongueurs(fichier, FormeTable::colonnes(), kChemin).lignes,
              (LignesTable{{"D", "WPK"}}));

    test::ecrireOctets(fichier, "1    2    001D");
    try {
        lireFichierTableLongueurs(fichier, FormeTable::colonnes(), kChemin);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurFinDeFichier);
        EXPECT_EQ(e.chemin(), kChemin);
    }
    try {
        // Without a third argument, the error names the host path itself.
        lireFichierTableLongueurs(dossier.chemin() / "absent", FormeTable::fixe(1));
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurFichierAbsent);
        EXPECT_EQ(e.chemin(), (dossier.chemin() / "absent").string());
    }
    // A folder in place of the file is an access error, not an escape from the error handlers.
    std::filesystem::create_directory(dossier.chemin() / "tables");
    try {
        lireFichierTableLongueurs(dossier.chemin() / "tables", FormeTable::fixe(1), kChemin);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurAcces);
        EXPECT_EQ(e.chemin(), kChemin);
    }
}
