/*
 * Tests the replacement of a file as a whole and the removal of temporary files left behind. New
 * content goes to a temporary file beside the target, which is then renamed over it, so a failure
 * on the way leaves the old content. The fixture maps drive D: to a folder of its own and puts a
 * target there; the tests then look at the target's content, the error raised or what remains in
 * the folder.
 */
#include "platform/files/atomic_replace.h"

#include "platform/files/file_error.h"
#include "platform/files/open_file.h"
#include "platform/files/windows_path.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pyl {
namespace {

namespace fs = std::filesystem;

class RemplacementAtomique : public ::testing::Test {
  protected:
    // Declared first: the paths and the drive below are built from it.
    test::DossierTemporaire tmp;
    fs::path tables = tmp.chemin() / "d/vbWPKQBT/tables";
    fs::path cible = tables / "NEWTRANS.QBT";
    // The same file as cible in another case: Windows paths ignore case, so it must be found on a
    // case-sensitive disk too.
    const std::string chemin = "D:\\vbWPKQBT\\tables\\newtrans.qbt";
    test::LecteursTemporaires lecteurs{{'D', tmp.chemin() / "d"}};

    void SetUp() override { test::ecrireOctets(cible, "ancien contenu"); }

    // A result of 1 means the target is alone, with no temporary file beside it.
    std::size_t fichiersDuDossier() {
        return std::size_t(std::distance(fs::directory_iterator(tables), fs::directory_iterator()));
    }
};

TEST_F(RemplacementAtomique, replacesTheContentAndKeepsThePermissions) {
    // A new file renamed over the target brings its own permissions unless the old ones are copied
    // to it.
    fs::permissions(cible, fs::perms(0640));
    remplacerFichier(chemin, "nouveau");
    EXPECT_EQ(test::lireOctets(cible), "nouveau");
    EXPECT_EQ(fs::status(cible).permissions(), fs::perms(0640));
    EXPECT_EQ(fichiersDuDossier(), 1u);
}

TEST_F(RemplacementAtomique, aFileHeldUnderAnExclusiveLockIsNotReplacedUnderIt) {
    {
        // Held to the end of this block; the second half needs the lock gone.
        OpenFile tenu(chemin, Acces::LectureEcriture, Partage::Exclusif, Ouverture::Existant);
        try {
            remplacerFichier(chemin, "nouveau");
            FAIL() << "replaced under the lock";
        } catch (const FileError& e) {
            EXPECT_EQ(e.numero(), ErreurVerrou);
            // The error carries the path as the caller wrote it, not the temporary file's.
            EXPECT_EQ(e.chemin(), chemin);
        }
        EXPECT_EQ(test::lireOctets(cible), "ancien contenu");
        EXPECT_EQ(fichiersDuDossier(), 1u) << "the temporary file stayed";
    }
    // Readers sharing the file do not stop it.
    OpenFile lecteur(chemin, Acces::Lecture, Partage::LecturePartagee, Ouverture::Existant);
    remplacerFichier(chemin, "nouveau");
    EXPECT_EQ(test::lireOctets(cible), "nouveau");
}

TEST_F(RemplacementAtomique, aWriterStoppedMidwayLeavesTheOldContent) {
    try {
        // Declared inside the try, so the exception destroys the writer before the checks run.
        auto w = remplacement(chemin);
        w.ecrire("la moitié");
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(test::lireOctets(cible), "ancien contenu");
    EXPECT_EQ(fichiersDuDossier(), 1u) << "the temporary file stayed";
}

TEST_F(RemplacementAtomique, aWriteFailingMidwayLeavesTheOldContent) {
    // The file size limit makes the write itself fail after its first bytes.
    pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    // The limit is set in a child because a lowered hard limit cannot be raised again without
    // privilege. The child leaves by _exit: returning from the test would destroy the fixture and
    // with it the folder the parent still has to check.
    if (enfant == 0) {
        // By default SIGXFSZ kills the process; ignored, it lets the write return an error.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        try {
            remplacerFichier(chemin, std::string(100000, 'x'));
        } catch (const FileError& e) {
            ::_exit(e.numero() == ErreurDisquePlein && e.chemin() == chemin ? 0 : 2);
        }
        ::_exit(1);
    }
    int statut = 0;
    ::waitpid(enfant, &statut, 0);
    // The exit status has a meaning only if no signal killed the child.
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0) << "1: no failure reported; 2: not error 61 with the path";
    EXPECT_EQ(test::lireOctets(cible), "ancien contenu");
    EXPECT_EQ(fichiersDuDossier(), 1u) << "the temporary file stayed";
}

