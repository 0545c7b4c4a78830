/*
 * Checks that one billing operation at a time holds the lock file of a data root, and that a
 * refused one learns who holds it and since when. VerrouFacturation tries once, in its
 * constructor: when it succeeds it writes the workstation and the time into verroufac, otherwise
 * it reads them from there into occupation(). The lock goes with liberer(), with the end of the
 * object or with the death of the process. A fixed clock makes the written times predictable.
 */
#include "records/billing_lock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/clock.h"
#include "platform/files/file_error.h"
#include "platform/text/windows1252.h"
#include "support/other_workstation.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

namespace pyl {
namespace {

namespace fs = std::filesystem;

class VerrouFac : public ::testing::Test {
  protected:
    test::DossierTemporaire tmp;
    // The host side of racine, through the D drive set up below.
    fs::path racineHote = tmp.chemin() / "d/VBWPKQBT";
    const std::string racine = "D:\\VBWPKQBT";
    test::LecteursTemporaires lecteurs{{'D', tmp.chemin() / "d"}};
    HorlogeFixe heure{{{2026, 3, 2}, 9, 7, 41}};

    void SetUp() override {
        // The lock does not create the data root, so it must exist first.
        fs::create_directories(racineHote);
        utiliseHorloge(&heure);
    }
    // The clock is a member of the fixture: left installed, it would be a dangling pointer for the
    // next test.
    void TearDown() override { utiliseHorloge(nullptr); }
};

TEST_F(VerrouFac, theMessageNamesTheHoldersWorkstationAndTime) {
    OccupationFacturation o{"POSTE07", "14:05"};
    EXPECT_EQ(o.message(), "Une opération de facturation est en cours sur le poste POSTE07 depuis "
                           "14:05\r\nRéessayez quand elle sera terminée."_w.str());
    EXPECT_EQ(kTitreVerrouFacturation, "FACTURATION");
}

TEST_F(VerrouFac, oneOperationAtATimeEvenInOneProgramAndAcrossCloseAll) {
    {
        VerrouFacturation premier(racine, "CMP", "POSTE03");
        ASSERT_TRUE(premier.tenu());
        EXPECT_FALSE(premier.occupation());
        EXPECT_EQ(test::lireOctets(racineHote / "verroufac.CMP"), "POSTE03\r\n09:07\r\n");

        fermerTousLesFichiers(); // a procedure's "close all files" does not let it go
        // With the clock moved on, a refused attempt that rewrote the file, or gave its own time
        // instead of the holder's, would show 10:00.
        heure.regle({{2026, 3, 2}, 10, 0, 0});
        VerrouFacturation second(racine, "CMP", "POSTE03");
        EXPECT_FALSE(second.tenu());
        ASSERT_TRUE(second.occupation());
        EXPECT_EQ(second.occupation()->poste, "POSTE03");
        EXPECT_EQ(second.occupation()->depuis, "09:07");
        EXPECT_EQ(test::lireOctets(racineHote / "verroufac.CMP"), "POSTE03\r\n09:07\r\n")
            << "a refused lock changes nothing";
    }
    // The end of the block released the first lock. The file's old contents do not count as held;
    // they are replaced.
    VerrouFacturation apres(racine, "CMP", "POSTE12");
    EXPECT_TRUE(apres.tenu());
    EXPECT_EQ(test::lireOctets(racineHote / "verroufac.CMP"), "POSTE12\r\n10:00\r\n");
    apres.liberer();
    // Shows that liberer() frees the lock while apres still exists.
    EXPECT_TRUE(VerrouFacturation(racine, "CMP", "POSTE12").tenu());
}

TEST_F(VerrouFac, aMissingDataRootIsPathNotFound) {
    try {
        VerrouFacturation v("D:\\ABSENT", "CMP", "POSTE03");
        ADD_FAILURE() << "locked in a missing folder";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurCheminAbsent);
        EXPECT_EQ(e.chemin(), "D:\\ABSENT\\verroufac.CMP");
    }
}

TEST_F(VerrouFac, anotherWorkstationRefusesItUntilItsProgramIsKilled) {
    test::AutrePoste autrePoste([this] {
        // Clock and lock are static so that they outlive the lambda and last as long as the other
        // process. The clock is installed first because the lock notes its time when it is taken.
        static HorlogeFixe sonHeure{{{2026, 3, 2}, 14, 5, 59}};
        utiliseHorloge(&sonHeure);
        static VerrouFacturation v(racine, "CMP", "POSTE07");
        // Ends the other process at once, without running this test program's own exit handlers.
        if (!v.tenu()) ::_exit(2);
    });
    autrePoste.prendre();

    {
        VerrouFacturation refuse(racine, "CMP", "POSTE03");
        EXPECT_FALSE(refuse.tenu());
        ASSERT_TRUE(refuse.occupation());
        EXPECT_EQ(refuse.occupation()->message(),
                  "Une opération de facturation est en cours sur le poste POSTE07 depuis 14:05\r\n"
                  "Réessayez quand elle sera terminée."_w.str());
    }

    int statut = autrePoste.tuer();
    // Ended by a signal and not by the _exit above, so no destructor released the lock; the file
    // still names POSTE07, yet the next attempt takes it.
    ASSERT_TRUE(WIFSIGNALED(statut));
    VerrouFacturation repris(racine, "CMP", "POSTE03");
    EXPECT_TRUE(repris.tenu()) << "the crashed holder left it stale";
    EXPECT_EQ(test::lireOctets(racineHote / "verroufac.CMP"), "POSTE03\r\n09:07\r\n");
}

} // namespace
} // namespace pyl
