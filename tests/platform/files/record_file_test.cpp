/*
 * Reads, writes, appends and locks records of one fixed length, addressed by number from 1.
 * Positions, counts and lock ranges all follow from that length, given at opening, so two objects
 * on the same file must use the same one. Most checks compare the result with the raw host bytes.
 */
#include "platform/files/record_file.h"

#include "platform/files/file_error.h"
#include "platform/files/windows_path.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace pyl {
namespace {

namespace fs = std::filesystem;

class FichierEnregistrements : public ::testing::Test {
  protected:
    test::DossierTemporaire tmp;
    fs::path guide = tmp.chemin() / "d/vbWPKQBT/guidefac.CMP";
    test::LecteursTemporaires lecteurs{{'D', tmp.chemin() / "d"}};

    void SetUp() override { fs::create_directories(guide.parent_path()); }
};

TEST_F(FichierEnregistrements, recordNStandsAtNMinusOneTimesItsLengthPlusOne) {
    // The cycle guide: cycle c at record c - 500, so cycle 503 begins at byte 513.
    test::ecrireOctets(guide, "");
    RecordFile f("D:\\vbWPKQBT\\GUIDEFAC.CMP", 256, Acces::LectureEcriture);
    std::string cycle503 = "M" + std::string(255, ' ');
    // Record 3 goes into an empty file at (3 - 1) * 256 + 1 = 513, which makes the file 768 bytes
    // long. Record 1 then fills the start, and record 2 counts although it was not written.
    f.ecrire(3, cycle503);
    f.ecrire(1, std::string(256, ' '));
    EXPECT_EQ(f.position(3), 513u);
    // substr counts from 0, so byte 513 is index 512.
    EXPECT_EQ(test::lireOctets(guide).substr(512), cycle503);
    EXPECT_EQ(f.nombre(), 3u);
    EXPECT_EQ(f.lire(3), cycle503);
    EXPECT_EQ(f.lire(4), ""); // a cycle beyond the end has no record
    f.ajouter(std::string(256, 'x'));
    EXPECT_EQ(f.nombre(), 4u);
}

TEST_F(FichierEnregistrements, aPartialLastRecordIsReadAsItIsAndNotCounted) {
    test::ecrireOctets(guide, "AAAABB");
    RecordFile f("D:\\vbWPKQBT\\guidefac.CMP", 4, Acces::Lecture);
    // Six bytes hold one whole record of 4; record 2 starts at byte 5 and has only two bytes.
    EXPECT_EQ(f.nombre(), 1u);
    EXPECT_EQ(f.lire(2), "BB");
}

TEST_F(FichierEnregistrements, aRecordIsWrittenWholeOrNotAtAll) {
    test::ecrireOctets(guide, "AAAABBBB");
    RecordFile f("D:\\vbWPKQBT\\guidefac.CMP", 4, Acces::LectureEcriture);
    // A longer record would run into the next one and a shorter one would leave old bytes behind,
    // so both are refused before anything is written.
    EXPECT_THROW(f.ecrire(1, "CCCCC"), std::invalid_argument);
    EXPECT_THROW(f.ecrire(1, "CC"), std::invalid_argument);
    EXPECT_THROW(f.lire(0), FileError);
    EXPECT_EQ(test::lireOctets(guide), "AAAABBBB");
}

TEST_F(FichierEnregistrements, aLockedRecordRefusesTheOtherWorkstation) {
    test::ecrireOctets(guide, std::string(3 * 38, ' '));
    RecordFile marquage("D:\\vbWPKQBT\\guidefac.CMP", 38, Acces::LectureEcriture);
    RecordFile autre("D:\\vbWPKQBT\\guidefac.CMP", 38, Acces::LectureEcriture);
    // Record 2 of 38 bytes covers 39 to 76, and record 3 starts at 77, so it stays free. The lock
    // needs a name to last through the checks.
    RangeLock tenu = marquage.verrouiller(2);
    try {
        autre.verrouiller(2);
        ADD_FAILURE() << "record 2 locked twice";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurVerrou);
        EXPECT_EQ(e.chemin(), "D:\\vbWPKQBT\\guidefac.CMP");
    }
    EXPECT_NO_THROW(autre.verrouiller(3));
}

} // namespace
} // namespace pyl
