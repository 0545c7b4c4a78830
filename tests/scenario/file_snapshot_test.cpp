#include "scenario/file_snapshot.h"

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "support/test_support.h"

namespace pyl::scenario {
namespace {

TEST(Differences, nameEveryEntryCreatedChangedOrRemovedInNameOrder) {
    test::DossierTemporaire c, d;
    test::ecrireOctets(c.chemin() / "basic" / "poste.bat", "1");
    test::ecrireOctets(d.chemin() / "garde.txt", "abc");
    test::ecrireOctets(d.chemin() / "vieux.txt", "x");
    std::map<char, std::filesystem::path> lecteurs = {{'C', c.chemin()}, {'D', d.chemin()}};
    auto avant = prendreInstantane(lecteurs);

    test::ecrireOctets(c.chemin() / "basic" / "poste.bat", "2"); // same size, other bytes
    test::ecrireOctets(d.chemin() / "garde.txt", "abc");         // rewritten, same bytes
    std::filesystem::remove(d.chemin() / "vieux.txt");
    std::filesystem::create_directories(d.chemin() / "vbWPKQBT" / "tables");
    test::ecrireOctets(d.chemin() / "Été.txt", "");
    auto apres = prendreInstantane(lecteurs);

    std::vector<std::string> attendu = {
        "Fichier modifié C:\\basic\\poste.bat"_w,
        "Dossier créé D:\\vbWPKQBT"_w,
        "Dossier créé D:\\vbWPKQBT\\tables"_w,
        "Fichier supprimé D:\\vieux.txt"_w,
        "Fichier créé D:\\Été.txt"_w, // byte order: É (0xC9) after the small letters
    };
    auto lignes = differences(avant, apres);
    // garde.txt may show as changed when the clock moved between the two writes.
    std::erase(lignes, std::string("Fichier modifié D:\\garde.txt"_w));
    EXPECT_EQ(lignes, attendu);
    EXPECT_TRUE(differences(apres, prendreInstantane(lecteurs)).empty());
}

} // namespace
} // namespace pyl::scenario
