/*
 * Checks how the destination table is loaded from the centre's tables folder, and when loading is
 * refused. The grid file qertrans is used when it has content, and NEWTRANS is read when the grid
 * file is missing or empty. Fields holding lists of numbers are cut into fixed-width codes on the
 * way in. The fixture writes a centre on disk and maps drive D: to it, so the loader works on
 * Windows paths while the tests inspect the same files through host paths.
 */
#include <gtest/gtest.h>

#include "centre/centre_builder.h"
#include "centre/centre_teletrans.h"
#include "platform/files/file_error.h"
#include "platform/files/open_file.h"
#include "platform/files/windows_path.h"
#include "platform/text/windows1252.h"
#include "records/destination_table.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

using namespace pyl;
namespace fs = std::filesystem;

namespace {

// The order of the members matters: the centre is built from the temporary folder and the drive
// mapping from the centre, and C++ initialises members in declaration order and destroys them in
// reverse.
struct CentreTeletrans : ::testing::Test {
    test::DossierTemporaire dossier;
    test::Centre centre{dossier.chemin()};
    ContexteConnexion connexion{
        .CheminDonnees = "D:\\VBWPKQBT", .ExtensionCible = "CMP", .ExtensionTables = "QBT"};

    test::LecteursTemporaires lecteurs{{'D', centre.dossierLecteur('D')}};

    CentreTeletrans() { centre.cible(test::kCentreNord).ecrire(); }
    fs::path tables() const { return centre.racineDonnees(0) / "tables"; }
};

} // namespace

// A code keeps the last digits that fit and is filled with blanks on the left. With width 2,
// 1,2,10 becomes blank-1, blank-2 and 10 run together, and 120 becomes 20.
TEST(ListeCodes, cutsAFieldIntoFixedWidthCodes) {
    struct Cas {
        std::string_view champ;
        std::size_t largeur;
        std::string attendu;
    } cas[] = {
        {"1,2,10", 2, " 1 210"},  // three codes
        {"381;911", 3, "381911"}, // any separator ends a number
        {"1,,2", 2, " 1   2"},    // two separators leave an empty code
        {"", 2, "  "},            // an empty field is one empty code
        {"", 3, "   "},
        {"120", 2, "20"},     // the last digits of a long number
        {"1, 2", 2, " 1 2"},  // blanks are skipped
        {"1\t2", 2, "12"},    // so are control characters
        {"1é2"_w, 2, " 1 2"}, // an accented byte ends a number like any other character
    };
    for (const auto& [champ, largeur, attendu] : cas)
        EXPECT_EQ(listeCodes(champ, largeur), attendu) << champ;
    // The way back cuts by width and keeps the padding, so the codes come out as blank-1 and
    // blank-2, not 1 and 2.
    EXPECT_EQ(codesDeListe(" 1 210", 2), (std::vector<std::string>{" 1", " 2", "10"}));
}

