/*
 * Opens files by drive path, reads and writes them at byte positions, and checks who may open or
 * lock what at the same time. A lock taken at opening covers the whole file and lasts until the
 * close; a range lock covers only its bytes and lasts as long as its object. Most tests therefore
 * open the same file twice, in one process or in a child, and depend on scopes to release the
 * first holder. The last test follows a folder whose spelling changes on the host.
 */
#include "platform/files/open_file.h"

#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/files/windows_path.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pyl {
namespace {

namespace fs = std::filesystem;

class FichierOuvert : public ::testing::Test {
  protected:
    test::DossierTemporaire tmp;
    fs::path d = tmp.chemin() / "d";
    const std::string guide = "D:\\vbWPKQBT\\guidefac.CMP";
    // Comes after the folder members because it is built from them.
    test::LecteursTemporaires lecteurs{{'D', d}};

    void SetUp() override { fs::create_directories(d / "vbWPKQBT"); }

    // The error number of opening the guide a second time, or 0 when it opens.
    int secondeOuverture(Partage partage, Acces acces = Acces::LectureEcriture) {
        try {
            // The temporary closes at the end of this statement, so a successful attempt leaves no
            // lock behind for the next check.
            OpenFile(guide, acces, partage);
        } catch (const FileError& e) {
            EXPECT_EQ(e.chemin(), guide);
            return e.numero();
        }
        return 0;
    }
};

TEST_F(FichierOuvert, readsAndWritesAtOneBasedBytePositions) {
    OpenFile f(guide, Acces::LectureEcriture);
    f.ecrire(1, "abcdef");
    f.ecrire(3, "XY");
    // Writing at 3 replaced c and d, so the file holds abXYef and the four bytes from position 2
    // are b, X, Y and e.
    EXPECT_EQ(f.lire(2, 4), "bXYe");
    EXPECT_EQ(f.lire(5, 10), "ef"); // past the end: what exists
    EXPECT_EQ(f.lire(7, 3), "");
    f.ajouter("gh");
    // Six bytes were there and two are added at the end, whatever position was last read.
    EXPECT_EQ(f.longueur(), 8u);
    EXPECT_EQ(f.lireTout(), "abXYefgh");
    // Positions start at 1, so 0 is an error and not an empty read.
    EXPECT_THROW(f.lire(0, 1), FileError);
}

TEST_F(FichierOuvert, aMissingFileIsCreatedEmptyOnlyWhenAsked) {
    try {
        OpenFile(guide, Acces::Lecture, Partage::Libre, Ouverture::Existant);
        ADD_FAILURE() << "opened a missing file";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurFichierAbsent);
    }
    EXPECT_FALSE(fs::exists(d / "vbWPKQBT/guidefac.CMP"));

    // Without an Ouverture argument a missing file is created, even when only reading is asked
    // for.
    EXPECT_EQ(OpenFile(guide, Acces::Lecture, Partage::LecturePartagee).longueur(), 0u);
    EXPECT_TRUE(fs::exists(d / "vbWPKQBT/guidefac.CMP"));

    test::ecrireOctets(d / "vbWPKQBT/guidefac.CMP", "M   ");
    // Vider drops the four bytes at opening, before anything is written.
    EXPECT_EQ(OpenFile(guide, Acces::Ecriture, Partage::Exclusif, Ouverture::Vider).longueur(), 0u);
}

TEST_F(FichierOuvert, aWholeFileLockRefusesASecondDescriptorOfTheSameProcess) {
    {
        // The inner scope closes this file, which is what releases its lock for the check that
        // follows.
        OpenFile premier(guide, Acces::LectureEcriture, Partage::Exclusif);
        EXPECT_EQ(secondeOuverture(Partage::Exclusif), ErreurVerrou);
        EXPECT_EQ(secondeOuverture(Partage::LecturePartagee, Acces::Lecture), ErreurVerrou);
        // Partage::Libre asks for no lock, so it is not stopped by the one already held.
        EXPECT_EQ(secondeOuverture(Partage::Libre), 0); // an open without lock clause
    }
    EXPECT_EQ(secondeOuverture(Partage::Exclusif), 0); // released by the close

    OpenFile lecteur(guide, Acces::Lecture, Partage::LecturePartagee);
    EXPECT_EQ(secondeOuverture(Partage::LecturePartagee, Acces::Lecture), 0); // readers share
    EXPECT_EQ(secondeOuverture(Partage::Exclusif), ErreurVerrou);
}

TEST_F(FichierOuvert, aRecordLockHoldsOnlyItsBytes) {
    test::ecrireOctets(d / "vbWPKQBT/guidefac.CMP", std::string(3 * 256, ' '));
    OpenFile marquage(guide, Acces::LectureEcriture);
    OpenFile autre(guide, Acces::LectureEcriture);
    {
        // Record 2 of 256 bytes covers 257 to 512. Byte 300 lies inside and is refused; 1 to 256
        // and 513 to 768 only touch its edges and are granted. The locks granted to the other file
        // are unnamed temporaries, released at once.
        RangeLock cycle502 = marquage.verrouiller(257, 256);
        EXPECT_THROW(autre.verrouiller(257, 256), FileError);
        EXPECT_THROW(autre.verrouiller(300, 1), FileError);
        EXPECT_NO_THROW(autre.verrouiller(1, 256));
        EXPECT_NO_THROW(autre.verrouiller(513, 256));
    }
    EXPECT_NO_THROW(autre.verrouiller(257, 256));
}

