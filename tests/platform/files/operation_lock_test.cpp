/*
 * Takes a named lock backed by a file whose content is a note about the holder. The note can be
 * read while the lock is held, and a second attempt is refused without touching it. The lock ends
 * when it is released or its object goes.
 */
#include "platform/files/operation_lock.h"

#include <gtest/gtest.h>

#include "platform/files/file_error.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

namespace pyl {
namespace {

namespace fs = std::filesystem;

class VerrouOp : public ::testing::Test {
  protected:
    test::DossierTemporaire tmp;
    test::LecteursTemporaires lecteurs{{'D', tmp.chemin()}};
    const std::string chemin = "D:\\verrou.CMP";
};

TEST_F(VerrouOp, aSecondHolderIsRefusedWith70AndChangesNothing) {
    VerrouOperation tenu(chemin);
    tenu.ecrireContenu("une note longue");
    tenu.ecrireContenu("courte"); // the old tail goes
    EXPECT_EQ(lireContenuVerrou(chemin), "courte");
    // Closing all ordinary files must leave this lock in place; the refusal just below depends on
    // it.
    fermerTousLesFichiers();
    try {
        VerrouOperation autre(chemin);
        ADD_FAILURE() << "two holders";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurVerrou);
        EXPECT_EQ(e.chemin(), chemin);
    }
    EXPECT_EQ(test::lireOctets(tmp.chemin() / "verrou.CMP"), "courte");

    VerrouOperation repris = std::move(tenu); // moving keeps it held
    // The object moved from no longer holds anything, so only the new owner can release the lock.
    EXPECT_FALSE(tenu.tenu());
    EXPECT_THROW(VerrouOperation{chemin}, FileError);
    repris.liberer();
    EXPECT_TRUE(VerrouOperation(chemin).tenu());
}

TEST_F(VerrouOp, aMissingFolderIsPathNotFound) {
    try {
        VerrouOperation v("D:\\absent\\verrou.CMP");
        ADD_FAILURE();
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurCheminAbsent);
    }
}

} // namespace
} // namespace pyl