// The establishment cell decides whether a row stays. Row 750000002 has an emitter but no
// establishment, so it goes along with the blank row, and four file rows leave two in the table.
TEST_F(CentreTeletrans, gridFileRowsWithoutEstablishmentAreRemovedAndTheFileRewritten) {
    test::ecrireGrilleTeletransBrute(centre, 0,
                                     "T0\tT1\tT2\tT3\tT4\tT5\r\n"
                                     "750000001\tCMP\t\t1,2,10\t1\t381;911\r\n"
                                     "750000002\t\t3\t4\t2\t751\r\n"
                                     "750000003\t cmp \t1,2\t\t2\t\n" // LF alone
                                     "\t\t\t\t\t\r\n");

    ChargementTeletrans c = lireTableTeletrans(connexion);
    ASSERT_EQ(c.refus, RefusTeletrans::Aucun);
    const TableTeletrans& t = c.table;
    ASSERT_EQ(t.NombreTeletrans(), 2);
    EXPECT_EQ(t(1, 0), "750000001");
    EXPECT_EQ(t(1, 1), "CMP");
    EXPECT_EQ(t(1, 2), "");       // no sections stays empty
    EXPECT_EQ(t(1, 3), " 1 210"); // régimes
    EXPECT_EQ(t(1, 5), "381911"); // funds
    EXPECT_EQ(t(1, 20), "  ");    // no destination type: one empty code
    EXPECT_EQ(t(2, 1), " cmp ");  // grid values are used as they stand
    EXPECT_EQ(t(2, 2), " 1 2");
    EXPECT_EQ(t(2, 3), "  ");
    EXPECT_EQ(t(2, 5), "   ");
    // Rows count from 1 and columns from 0, so with two rows the first index out of range is 3.
    EXPECT_THROW(t(3, 0), std::out_of_range);

    // The rewrite keeps the cells as they were typed, such as 1,2,10, and not the codes cut from
    // them in memory. The row that ended in LF alone comes back with CRLF.
    EXPECT_EQ(test::lireOctets(tables() / "qertrans.QBT"),
              "T0\tT1\tT2\tT3\tT4\tT5\r\n"
              "750000001\tCMP\t\t1,2,10\t1\t381;911\r\n"
              "750000003\t cmp \t1,2\t\t2\t\r\n");
}

// The row that stays here has an establishment but no emitter, which shows that the emitter plays
// no part in the removal.
TEST_F(CentreTeletrans, gridFileRewriteRefusedByAnotherHolderLeavesTheRowsOutInMemory) {
    std::string octets = "T0\tT1\r\n"
                         "\tCMP\r\n"
                         "750000002\t\r\n";
    test::ecrireGrilleTeletransBrute(centre, 0, octets);
    // This holder lets others read but not write, so the load succeeds while the rewrite cannot.
    // The refused rewrite is not reported as a refusal, and the file keeps its bytes.
    OpenFile lecteur("D:\\VBWPKQBT\\tables\\qertrans.QBT", Acces::Lecture,
                     Partage::LecturePartagee);

    ChargementTeletrans c = lireTableTeletrans(connexion);
    ASSERT_EQ(c.refus, RefusTeletrans::Aucun);
    ASSERT_EQ(c.table.NombreTeletrans(), 1);
    EXPECT_EQ(c.table(1, 1), "CMP");
    EXPECT_EQ(test::lireOctets(tables() / "qertrans.QBT"), octets);
}

// A title without rows counts as a table that exists, so the load is accepted with 0 rows, unlike
// the TableVide refusal given when there is no table.
TEST_F(CentreTeletrans, gridFileWithItsTitleOnlyIsAnEmptyTable) {
    test::ecrireGrilleTeletrans(centre, 0, {});
    ChargementTeletrans c = lireTableTeletrans(connexion);
    EXPECT_EQ(c.refus, RefusTeletrans::Aucun);
    EXPECT_EQ(c.table.NombreTeletrans(), 0);
    EXPECT_EQ(test::lireOctets(tables() / "qertrans.QBT"), test::titreGrilleTeletrans());
}

// Values from this file are normalised, unlike grid values: the establishment typed as blank-cmp
// is read as CMP here, whereas the grid test keeps its blanks and lower case.
TEST_F(CentreTeletrans, newtransValuesAreTrimmedAndUpperCased) {
    test::ecrireGrilleTeletransBrute(centre, 0, ""); // an empty grid file is passed over
    test::ecrireNewtrans(centre, 0,
                         {{.emetteur = " 750000001 ",
                           .etablissement = " cmp",
                           .sections = "1, 2",
                           .regimes = "",
                           .nature = "1 ",
                           .caisses = "381;911",
                           .nom = " Crèche du parc "_w,
                           .typeDestination = "1"},
                          {.etablissement = "cmp", .nature = "7"}});

    ChargementTeletrans c = lireTableTeletrans(connexion);
    ASSERT_EQ(c.refus, RefusTeletrans::Aucun);
    const TableTeletrans& t = c.table;
    ASSERT_EQ(t.NombreTeletrans(), 2);
    EXPECT_EQ(t(1, 0), "750000001");
    EXPECT_EQ(t(1, 1), "CMP");
    EXPECT_EQ(t(1, 2), " 1 2");
    EXPECT_EQ(t(1, 3), "  ");
    EXPECT_EQ(t(1, 4), "1");
    EXPECT_EQ(t(1, 5), "381911");
    // Upper-casing covers the accented Windows-1252 letters too, so è becomes È.
    EXPECT_EQ(t(1, 14), "CRÈCHE DU PARC"_w.str());
    EXPECT_EQ(t(1, 20), " 1");
    EXPECT_EQ(t(1, 30), ""); // past the file's 28 columns
    EXPECT_EQ(t(2, 4), "7"); // no emitter: the kind is not checked
}

