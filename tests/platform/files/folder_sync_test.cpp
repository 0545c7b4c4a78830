/*
 * Flushes a folder named by its drive path, and checks that a missing one raises a FileError.
 */
#include "platform/files/folder_sync.h"

#include <gtest/gtest.h>

#include "platform/files/file_error.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

namespace pyl {
namespace {

TEST(SynchroniserDossier, flushesAFolderAndAMissingOneIsPathNotFound) {
    test::DossierTemporaire tmp;
    test::LecteursTemporaires lecteurs{{'D', tmp.chemin()}};
    std::filesystem::create_directories(tmp.chemin() / "Factures");
    EXPECT_NO_THROW(synchroniserDossier("D:\\factures")); // found case-insensitively
    // A missing last folder and a missing parent give the same number, and the error carries the
    // path as the caller wrote it, not a host path.
    for (const char* absent : {"D:\\absent", "D:\\absent\\plus"}) {
        try {
            synchroniserDossier(absent);
            ADD_FAILURE() << absent;
        } catch (const FileError& e) {
            EXPECT_EQ(e.numero(), ErreurCheminAbsent) << absent;
            EXPECT_EQ(e.chemin(), absent);
        }
    }
}

} // namespace
} // namespace pyl
