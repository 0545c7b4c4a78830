/*
 * Checks that a grid saved as tab-separated text inside a zip archive comes back with the same
 * cells, and that archives which cannot be used raise a FileError carrying a number and the path.
 * Archives are made either by saveGridArchive or by a helper that calls libzip directly, so
 * reading is also tested on files the grid code did not write. For the size tests, an archive is
 * written, its bytes are read back and patched, and the file is rewritten before the reader sees
 * it.
 */
#include <gtest/gtest.h>

#include "platform/files/file_error.h"
#include "platform/grid/grid_archive.h"
#include "platform/text/windows1252.h"
#include "support/test_support.h"

#include <zip.h>

using namespace pyl;
using pyl::test::DossierTemporaire;
using pyl::test::ecrireOctets;

namespace {

// An archive as another program of the suite may write it, built with libzip directly.
void ecrireArchive(const std::filesystem::path& fichier,
                   std::vector<std::pair<std::string, std::string>> membres) {
    int erreur = 0;
    zip_t* za = zip_open(fichier.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    ASSERT_NE(za, nullptr);
    for (auto& [nom, texte] : membres) {
        // The last argument 0 leaves ownership of the bytes here: libzip neither copies nor frees
        // them. It reads them during zip_close, so `texte` must refer to the strings in `membres`,
        // not to a loop copy.
        zip_source_t* s = zip_source_buffer(za, texte.data(), texte.size(), 0);
        ASSERT_GE(zip_file_add(za, nom.c_str(), s, 0), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

} // namespace

TEST(GridArchive, roundTripsAGridThroughAOneMemberArchive) {
    DossierTemporaire dossier;
    auto fichier = dossier.chemin() / "R12" / "zul00012.ABC";
    std::filesystem::create_directories(fichier.parent_path());
    Grid g(0, 4);
    g.addItem("20240305\t\t5\tD");
    g.addItem("20240312\tséance"_w + "\t12\tt");
    saveGridArchive(g, fichier.string());
    EXPECT_EQ(readArchiveMember(fichier.string()),
              std::string("20240305\t\t5\tD\r\n20240312\tséance\t12\tt\r\n"_w));

    Grid lu;
    loadGridArchive(lu, fichier.string());
    ASSERT_EQ(lu.rows(), 2);
    ASSERT_EQ(lu.cols(), 4);
    EXPECT_EQ(lu.textMatrix(1, 1), std::string("séance"_w));
    EXPECT_EQ(lu.textMatrix(0, 1), "");
}

TEST(GridArchive, readsTheMemberAnotherProgramWrote) {
    DossierTemporaire dossier;
    auto fichier = dossier.chemin() / "zoe00007.ABC";
    // The load must yield the four lines of `local` even with a second member present; that same
    // second member is what makes readSoleArchiveMember refuse the file further down.
    ecrireArchive(fichier, {{"local", "3\nDUPONT\nJean\n15021990"}, {"autre", "x"}});
    Grid g;
    loadGridArchive(g, fichier.string());
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.cols(), 1);
    EXPECT_EQ(g.textMatrix(3, 0), "15021990");
    try {
        readSoleArchiveMember(fichier.string());
        FAIL() << "a reader of one member only took one of two";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurArchiveIllisible);
    }
}

TEST(GridArchive, errorsNameTheArchive) {
    DossierTemporaire dossier;
    auto absent = dossier.chemin() / "zoe00001.ABC";
    Grid g;
    try {
        loadGridArchive(g, absent.string());
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurFichierAbsent);
        EXPECT_EQ(e.chemin(), absent.string());
    }

    auto pasZip = dossier.chemin() / "zul00002.ABC";
    ecrireOctets(pasZip, "20240305\t\t5\tD\r\n");
    try {
        readArchiveMember(pasZip.string());
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurArchiveIllisible);
        EXPECT_EQ(e.chemin(), pasZip.string());
    }
}

namespace {

// Puts `taille` as the member's uncompressed size in its local and central headers.
void declarerTaille(std::string& octets, std::uint32_t taille) {
    auto poser = [&](std::string_view signature, std::size_t champ) {
        auto p = octets.find(signature);
        ASSERT_NE(p, std::string::npos);
        // Zip headers hold sizes low byte first: 100 is written as 64 00 00 00 in hexadecimal.
        for (int i = 0; i < 4; ++i) octets[p + champ + std::size_t(i)] = char(taille >> (8 * i));
    };
    // The uncompressed size is stored twice, 22 bytes into the local header and 24 into the
    // central one. Both are patched so that they agree with each other and only the data
    // contradicts them. The search stops at the first match, which is enough for an archive of one
    // member.
    poser("PK\x03\x04", 22);
    poser("PK\x01\x02", 24);
}

int erreurLecture(const std::filesystem::path& fichier) {
    try {
        readArchiveMember(fichier.string());
    } catch (const FileError& e) {
        EXPECT_EQ(e.chemin(), fichier.string());
        return e.numero();
    }
    return 0;
}

} // namespace

// A small archive may hold a member of gigabytes: its size is refused before it is read.
TEST(GridArchive, aMemberLargerThanTheLimitOrThanItsDeclaredSizeIsUnreadable) {
    DossierTemporaire dossier;
    auto fichier = dossier.chemin() / "zoe00003.ABC";
    ecrireArchive(fichier, {{"local", std::string(kTailleMembreMaximale + 1, '\t')}});
    EXPECT_LT(std::filesystem::file_size(fichier), 1u << 20);
    EXPECT_EQ(erreurLecture(fichier), ErreurArchiveIllisible) << "declared too large";

    std::string octets = pyl::test::lireOctets(fichier);
    // A declared size of 100 is under the limit, so the refusal has to come from the data itself
    // being longer.
    declarerTaille(octets, 100);
    ecrireOctets(fichier, octets);
    EXPECT_EQ(erreurLecture(fichier), ErreurArchiveIllisible) << "gives more than declared";

    ecrireArchive(fichier, {{"local", "3\nDUPONT\n"}});
    octets = pyl::test::lireOctets(fichier);
    declarerTaille(octets, 5);
    ecrireOctets(fichier, octets);
    EXPECT_EQ(erreurLecture(fichier), ErreurArchiveIllisible) << "gives less than declared";

    // The limit is inclusive: exactly kTailleMembreMaximale bytes are read, one more was refused
    // above.
    ecrireArchive(fichier, {{"local", std::string(kTailleMembreMaximale, 'x')}});
    EXPECT_EQ(readArchiveMember(fichier.string()).size(), kTailleMembreMaximale) << "the limit";
}