// Loading has a side effect here: it leaves an empty NEWTRANS.qbt behind. The second load must
// therefore refuse on the file's content, because its existence no longer tells anything.
TEST_F(CentreTeletrans, noTableAtAllIsRefusedAndNewtransCreated) {
    EXPECT_EQ(lireTableTeletrans(connexion).refus, RefusTeletrans::TableVide);
    EXPECT_TRUE(fs::exists(tables() / "NEWTRANS.qbt"));
    EXPECT_EQ(fs::file_size(tables() / "NEWTRANS.qbt"), 0u);
    // The file is still empty at the next start.
    EXPECT_EQ(lireTableTeletrans(connexion).refus, RefusTeletrans::TableVide);
}

// Ten bytes announcing 99,999 rows of no columns once built 31 empty fields for each.
TEST_F(CentreTeletrans, newtransAnnouncingMoreRowsThanTheTableHoldsIsRefusedAtTheCount) {
    // The content is two five-character counts, 99999 rows and 0 columns. With no cells announced
    // the file is not too short for its counts, so only a limit on the row count can stop it.
    test::ecrireOctets(tables() / "NEWTRANS.qbt", "99999    0");
    ChargementTeletrans c = lireTableTeletrans(connexion);
    EXPECT_EQ(c.refus, RefusTeletrans::TropDeLignes);
    EXPECT_EQ(c.chemin, "D:\\VBWPKQBT\\tables\\NEWTRANS.qbt");
    EXPECT_EQ(c.table.NombreTeletrans(), 0);

    // The same layout with 99 rows sits exactly on the limit and is accepted, which pins the
    // boundary from the other side.
    test::ecrireOctets(tables() / "NEWTRANS.qbt", "99   0    ");
    c = lireTableTeletrans(connexion);
    EXPECT_EQ(c.refus, RefusTeletrans::Aucun) << "99 rows is what the table holds";
    EXPECT_EQ(c.table.NombreTeletrans(), 99);
}

// The kind is checked only when the emitter holds something other than blanks. A kind of blank-1
// is refused because grid values are not trimmed before the comparison.
TEST_F(CentreTeletrans, anEmitterRowNeedsKindOneOrTwo) {
    struct Cas {
        const char* montre;
        std::string emetteur, nature;
        RefusTeletrans attendu;
    } cas[] = {
        {"CMPP", "750000001", "1", RefusTeletrans::Aucun},
        {"other kind", "750000001", "2", RefusTeletrans::Aucun},
        {"kind 3", "750000001", "3", RefusTeletrans::NatureInvalide},
        {"no kind", "750000001", "", RefusTeletrans::NatureInvalide},
        {"kind with a blank, grid value unchanged", "750000001", " 1",
         RefusTeletrans::NatureInvalide},
        {"blank emitter: no check", "   ", "", RefusTeletrans::Aucun},
    };
    for (const auto& c : cas) {
        // The first row is valid in each pass, so a refusal can only come from the second row,
        // which proves that the check goes past the first one.
        test::ecrireGrilleTeletrans(
            centre, 0,
            {{.emetteur = "750000009", .etablissement = "CMP", .nature = "1"},
             {.emetteur = c.emetteur, .etablissement = "CMP", .nature = c.nature}});
        EXPECT_EQ(lireTableTeletrans(connexion).refus, c.attendu) << c.montre;
    }
}
