/*
 * Checks how a fund just added on one workstation is saved into the shared newadr file. The save
 * works from the rows now in the file, so funds added by others survive, and falls back on the
 * table in memory when the file has no fund rows. Rows are written back in numeric order of
 * regime, then fund number. A duplicate or a full file comes back as a result value, while a
 * locked file or a bad extension is thrown as a FileError.
 */
#include <gtest/gtest.h>

#include "platform/files/file_error.h"
#include "platform/files/open_file.h"
#include "platform/text/windows1252.h"
#include "records/fund_table_update.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

using namespace pyl;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTitre = "N\tREG\tCAI\tNOM\tADR1\tADR2\tADR3\tADR4\tX\tCOMPTE\r\n";

// The indexes of champ run one ahead of the zero-based file columns: REG is column 1 and goes in
// champ[2]. A fund left at the default name gets a question mark in the name and the first two
// address fields; a named fund gets empty addresses. The name is copied, not moved, because the
// next line still reads it.
AdresseCaisse caisse(std::string regime, std::string numero, std::string nom = "?") {
    AdresseCaisse c;
    c.champ[2] = std::move(regime);
    c.champ[3] = std::move(numero);
    c.champ[4] = nom;
    c.champ[5] = c.champ[6] = nom == "?" ? "?" : "";
    return c;
}

struct Newadr : ::testing::Test {
    test::DossierTemporaire dossier;
    test::LecteursTemporaires lecteurs{{'D', dossier.chemin()}};
    ContexteConnexion connexion{.CheminDonnees = "D:\\VBWPKQBT", .ExtensionTables = "QBT"};
    fs::path tables = dossier.chemin() / "VBWPKQBT" / "tables";
    TablesCentre memoire;

    Newadr() { fs::create_directories(tables); }

    // The count is set, not added to, so this is meant to be called once per test. The fund to be
    // saved has to be in this list as well, as it is in the tests below.
    void enMemoire(std::vector<AdresseCaisse> caisses) {
        for (auto& c : caisses) memoire.TableCaisses.push_back(std::move(c));
        memoire.NombreCaisses = int(caisses.size());
    }
    EnregistrementCaisse enregistre(const AdresseCaisse& c) {
        return enregistreCaisseAjoutee(connexion, memoire, c);
    }
};

TEST_F(Newadr, anotherWorkstationsFundIsKeptAndRowsAreSortedOnRegimeThenCaisse) {
    // Loaded with 1-381; another workstation has since added 2-911 before it.
    test::ecrireOctets(tables / "newadr.QBT", std::string(kTitre) +
                                                  "x\t 2 \t911\t CMR \t\t\t\t\t\t\r\n"
                                                  "\t1\t381\tCPAM NORD\tRUE A\t\t\t\t\t411\r\n");
    enMemoire({caisse("1", "381", "CPAM NORD"), caisse("1", "12")});

    EXPECT_EQ(enregistre(caisse("1", "12")), EnregistrementCaisse::Ajoutee);
    // Regime and number are written trimmed, so blank-2-blank becomes 2, while the name CMR keeps
    // its blanks and the x of the first column is kept.
    EXPECT_EQ(test::lireOctets(tables / "newadr.QBT"),
              std::string(kTitre) + "\t1\t12\t?\t?\t?\t\t\t\t\r\n"
                                    "\t1\t381\tCPAM NORD\tRUE A\t\t\t\t\t411\r\n"
                                    "x\t2\t911\t CMR \t\t\t\t\t\t\r\n");
    // A single entry in the folder shows that the save left no working file or second copy beside
    // the table.
    EXPECT_EQ(std::distance(fs::directory_iterator(tables), fs::directory_iterator()), 1);
}

// Funds are matched by number, not by text: 01 and 012 in the file are the same fund as 1 and 12.
// The file is then left alone, leading zeros included.
TEST_F(Newadr, aFundSavedMeanwhileIsNotAddedTwice) {
    const std::string avant = std::string(kTitre) + "\t01\t012\tMSA\t\t\t\t\t\t\r\n";
    test::ecrireOctets(tables / "newadr.QBT", avant);
    enMemoire({caisse("1", "12")});
    EXPECT_EQ(enregistre(caisse("1", "12")), EnregistrementCaisse::DejaPresente);
    EXPECT_EQ(test::lireOctets(tables / "newadr.QBT"), avant);
}

TEST_F(Newadr, withoutFundRowsTheTableInMemoryIsSaved) {
    // The funds came from adresses.qbt: the new file takes them all, under an empty title row.
    enMemoire({caisse("10", "1", "CAISSE A"), caisse("9", "381", "CAISSE B"), caisse("1", "12")});
    // Regime 9 comes before 10, which an order on text would reverse. The added fund is already in
    // memory and must appear once.
    EXPECT_EQ(enregistre(caisse("1", "12")), EnregistrementCaisse::Ajoutee);
    EXPECT_EQ(test::lireOctets(tables / "NEWADR.QBT"), "\t\t\t\t\t\t\t\t\t\r\n"
                                                       "\t1\t12\t?\t?\t?\t\t\t\t\r\n"
                                                       "\t9\t381\tCAISSE B\t\t\t\t\t\t\r\n"
                                                       "\t10\t1\tCAISSE A\t\t\t\t\t\t\r\n");
}

TEST_F(Newadr, aFileHoldingOnlyItsTitleKeepsIt) {
    test::ecrireOctets(tables / "newadr.QBT", kTitre);
    enMemoire({caisse("2", "911")});
    EXPECT_EQ(enregistre(caisse("2", "911")), EnregistrementCaisse::Ajoutee);
    EXPECT_EQ(test::lireOctets(tables / "newadr.QBT"),
              std::string(kTitre) + "\t2\t911\t?\t?\t?\t\t\t\t\r\n");
}

// The limit is measured on the rows in the file; memory holds a single fund here.
TEST_F(Newadr, aFullFileIsLeftAsItIs) {
    std::string plein(kTitre);
    for (int k = 1; k <= kMaxCaisses; ++k)
        plein += "\t1\t" + std::to_string(k) + "\tCAISSE\t\t\t\t\t\t\r\n";
    test::ecrireOctets(tables / "newadr.QBT", plein);
    enMemoire({caisse("2", "911")});
    EXPECT_EQ(enregistre(caisse("2", "911")), EnregistrementCaisse::TablePleine);
    EXPECT_EQ(test::lireOctets(tables / "newadr.QBT"), plein);
}

TEST_F(Newadr, aFileHeldByAnotherWorkstationIsError70AndUnchanged) {
    const std::string avant = std::string(kTitre) + "\t1\t381\tCPAM\t\t\t\t\t\t\r\n";
    test::ecrireOctets(tables / "newadr.QBT", avant);
    enMemoire({caisse("1", "381", "CPAM"), caisse("2", "911")});
    OpenFile autre("D:\\VBWPKQBT\\tables\\newadr.QBT", Acces::LectureEcriture, Partage::Exclusif);
    try {
        enregistre(caisse("2", "911"));
        // Without this line a save that throws nothing would pass the test unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurVerrou);
    }
    autre.fermer();
    EXPECT_EQ(test::lireOctets(tables / "newadr.QBT"), avant);
}

// The extension is part of the file name, so it has to be rejected before the file is created; the
// empty folder proves that order.
TEST_F(Newadr, anExtensionThatIsNotAPlainNameCreatesNothing) {
    connexion.ExtensionTables = "..\\X";
    enMemoire({caisse("2", "911")});
    try {
        enregistre(caisse("2", "911"));
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurNomIncorrect);
    }
    EXPECT_TRUE(fs::is_empty(tables));
}

} // namespace
