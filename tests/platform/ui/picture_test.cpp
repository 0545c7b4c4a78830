/*
 * Checks that picture files give their size in twips from the header alone, and that bad files
 * raise numbered errors. Small helpers build just enough bytes of each format, tests write them to
 * a temporary folder, and loadPicture reads them back. A picture box with AutoSize then takes over
 * the size found.
 */
#include "platform/ui/picture.h"

#include <gtest/gtest.h>

#include "platform/files/file_error.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "support/test_support.h"

using namespace pyl;

namespace {

std::string le16(unsigned v) {
    return {char(v & 0xFF), char(v >> 8 & 0xFF)};
}
// Low half first, so that the four bytes are little-endian throughout.
std::string le32(unsigned long v) {
    return le16(unsigned(v & 0xFFFF)) + le16(unsigned(v >> 16));
}
std::string be16(unsigned v) {
    return {char(v >> 8 & 0xFF), char(v & 0xFF)};
}

// Headers without any pixels: the 26 bytes written out plus 28 zeros make 54, the offset given for
// the pixel data.
std::string bmp(unsigned w, unsigned h) {
    return "BM" + le32(0) + le32(0) + le32(54) + le32(40) + le32(w) + le32(h) + std::string(28, 0);
}
std::string gif(unsigned w, unsigned h) {
    return "GIF89a" + le16(w) + le16(h) + std::string(4, 0);
}
// JPEG numbers are big-endian and the height comes before the width. The size sits in the second
// segment, so a reader must first step over the 16 bytes announced by the first: two for the
// length itself and 14 of content.
std::string jpeg(unsigned w, unsigned h) {
    std::string app0 = "\xFF\xE0" + be16(16) + std::string(14, 0);
    std::string sof = "\xFF\xC0" + be16(17) + "\x08" + be16(h) + be16(w) + std::string(10, 0);
    return "\xFF\xD8" + app0 + sof;
}
// Left and top are 0, so right and bottom are the size, in units of which parPouce make an inch.
std::string wmfPlacable(int droite, int bas, unsigned parPouce) {
    return le32(0x9AC6CDD7) + le16(0) + le16(0) + le16(0) + le16(unsigned(droite)) +
           le16(unsigned(bas)) + le16(parPouce) + le32(0) + le16(0) + std::string(18, 0);
}

} // namespace

// Pixel sizes count 15 twips each, so 320 x 200 becomes 4800 x 3000. The metafile is measured in
// inches instead: 8 x 1440 units at 1440 to the inch are 11520 twips.
TEST(Picture, sizeInTwipsComesFromTheFileHeader) {
    test::DossierTemporaire d;
    struct Cas {
        const char* nom;
        std::string octets;
        double largeur, hauteur;
    } cas[] = {
        {"winlogo.bmp", bmp(320, 200), 320 * 15, 200 * 15},
        {"bgup1.jpg", jpeg(142, 28), 142 * 15, 28 * 15},
        {"logo.gif", gif(10, 20), 150, 300},
        {"11495.wmf", wmfPlacable(8 * 1440, 11 * 1440, 1440), 8 * 1440, 11 * 1440},
    };
    for (const auto& c : cas) {
        test::ecrireOctets(d.chemin() / c.nom, c.octets);
        Picture p = loadPicture(d.chemin() / c.nom);
        EXPECT_EQ(p.width, c.largeur) << c.nom;
        EXPECT_EQ(p.height, c.hauteur) << c.nom;
    }
}

TEST(Picture, missingOrDamagedFilesAreErrors53And481) {
    test::DossierTemporaire d;
    test::ecrireOctets(d.chemin() / "bgup5.jpg", "pas une image");
    struct Cas {
        const char* nom;
        int numero;
    } cas[] = {{"absent.bmp", ErreurFichierAbsent}, {"bgup5.jpg", ErreurImageIncorrecte}};
    for (auto [nom, numero] : cas) {
        try {
            loadPicture(d.chemin() / nom);
            ADD_FAILURE() << nom;
        } catch (const FileError& e) {
            EXPECT_EQ(e.numero(), numero) << nom;
            // The error must also carry the path, so that a message can name the file.
            EXPECT_NE(e.chemin().find(nom), std::string::npos);
        }
    }
}

TEST(Picture, aPictureBoxWithAutoSizeTakesThePictureSize) {
    test::DossierTemporaire d;
    test::ecrireOctets(d.chemin() / "winlogo.bmp", bmp(400, 300));
    struct F : Form {
        F() : Form("form0") {}
        PictureBox picture1{*this, "picture1"};
    } f;
    // Set before the picture arrives, so that assigning it resizes the box: 400 x 15 is 6000 and
    // 300 x 15 is 4500.
    f.picture1.setAutoSize(true);
    f.picture1.setPicture(loadPicture(d.chemin() / "winlogo.bmp"));
    EXPECT_EQ(f.picture1.width(), 6000);
    EXPECT_EQ(f.picture1.height(), 4500);
}