TEST_F(FichierOuvert, aLockRefusesAnotherProcess) {
    test::ecrireOctets(d / "vbWPKQBT/guidefac.CMP", std::string(512, ' '));
    OpenFile exclusif(guide, Acces::LectureEcriture, Partage::Exclusif);
    pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    // The child opens the file itself and reports through its exit code, since a failed
    // expectation there would not reach the parent. It leaves by _exit, so it neither runs the
    // fixture's destructors nor returns to the test runner.
    if (enfant == 0) {
        int code = 0;
        for (auto partage : {Partage::Exclusif, Partage::LecturePartagee}) {
            try {
                OpenFile(guide, Acces::Lecture, partage);
                code |= 1;
            } catch (const FileError& e) {
                // The codes are bits, so both kinds of failure can show in one status, for
                // instance 3.
                if (e.numero() != ErreurVerrou || e.chemin() != guide) code |= 2;
            }
        }
        ::_exit(code);
    }
    int statut = 0;
    ::waitpid(enfant, &statut, 0);
    // The exit code means something only if the child ended normally, so this is checked first.
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0) << "1: the other process got in; 2: not error 70";
}

TEST_F(FichierOuvert, closingAllFilesReleasesEveryLock) {
    std::size_t avant = nombreFichiersOuverts();
    OpenFile a(guide, Acces::LectureEcriture, Partage::Exclusif);
    OpenFile b("D:\\vbWPKQBT\\PreFac.CMP", Acces::Ecriture);
    EXPECT_EQ(nombreFichiersOuverts(), avant + 2);

    fermerTousLesFichiers();
    // Zero and not the earlier count: files opened before this test are closed as well.
    EXPECT_EQ(nombreFichiersOuverts(), 0u);
    EXPECT_FALSE(a.ouvert());
    EXPECT_EQ(secondeOuverture(Partage::Exclusif), 0);
    try {
        b.ecrire(1, "x");
        ADD_FAILURE() << "wrote through a closed file";
    } catch (const FileError& e) {
        // The object outlives its file; using it afterwards raises an error.
        EXPECT_EQ(e.numero(), ErreurNomIncorrect);
    }
    a.fermer(); // closing again is harmless
}

TEST_F(FichierOuvert, aReplacedContentStaysUnderTheSameLock) {
    test::ecrireOctets(d / "vbWPKQBT/guidefac.CMP", "ancien");
    OpenFile f(guide, Acces::LectureEcriture, Partage::Exclusif);
    f.remplacerContenu("nouveau");
    EXPECT_EQ(test::lireOctets(d / "vbWPKQBT/guidefac.CMP"), "nouveau");
    EXPECT_EQ(f.lireTout(), "nouveau");
    // A lock left behind on the old content would let this shared open through.
    EXPECT_EQ(secondeOuverture(Partage::LecturePartagee, Acces::Lecture), ErreurVerrou);
    f.fermer();
    EXPECT_EQ(secondeOuverture(Partage::Exclusif), 0);
}

// The suite's editor makes the patient folders "r00" to "r99"; the program asks for "R05". A
// folder's host spelling is remembered, and forgotten as soon as the host changes it.
TEST_F(FichierOuvert, aFolderSpeltOtherwiseOnTheHostIsFollowedWhenItChanges) {
    const fs::path dossiers = d / "vbWPKQBT/dossier0";
    fs::create_directories(dossiers / "r05");
    test::ecrireOctets(dossiers / "r05/ZDO00105.CMP", "un");
    const std::string zdo = "D:\\vbWPKQBT\\dossier0\\R05\\ZDO00105.CMP";
    auto lire = [&](const std::string& chemin) {
        return OpenFile(chemin, Acces::Lecture, Partage::LecturePartagee, Ouverture::Existant)
            .lireTout();
    };
    // The contents un, deux and trois differ so that each read shows which state of the file it
    // reached.
    EXPECT_EQ(lire(zdo), "un");
    EXPECT_EQ(lire(zdo), "un");
    EXPECT_TRUE(existe(zdo));

    // New files of that folder go in it, missing ones are still missing.
    OpenFile(std::string("D:\\vbWPKQBT\\dossier0\\R05\\ZDO00205.CMP"), Acces::Ecriture,
             Partage::Exclusif)
        .ecrire(1, "neuf");
    EXPECT_EQ(test::lireOctets(dossiers / "r05/ZDO00205.CMP"), "neuf");
    // The new file must join the existing r05 and not create a second folder beside it, which a
    // host that tells case apart would allow.
    EXPECT_FALSE(fs::exists(dossiers / "R05"));
    try {
        lire("D:\\vbWPKQBT\\dossier0\\R05\\ZDO00305.CMP");
        ADD_FAILURE() << "opened a missing file";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurFichierAbsent);
    }

    // Renamed on the host: the old spelling is gone, the file is found under the new one.
    fs::rename(dossiers / "r05", dossiers / "R05");
    test::ecrireOctets(dossiers / "R05/ZDO00105.CMP", "deux");
    EXPECT_TRUE(existe(zdo));
    // Looking the folder up again must not make a missing file seem present.
    EXPECT_FALSE(existe("D:\\vbWPKQBT\\dossier0\\R05\\ZDO00305.CMP"));
    EXPECT_EQ(lire(zdo), "deux");
    // The change is made in the other direction too, after R05 has been used.
    fs::rename(dossiers / "R05", dossiers / "r05");
    test::ecrireOctets(dossiers / "r05/ZDO00105.CMP", "trois");
    EXPECT_EQ(lire(zdo), "trois");
}

} // namespace
} // namespace pyl
