/*
 * Runs a statement again when it fails on a lock, calling a second function before each new try.
 * The caller gets the statement's result, or the last error once the tries run out; other errors
 * come out at once. Counters and a real locked file show how often each function is called.
 */
#include "platform/files/lock_retry.h"

#include "platform/files/open_file.h"
#include "platform/files/windows_path.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

// Gives 0 when nothing is thrown, so a test can compare one number for success and failure.
int numero(auto&& instruction) {
    try {
        instruction();
    } catch (const FileError& e) {
        return e.numero();
    }
    return 0;
}

TEST(ReessaiVerrou, aLockThatStaysEndsAfterTenTries) {
    int essais = 0, avertissements = 0;
    auto toujoursVerrouille = [&] {
        ++essais;
        throw FileError(ErreurVerrou, "D:\\vbWPKQBT\\guidefac.CMP");
    };
    EXPECT_EQ(numero([&] {
                  reessayerSiVerrouille(toujoursVerrouille, [&](auto&) { ++avertissements; });
              }),
              ErreurVerrou);
    // The tenth failure goes to the caller without a message, hence 10 tries but 9 messages.
    EXPECT_EQ(essais, 10);
    EXPECT_EQ(avertissements, 9); // one message before each new try
}

TEST(ReessaiVerrou, onlyALockIsTriedAgain) {
    int essais = 0, avertissements = 0;
    auto absent = [&] {
        ++essais;
        throw FileError(ErreurFichierAbsent, "x");
    };
    EXPECT_EQ(numero([&] { reessayerSiVerrouille(absent, [&](auto&) { ++avertissements; }); }),
              ErreurFichierAbsent);
    EXPECT_EQ(essais, 1);
    EXPECT_EQ(avertissements, 0);
}

TEST(ReessaiVerrou, theStatementRunsAgainOnceTheOtherWorkstationLetsGo) {
    test::DossierTemporaire tmp;
    test::ecrireOctets(tmp.chemin() / "AD202001.CMP", std::string(38, ' '));
    std::string chemin = (tmp.chemin() / "ad202001.cmp").string();
    // Held by pointer so that the message function can release the lock between two tries.
    auto autrePoste = std::make_unique<OpenFile>(chemin, Acces::LectureEcriture, Partage::Exclusif);
    std::vector<std::string> messages;
    auto contenu = reessayerSiVerrouille(
        [&] { return OpenFile(chemin, Acces::LectureEcriture, Partage::Exclusif).lireTout(); },
        [&](const FileError& e) {
            messages.push_back(e.chemin());
            autrePoste.reset(); // the user acknowledges once the other workstation is done
        });
    EXPECT_EQ(contenu, std::string(38, ' '));
    // The first try is refused and reported once; the second finds the lock gone and reads the 38
    // spaces.
    EXPECT_EQ(messages, std::vector<std::string>{chemin});
}

} // namespace
} // namespace pyl
