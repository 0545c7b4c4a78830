/*
 * Finds a picture's size from its header bytes, without decoding the image. loadPicture reads the
 * whole file and tries one reader per format; a reader returns nothing when the signature is not
 * its own or the bytes run short, and the next one is tried. The choice therefore rests on the
 * content, not on the file's extension. Pixel sizes are converted to twips at the very end, while
 * metafile sizes already are twips.
 */
#include "platform/ui/picture.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "platform/files/file_error.h"

namespace pyl {

namespace {

struct Taille {
    double largeur, hauteur; // pixels, or twips for a placeable metafile
    bool enTwips = false;
};

// The cast stops bytes from 0x80 up from turning negative where char is signed. Neither this nor
// the readers built on it check the index: callers test the size first.
unsigned octet(const std::string& d, std::size_t i) {
    return static_cast<unsigned char>(d[i]);
}
unsigned le16(const std::string& d, std::size_t i) {
    return octet(d, i) | octet(d, i + 1) << 8;
}
unsigned be16(const std::string& d, std::size_t i) {
    return octet(d, i) << 8 | octet(d, i + 1);
}
// Going through int32_t keeps the sign even where long has 64 bits, which tailleBmp needs for
// negative heights.
long le32(const std::string& d, std::size_t i) {
    return long(std::int32_t(le16(d, i) | std::uint32_t(le16(d, i + 2)) << 16));
}

std::optional<Taille> tailleBmp(const std::string& d) {
    if (d.size() < 26 || d[0] != 'B' || d[1] != 'M') return {};
    // A 12-byte info header holds 16-bit sizes; the longer ones hold 32-bit sizes.
    if (le32(d, 14) == 12) return Taille{double(le16(d, 18)), double(le16(d, 20))};
    // A negative height means that the rows are stored from the top down; the size is its absolute
    // value.
    long h = le32(d, 22);
    return Taille{double(le32(d, 18)), double(h < 0 ? -h : h)};
}

std::optional<Taille> tailleGif(const std::string& d) {
    if (d.size() < 10 || d.compare(0, 3, "GIF") != 0) return {};
    return Taille{double(le16(d, 6)), double(le16(d, 8))};
}

// Walks the JPEG segments up to the first start-of-frame marker, which holds the size.
std::optional<Taille> tailleJpeg(const std::string& d) {
    if (d.size() < 4 || octet(d, 0) != 0xFF || octet(d, 1) != 0xD8) return {};
    std::size_t i = 2;
    while (i + 4 <= d.size()) {
        if (octet(d, i) != 0xFF) return {};
        unsigned marqueur = octet(d, i + 1);
        // Extra 0xFF bytes may pad the space before a marker, so only one byte is skipped.
        if (marqueur == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone, with no length field to read.
        if (marqueur == 0xD8 || marqueur == 0x01 || (marqueur >= 0xD0 && marqueur <= 0xD7)) {
            i += 2;
            continue;
        }
        unsigned longueur = be16(d, i + 2);
        // C4, C8 and CC lie in the start-of-frame range but do not begin a frame.
        bool debutImage = marqueur >= 0xC0 && marqueur <= 0xCF && marqueur != 0xC4 &&
                          marqueur != 0xC8 && marqueur != 0xCC;
        if (debutImage) {
            if (i + 9 > d.size()) return {};
            // Marker, length and precision take five bytes, then come the height and the width, in
            // that order.
            return Taille{double(be16(d, i + 7)), double(be16(d, i + 5))};
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // is followed by one at 20.
        i += 2 + longueur;
    }
    return {};
}

std::optional<Taille> tailleWmf(const std::string& d) {
    if (d.size() >= 22 && le16(d, 0) == 0xCDD7 && le16(d, 2) == 0x9AC6) {
        auto signe = [&](std::size_t k) { return double(std::int16_t(le16(d, k))); };
        double unitesParPouce = le16(d, 14);
        if (unitesParPouce == 0) return {};
        // Bounds are signed and may start below zero. A width of 1000 units at 500 per inch gives
        // 1000 * 1440 / 500 = 2880 twips.
        return Taille{(signe(10) - signe(6)) * 1440 / unitesParPouce,
                      (signe(12) - signe(8)) * 1440 / unitesParPouce, true};
    }
    if (d.size() >= 18 && (le16(d, 0) == 1 || le16(d, 0) == 2) && le16(d, 2) == 9)
        return Taille{0, 0, true};
    return {};
}

} // namespace

Picture loadPicture(const std::filesystem::path& file, double twipsPerPixelX,
                    double twipsPerPixelY) {
    std::error_code ec;
    // With the error code the query does not throw, so a directory or a failed query also ends as
    // the missing-file error.
    if (!std::filesystem::is_regular_file(file, ec))
        throw FileError(ErreurFichierAbsent, file.string());
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FileError(ErreurAcces, file.string());
    std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<Taille> t = tailleBmp(d);
    if (!t) t = tailleJpeg(d);
    if (!t) t = tailleGif(d);
    if (!t) t = tailleWmf(d);
    if (!t) throw FileError(ErreurImageIncorrecte, file.string(), "image incorrecte");
    if (t->enTwips) return Picture{file, t->largeur, t->hauteur};
    return Picture{file, t->largeur * twipsPerPixelX, t->hauteur * twipsPerPixelY};
}

} // namespace pyl
