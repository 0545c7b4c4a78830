/*
 * Draws simple pictures in memory, encodes them as JPEG and writes them to disk along with the
 * masks table and the target files of the main window. An ImageRgb holds one 0x00bbggrr value per
 * pixel, and texte() draws its captions through rectangle(), so both are clipped to the picture.
 * imageJpeg() turns the pixels into one brightness and two colour planes, transforms them in
 * blocks of 8 x 8 and sends the coefficients through Bits, which appends to the same string as the
 * headers. The local ecrire() creates no folder, so the destination must exist beforehand.
 */
#include "centre/centre_main_window.h"

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <stdexcept>

#include "centre/centre_builder.h"
#include "centre/centre_tables.h"
#include "centre/centre_teletrans.h"
#include "platform/text/windows1252.h"
#include "records/length_prefixed_table.h"

namespace pyl::test {

namespace {

// 5 x 7 glyphs, one byte a row, the leftmost dot the highest of 5 bits.
const std::map<char, std::array<std::uint8_t, 7>> kPolice = {
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    // Windows-1252 accented capitals, the accent on the top row.
    {'\xC8', {0x08, 0x1F, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'\xC9', {0x02, 0x1F, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
};

void ecrire(const std::filesystem::path& fichier, const std::string& octets) {
    std::ofstream out(fichier, std::ios::binary | std::ios::trunc);
    out.write(octets.data(), std::streamsize(octets.size()));
    // A missing folder ends up here: the open fails, the stream stays in its failed state and the
    // write does nothing.
    if (!out) throw std::runtime_error("écriture impossible : " + fichier.string());
}

// --- JPEG: baseline, three components without subsampling, one quantisation table of ones
// and Huffman tables of fixed-length codes, so that every table is plainly valid.

class Bits {
  public:
    // Keeps a reference, so the string must outlive this object. Bytes written directly to that
    // string while bits are pending would land ahead of them.
    explicit Bits(std::string& sortie) : s_(sortie) {}
    // Appends the low `nombre` bits of `valeur`, highest first: mettre(5, 4) adds 0101. Bits above
    // `nombre` are ignored.
    void mettre(std::uint32_t valeur, int nombre) {
        for (int i = nombre - 1; i >= 0; --i) {
            octet_ = std::uint8_t(octet_ << 1 | (valeur >> i & 1));
            if (++rempli_ == 8) vider();
        }
    }
    // Fills the last byte with ones, the padding JPEG asks for. Nothing is added when the data
    // already ends on a whole byte; otherwise the loop stops once vider() resets the count.
    void finir() {
        while (rempli_ != 0) mettre(1, 1);
    }

  private:
    void vider() {
        s_ += char(octet_);
        // Without the zero a decoder would take 0xFF and the byte after it for a marker.
        if (octet_ == 0xFF) s_ += '\0'; // a 0xFF in the data is followed by a zero byte
        octet_ = 0;
        rempli_ = 0;
    }
    std::string& s_;
    std::uint8_t octet_ = 0;
    int rempli_ = 0;
};

// JPEG stores its 16-bit numbers high byte first. Markers go out this way and not through Bits,
// which would put a zero after their 0xFF.
void mot(std::string& s, unsigned v) {
    s += char(v >> 8 & 0xFF);
    s += char(v & 0xFF);
}

// The number of bits in the absolute value, which is JPEG's size category: 0 gives 0, 1 gives 1,
// -5 gives 3, 255 gives 8.
int categorie(int v) {
    int n = 0;
    for (int a = v < 0 ? -v : v; a > 0; a >>= 1) ++n;
    return n;
}

// `n` must be categorie(v). A positive value is sent as it is, with a leading 1; a negative one is
// shifted so that it leads with 0, which is how the decoder tells the sign. With n = 3, 5 is sent
// as 101 and -5 as -5 + 8 - 1 = 2, or 010.
std::uint32_t bitsValeur(int v, int n) {
    return std::uint32_t(v >= 0 ? v : v + (1 << n) - 1);
}

// Maps a position in the coded order to an index in the block, row * 8 + column. It walks the
// diagonals of constant row + column, upwards when the sum is even and downwards when it is odd,
// so it begins 0, 1, 8, 16, 9, 2.
std::array<int, 64> ordreZigzag() {
    std::array<int, 64> ordre{};
    int k = 0;
    for (int somme = 0; somme < 15; ++somme) {
        for (int i = 0; i <= somme; ++i) {
            int ligne = somme % 2 == 0 ? somme - i : i;
            int colonne = somme - ligne;
            // From sum 8 on, the diagonals stick out of the block; the cells outside are passed
            // over, and k ends at 64.
            if (ligne < 8 && colonne < 8) ordre[std::size_t(k++)] = ligne * 8 + colonne;
        }
    }
    return ordre;
}

// AC symbols: end of block, sixteen zeros, then run r and size s as r * 16 + s.
std::vector<std::uint8_t> symbolesAc() {
    std::vector<std::uint8_t> v = {0x00, 0xF0};
    // Sizes stop at 10, the most baseline JPEG allows for these coefficients: 2 + 16 * 10 = 162
    // symbols. Their order matters, since a symbol's position becomes its code.
    for (int r = 0; r < 16; ++r)
        for (int s = 1; s <= 10; ++s) v.push_back(std::uint8_t(r << 4 | s));
    return v;
}

// JPEG numbers codes of equal length upwards from 0, so with one length per table a symbol's code
// is simply its position. The lengths must leave room for every symbol and keep the code of all
// ones free, which JPEG reserves: 12 of 16 codes are used here and 162 of 256 below.
constexpr int kLongueurDc = 4; // 12 symbols
constexpr int kLongueurAc = 8; // 162 symbols

void tableHuffman(std::string& s, int classe, int longueur,
                  const std::vector<std::uint8_t>& symboles) {
    mot(s, 0xFFC4);
    // The length counts its own two bytes, the class byte, the 16 counts and the symbols: 31 for
    // the DC table, 181 for the AC table.
    mot(s, unsigned(2 + 1 + 16 + symboles.size()));
    // The class (0 for DC, 1 for AC) goes in the high four bits; the low four, the table number,
    // stay 0.
    s += char(classe << 4);
    // One count for each code length from 1 to 16, all zero but the one in use.
    for (int l = 1; l <= 16; ++l) s += char(l == longueur ? symboles.size() : 0);
    for (auto v : symboles) s += char(v);
}

} // namespace

// Pixels are stored row by row from the top, so a point lies at y * largeur + x.
ImageRgb::ImageRgb(int l, int h, std::uint32_t fond)
    : largeur(l), hauteur(h), pixels(std::size_t(l) * std::size_t(h), fond) {}

// Parts outside the picture are cut off, so negative positions are allowed: x = -3 with l = 5
// paints columns 0 and 1. A width or height of zero or less paints nothing.
void ImageRgb::rectangle(int x, int y, int l, int h, std::uint32_t couleur) {
    for (int j = std::max(0, y); j < std::min(hauteur, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(largeur, x + l); ++i)
            pixels[std::size_t(j) * std::size_t(largeur) + std::size_t(i)] = couleur;
}

// x and y give the top left corner of the first glyph. The text must be Windows-1252, one byte a
// character, to match the keys of kPolice, which has capitals but no small letters.
void ImageRgb::texte(int x, int y, std::string_view texte, std::uint32_t couleur, int echelle) {
    for (char c : texte) {
        auto g = kPolice.find(c);
        if (g != kPolice.end())
            for (int ligne = 0; ligne < 7; ++ligne)
                for (int col = 0; col < 5; ++col)
                    if (g->second[std::size_t(ligne)] >> (4 - col) & 1)
                        rectangle(x + col * echelle, y + ligne * echelle, echelle, echelle,
                                  couleur);
        // Five dots of glyph and one of space, so 12 pixels at scale 2. A character missing from
        // the font still takes its place and shows as a gap.
        x += 6 * echelle;
    }
}

// Writes the headers and tables first, then the picture data in one scan, then the end marker.
// Width and height must each fit in 16 bits, because mot() keeps no more.
std::string imageJpeg(const ImageRgb& image) {
    const int L = image.largeur, H = image.hauteur;
    std::string s;
    mot(s, 0xFFD8);
    mot(s, 0xFFE0); // JFIF header
    mot(s, 16);
    // The explicit length keeps the zero byte, at which a plain C string would end. The segment's
    // 16 bytes are 2 of length, these 5, the 2 of version and the 7 that follow.
    s += std::string("JFIF\0", 5);
    s += "\x01\x01";
    s += std::string("\0\0\x01\0\x01\0\0", 7);
    mot(s, 0xFFDB);
    mot(s, 67);
    s += '\0';
    // Dividing by one leaves the coefficients merely rounded, so the drawn colours survive almost
    // unchanged at the price of a larger file.
    s += std::string(64, '\x01');
    mot(s, 0xFFC0);
    mot(s, 17);
    s += '\x08';
    // Height comes before width in this segment.
    mot(s, unsigned(H));
    mot(s, unsigned(L));
    s += '\x03';
    for (int c = 1; c <= 3; ++c) {
        s += char(c);
        // Sampling 1 x 1 for each component, which is why the block loop below sends one block of
        // each in turn.
        s += '\x11';
        s += '\0';
    }
    // The DC symbols are the sizes 0 to 11 in order, so a size is its own code and needs no lookup
    // like indexAc.
    std::vector<std::uint8_t> dc;
    for (int i = 0; i < 12; ++i) dc.push_back(std::uint8_t(i));
    const std::vector<std::uint8_t> ac = symbolesAc();
    tableHuffman(s, 0, kLongueurDc, dc);
    tableHuffman(s, 1, kLongueurAc, ac);
    // Gives the code of an AC symbol: 0x00 is at 0, 0xF0 at 1, 0x01 at 2. Bytes that are no symbol
    // also read 0, the end of block, so only listed symbols may be looked up.
    std::array<int, 256> indexAc{};
    for (std::size_t i = 0; i < ac.size(); ++i) indexAc[ac[i]] = int(i);
    mot(s, 0xFFDA);
    mot(s, 12);
    s += '\x03';
    for (int c = 1; c <= 3; ++c) {
        s += char(c);
        s += '\0';
    }
    // A baseline scan covers coefficients 0 to 63 in a single pass.
    s += std::string("\0\x3F\0", 3);

    // Level-shifted planes of the picture, the edges repeated to whole blocks.
    const int LB = (L + 7) / 8 * 8, HB = (H + 7) / 8 * 8;
    std::array<std::vector<double>, 3> plans;
    for (auto& plan : plans) plan.resize(std::size_t(LB) * std::size_t(HB));
    for (int y = 0; y < HB; ++y) {
        for (int x = 0; x < LB; ++x) {
            std::uint32_t p = image.pixels[std::size_t(std::min(y, H - 1)) * std::size_t(L) +
                                           std::size_t(std::min(x, L - 1))];
            // Red is the low byte of a pixel, blue the third.
            double r = p & 0xFF, g = p >> 8 & 0xFF, b = p >> 16 & 0xFF;
            std::size_t i = std::size_t(y) * std::size_t(LB) + std::size_t(x);
            // Only the brightness is shifted by 128; the two colour planes are already centred on
            // zero.
            plans[0][i] = 0.299 * r + 0.587 * g + 0.114 * b - 128;
            plans[1][i] = -0.168736 * r - 0.331264 * g + 0.5 * b;
            plans[2][i] = 0.5 * r - 0.418688 * g - 0.081312 * b;
        }
    }
    // cosinus[u][x] = C(u) / 2 * cos((2x + 1) u pi / 16): the transform is two passes of it.
    std::array<std::array<double, 8>, 8> cosinus{};
    for (int u = 0; u < 8; ++u)
        for (int x = 0; x < 8; ++x)
            cosinus[std::size_t(u)][std::size_t(x)] =
                (u == 0 ? std::numbers::sqrt2 / 2 : 1.0) / 2 *
                std::cos((2 * x + 1) * u * std::numbers::pi / 16);
    const auto zigzag = ordreZigzag();
    Bits bits(s);
    // One running value per component, kept across the whole picture; the decoder starts from zero
    // as well.
    std::array<int, 3> dcPrecedent{};
    for (int by = 0; by < HB / 8; ++by) {
        for (int bx = 0; bx < LB / 8; ++bx) {
            for (int c = 0; c < 3; ++c) {
                std::array<std::array<double, 8>, 8> bloc{}, lignes{};
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        bloc[std::size_t(y)][std::size_t(x)] =
                            plans[std::size_t(c)][std::size_t(by * 8 + y) * std::size_t(LB) +
                                                  std::size_t(bx * 8 + x)];
                // The exact comparison is enough: pixels of equal colour went through the same
                // arithmetic and give equal doubles. Such blocks skip both passes of the
                // transform.
                bool uni = true;
                for (const auto& ligne : bloc)
                    for (double v : ligne) uni = uni && v == bloc[0][0];
                // First pass along the rows, second down the columns below. Splitting the
                // transform this way takes 8 products per value in each pass in place of 64 per
                // coefficient.
                for (int y = 0; y < 8 && !uni; ++y)
                    for (int u = 0; u < 8; ++u) {
                        double somme = 0;
                        for (int x = 0; x < 8; ++x)
                            somme += bloc[std::size_t(y)][std::size_t(x)] *
                                     cosinus[std::size_t(u)][std::size_t(x)];
                        lignes[std::size_t(y)][std::size_t(u)] = somme;
                    }
                std::array<int, 64> coef{};
                // The factor 8 is what the two passes would give: 64 equal values times 1/8. White
                // has a brightness of 127 after the shift, hence 1016.
                if (uni) coef[0] = int(std::lround(8 * bloc[0][0])); // a plain block: DC alone
                for (int v = 0; v < 8 && !uni; ++v)
                    for (int u = 0; u < 8; ++u) {
                        double somme = 0;
                        for (int y = 0; y < 8; ++y)
                            somme += lignes[std::size_t(y)][std::size_t(u)] *
                                     cosinus[std::size_t(v)][std::size_t(y)];
                        coef[std::size_t(v * 8 + u)] = int(std::lround(somme));
                    }
                // Only the change from the previous block is coded, so a plain area costs a size
                // of 0. The extremes are about -1024 and 1020, so a difference needs at most 11
                // bits, the last of the 12 sizes.
                int diff = coef[0] - dcPrecedent[std::size_t(c)];
                dcPrecedent[std::size_t(c)] = coef[0];
                int n = categorie(diff);
                bits.mettre(std::uint32_t(n), kLongueurDc);
                if (n > 0) bits.mettre(bitsValeur(diff, n), n);
                int zeros = 0;
                for (int k = 1; k < 64; ++k) {
                    int v = coef[std::size_t(zigzag[std::size_t(k)])];
                    if (v == 0) {
                        ++zeros;
                        continue;
                    }
                    // The run has only four bits in a symbol, so each sixteen zeros go out on
                    // their own first. Twenty zeros before -5 give one 0xF0, then symbol 0x43 (run
                    // 4, size 3), then the bits 010.
                    for (; zeros >= 16; zeros -= 16)
                        bits.mettre(std::uint32_t(indexAc[0xF0]), kLongueurAc);
                    int t = categorie(v);
                    bits.mettre(std::uint32_t(indexAc[std::size_t(zeros << 4 | t)]), kLongueurAc);
                    bits.mettre(bitsValeur(v, t), t);
                    zeros = 0;
                }
                // Zeros at the end are never spelled out; one code closes the block. When the 64th
                // coefficient is not zero the block is already full and must not have this code.
                if (zeros > 0) bits.mettre(std::uint32_t(indexAc[0x00]), kLongueurAc);
            }
        }
    }
    // Must come before the end marker, which mot() writes straight to the string while the last
    // bits may still be waiting in Bits.
    bits.finir();
    mot(s, 0xFFD9);
    return s;
}

std::string tableMasques(const std::vector<RubriqueMasque>& rubriques) {
    LignesTable lignes;
    for (const auto& r : rubriques) {
        // Sixteen cells, to match the fixed width given below; those not set stay empty.
        std::vector<std::string> cellules(16);
        cellules[0] = r.page;
        cellules[2] = r.debut;
        cellules[3] = r.fin;
        lignes.push_back(std::move(cellules));
    }
    return ecrireTableLongueurs(lignes, FormeTable::fixe(16), NotationTable::FichierReponses);
}

// The position is the tile's index and has to match `tuiles` below. The file numbers do not follow
// it: index 8 is bgup16.jpg. An empty name is a tile without a picture.
const std::vector<std::string> kImagesTuiles = {
    "bgup1.jpg", "bgup2.jpg", "bgup3.jpg",  "bgup4.jpg",  "bgup5.jpg",  "bgup6.jpg",
    "bgup7.jpg", "",          "bgup16.jpg", "bgup14.jpg", "bgup15.jpg", "bgup13.jpg"};

void ecrireFichiersFenetrePrincipale(const std::filesystem::path& dossier) {
    // Backgrounds: one colour with a lighter band, each the size of its screen.
    struct Fond {
        const char* nom;
        int largeur, hauteur;
    } fonds[] = {{"fond640.jpg", 640, 480},
                 {"fond800.jpg", 800, 600},
                 {"fond1024.jpg", 1024, 768},
                 {"fond1152.jpg", 1152, 864},
                 {"fond1280.jpg", 1280, 1024}};
    for (const auto& f : fonds) {
        ImageRgb fond(f.largeur, f.hauteur, 0x604020);
        // The band takes a twelfth of the height: 40 pixels of 480.
        fond.rectangle(0, 0, f.largeur, f.hauteur / 12, 0x806040);
        ecrire(dossier / f.nom, imageJpeg(fond));
    }
    ecrire(dossier / "boutfond.jpg", imageJpeg(ImageRgb(64, 64, 0xF0E8E0)));
    ecrire(dossier / "bandeau2.bmp", imageBmp(480, 28, 0xC08040));

    // Tiles: 2125 twips wide; high enough for a full-HD screen, the caption near the top so a
    // smaller screen, which shows the top of the picture, still shows it.
    struct Tuile {
        std::string_view legende;
        std::uint32_t couleur;
    } tuiles[] = {{"PRÉFACTURE"_w, 0x3060C0}, {"FICHIERS B2", 0x308030},
                  {"SYNTHÈSE"_w, 0x806020},   {"FACTURES", 0x2080A0},
                  {"B2 CYCLE", 0x606060},     {"MARQUAGE", 0x3030A0},
                  {"TUILE 7", 0x404040},      {"", 0},
                  {"POINTAGE", 0x804080},     {"TUILE 10", 0x404040},
                  {"TUILE 11", 0x404040},     {"QUITTER", 0x202020}};
    for (std::size_t t = 0; t < kImagesTuiles.size(); ++t) {
        // The eighth entry is empty here and in `tuiles`; it holds the place so that later tiles
        // keep their index.
        if (kImagesTuiles[t].empty()) continue;
        // At 15 twips a pixel, 2125 twips come to 141.7, hence 142. The longest captions have 11
        // characters and reach 6 + 11 * 12 = 138, so a twelfth would be cut off.
        ImageRgb tuile(142, 64, tuiles[t].couleur);
        tuile.texte(6, 7, tuiles[t].legende, 0xFFFFFF, 2);
        ecrire(dossier / kImagesTuiles[t], imageJpeg(tuile));
    }

    ecrire(dossier / "masque.QBT", tableMasques({{"11", "NOM", ""},
                                                 {"11", "PRE", "NOM"},
                                                 {"11", "DAT", "NAI"},
                                                 {"13", "ADR", "1"},
                                                 {"53", "CAI", "SSE"},
                                                 {"53", "DAT", "21"},
                                                 {"55", "MED", "1"}}));
}

// Creates an empty file, or empties the one there. The target's data root must exist already, for
// instance from Centre::ecrire() with `arborescence` left on.
void ecrireTest199(const Centre& centre, std::size_t indexCible, const std::string& extension) {
    ecrire(centre.racineDonnees(indexCible) / ("test199." + extension), "");
}

// Call after Centre::ecrire(), since the last step needs the data root. The transmission grid
// receives `destination` as its only row.
void preparerCibleFenetrePrincipale(const Centre& centre, std::size_t indexCible,
                                    const DescriptionDestination& destination,
                                    const std::string& extension) {
    ecrireTablesCentre(centre, indexCible, tablesDeDemonstration());
    ecrireGrilleTeletrans(centre, indexCible, {destination});
    ecrireTest199(centre, indexCible, extension);
}

} // namespace pyl::test
