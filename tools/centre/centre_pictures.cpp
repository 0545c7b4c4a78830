/*
 * Builds two pictures as byte strings in memory: an uncompressed 24-bit BMP of a single colour,
 * and a Windows metafile showing an invoice form as titled boxes. Both go through the same
 * helpers, which write every number low byte first. The metafile's drawing records are gathered
 * before its headers are written, because the header states the total size.
 */
#include "centre/centre_builder.h"

#include <initializer_list>
#include <string_view>

namespace pyl::test {

namespace {

// Low byte first, whatever the host's own byte order: 0xCDD7 becomes D7 CD. Bits above the
// sixteenth are dropped.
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
    // Rounds the row up to a multiple of 4: a width of 3 needs 9 bytes and takes 12, a width of 4
    // needs exactly 12.
    const std::uint32_t ligne = (std::uint32_t(largeur) * 3 + 3) / 4 * 4; // rows pad to 4 bytes
    const std::uint32_t pixels = ligne * std::uint32_t(hauteur);
    std::string s = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header; the same number below is the
    // offset of the first pixel.
    mot32(s, 54 + pixels);
    mot32(s, 0);
    mot32(s, 54);
    mot32(s, 40); // BITMAPINFOHEADER
    mot32(s, std::uint32_t(largeur));
    // A positive height means rows stored bottom up, which makes no difference here since the rows
    // are identical.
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

namespace {

// Records of a metafile: size in 16-bit words, function, parameters.
struct Enregistrements {
    std::string octets;
    // The size counts the whole record: two words for the size itself, one for the function, then
    // the parameters. A box with four coordinates therefore says 7. Text of odd length gets a zero
    // byte so that the next record starts on a word.
    void ajouter(unsigned fonction, std::initializer_list<int> mots, std::string_view texte = {}) {
        std::string t(texte);
        if (t.size() % 2) t += '\0';
        mot32(octets, std::uint32_t(3 + mots.size() + t.size() / 2));
        mot16(octets, fonction);
        for (int m : mots) mot16(octets, unsigned(m) & 0xFFFF);
        octets += t;
    }
    // The format stores a rectangle's parameters in reverse, bottom first and left last.
    void boite(int gauche, int haut, int droite, int bas) {
        ajouter(0x041B, {bas, droite, haut, gauche});
    }
    // The count is the unpadded length, but the padding must come before y and x to keep them on
    // word boundaries. "ACTES" gives count 5, six text bytes, then y and x: 6 words, so a record
    // of 9.
    void texte(int x, int y, std::string_view t) {
        std::string p;
        mot16(p, unsigned(t.size()));
        p += t;
        if (t.size() % 2) p += '\0';
        mot16(p, unsigned(y));
        mot16(p, unsigned(x));
        ajouter(0x0521, {}, p);
    }
};

} // namespace

std::string imageFormulaireFactures() {
    constexpr int largeur = 15800, hauteur = 11000; // twips, at 1440 units an inch
    Enregistrements r;
    // Objects are numbered by order of creation, and the 0x012D records select them by that
    // number. Moving a creation record means changing the selections too.
    r.ajouter(0x02FA, {0, 15, 0, 0x9090, 0x0090}); // grey pen: object 0
    r.ajouter(0x012D, {0});
    r.ajouter(0x02FC, {1, 0, 0, 0}); // hollow brush: object 1
    r.ajouter(0x012D, {1});
    std::string police;
    // The font begins with height, width, two angles and weight. The negative height asks for a
    // character height of 140 units, which is 7 points at 1440 an inch.
    for (int v : {-140, 0, 0, 0, 400}) mot16(police, unsigned(v) & 0xFFFF);
    // The face name fills a fixed 32 bytes, "Arial" and 27 zeros.
    police += std::string(8, '\0') + "Arial" + std::string(27, '\0');
    r.ajouter(0x02FB, {}, police); // object 2
    r.ajouter(0x012D, {2});
    r.ajouter(0x0209, {0x6060, 0x0060});
    // Places of the invoice's fields, from the picture's corner at (100, 200) on the page.
    struct Cadre {
        int gauche, haut, droite, bas;
        const char* titre;
    } cadres[] = {
        {100, 100, 15600, 10850, "FACTURE DE DEMONSTRATION - MODELE PYL"},
        {100, 850, 8600, 2100, "ETABLISSEMENT"},
        {11000, 850, 15600, 1950, "LOT / FACTURE / DOSSIER"},
        {100, 2150, 15600, 4400, "PATIENT ET ASSURE"},
        {100, 5500, 7800, 8400, "ACTES"},
        {7900, 5500, 15600, 8400, "ACTES (SUITE)"},
        {100, 8600, 15600, 9600, "TOTAUX"},
        {3000, 9900, 11000, 10550, "DESTINATAIRE"},
    };
    for (const Cadre& c : cadres) {
        r.boite(c.gauche, c.haut, c.droite, c.bas);
        r.texte(c.gauche + 60, c.haut + 30, c.titre);
    }
    std::string s;
    for (unsigned v : {0xCDD7u, 0x9AC6u, 0u, 0u, 0u, unsigned(largeur), unsigned(hauteur), 1440u})
        mot16(s, v);
    mot32(s, 0);
    mot16(s, 0);
    std::string fin;
    mot32(fin, 3);
    mot16(fin, 0);
    for (unsigned v : {1u, 9u, 0x300u}) mot16(s, v);
    // Counted in 16-bit words from this 18-byte header to the closing record; the placeable header
    // before it is left out.
    mot32(s, std::uint32_t((18 + r.octets.size() + fin.size()) / 2));
    // The number of objects: pen, brush and font. It must grow if another is created.
    mot16(s, 3);
    mot32(s, 0);
    mot16(s, 0);
    return s + r.octets + fin;
}

} // namespace pyl::test
