#include "centre/centre_builder.h"

namespace pyl::test {

namespace {

void mot16(std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char(v >> 8 & 0xFF);
}

void mot32(std::string& s, std::uint32_t v) {
    mot16(s, v & 0xFFFF);
    mot16(s, v >> 16);
}

} // namespace

std::string imageBmp(int largeur, int hauteur, std::uint32_t couleur) {
    const std::uint32_t ligne = (std::uint32_t(largeur) * 3 + 3) / 4 * 4; // rows pad to 4 bytes
    const std::uint32_t pixels = ligne * std::uint32_t(hauteur);
    std::string s = "BM";
    mot32(s, 54 + pixels);
    mot32(s, 0);
    mot32(s, 54);
    mot32(s, 40); // BITMAPINFOHEADER
    mot32(s, std::uint32_t(largeur));
    mot32(s, std::uint32_t(hauteur));
    mot16(s, 1);
    mot16(s, 24);
    mot32(s, 0);
    mot32(s, pixels);
    mot32(s, 2835); // 72 dpi
    mot32(s, 2835);
    mot32(s, 0);
    mot32(s, 0);
    std::string rangee;
    for (int x = 0; x < largeur; ++x) {
        rangee += char(couleur >> 16 & 0xFF); // blue, green, red: the colour value's own order
        rangee += char(couleur >> 8 & 0xFF);
        rangee += char(couleur & 0xFF);
    }
    rangee.resize(ligne, '\0');
    for (int y = 0; y < hauteur; ++y) s += rangee;
    return s;
}

} // namespace pyl::test