// What a program killed between writing and renaming leaves, written `age` ago.
fs::path temporaireLaisse(const fs::path& fichier, std::chrono::minutes age) {
    test::ecrireOctets(fichier, "contenu perdu");
    // Set after the write, which would otherwise put the time back to now.
    fs::last_write_time(fichier, fs::file_time_type::clock::now() - age);
    return fichier;
}

TEST_F(RemplacementAtomique, theNextReplaceRemovesItsTargetsStaleTemporaries) {
    // The name is ~, the target's name, a dot and six letters or digits. The two ages, 11 and 2
    // minutes, stand on either side of the limit for a stale file.
    auto ancien = temporaireLaisse(tables / "~NEWTRANS.QBT.a1B2c3", std::chrono::minutes(11));
    auto recent = temporaireLaisse(tables / "~NEWTRANS.QBT.x9Y8z7", std::chrono::minutes(2));
    auto autre = temporaireLaisse(tables / "~code.QBT.a1B2c3", std::chrono::minutes(11));
    remplacerFichier(chemin, "nouveau");
    EXPECT_FALSE(fs::exists(ancien));
    EXPECT_TRUE(fs::exists(recent)) << "another workstation may be writing it now";
    EXPECT_TRUE(fs::exists(autre)) << "another target's";
    EXPECT_EQ(test::lireOctets(cible), "nouveau");
}

TEST_F(RemplacementAtomique, cleaningAFolderRemovesEveryStaleTemporaryAndNothingElse) {
    auto a = temporaireLaisse(tables / "~NEWTRANS.QBT.a1B2c3", std::chrono::minutes(11));
    auto b = temporaireLaisse(tables / "~code.QBT.Zz0099", std::chrono::hours(48));
    auto recent = temporaireLaisse(tables / "~code.QBT.x9Y8z7", std::chrono::minutes(2));
    auto notes = temporaireLaisse(tables / "~notes.txt", std::chrono::hours(48));
    auto proche = temporaireLaisse(tables / "~code.QBT.abc-ef", std::chrono::hours(48));
    // Upper case names the same folder. The suffix abc-ef has six characters but one is a hyphen,
    // so that file must stay.
    nettoyerTemporaires("D:\\VBWPKQBT\\TABLES");
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(fs::exists(recent));
    EXPECT_TRUE(fs::exists(notes)) << "not the form of a temporary file";
    EXPECT_TRUE(fs::exists(proche)) << "not the form of a temporary file";
    EXPECT_TRUE(fs::exists(cible));
    // Cleaning passes over a missing folder, and a drive that is not mapped, without an error.
    EXPECT_NO_THROW(nettoyerTemporaires("D:\\vbWPKQBT\\factures"));
    EXPECT_NO_THROW(nettoyerTemporaires("Q:\\vbWPKQBT"));
}

TEST_F(RemplacementAtomique, aMissingFolderIsPathNotFound) {
    try {
        // The fixture has a tables folder but no factures, and replacing a file must not create
        // it.
        remplacerFichier("D:\\vbWPKQBT\\factures\\FAC501-A.CMP", "x");
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurCheminAbsent);
    }
}

} // namespace
} // namespace pyl
