/*
 * Converts between Windows-1252 and UTF-8 through code points, and upper-cases and trims text byte
 * by byte. Conversions and upper-casing return new strings, while the trimming functions return
 * views into the caller's bytes, which must outlive them.
 */
#include "platform/text/windows1252.h"

namespace pyl {

std::string versUtf8(std::string_view texte) {
    std::string r;
    r.reserve(texte.size() + texte.size() / 4);
    for (char c : texte) {
        char32_t cp = cp1252::versUnicode(static_cast<unsigned char>(c));
        if (cp < 0x80) {
            r += char(cp);
        } else if (cp < 0x800) {
            r += char(0xC0 | (cp >> 6));
            r += char(0x80 | (cp & 0x3F));
        } else {
            // No code point in the table needs four bytes. The euro sign, U+20AC, comes out as E2
            // 82 AC.
            r += char(0xE0 | (cp >> 12));
            r += char(0x80 | ((cp >> 6) & 0x3F));
            r += char(0x80 | (cp & 0x3F));
        }
    }
    return r;
}

std::string depuisUtf8(std::string_view utf8) {
    std::string r;
    r.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // decodeUtf8 advances i itself, on a malformed sequence too, so the loop ends.
        int octet = cp1252::depuisUnicode(cp1252::decodeUtf8(utf8, i));
        r += octet < 0 ? '?' : char(octet);
    }
    return r;
}

char majuscule(char c) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return char(b - 32);
    // F7 is the division sign; 32 below it lies the multiplication sign, not a capital.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return char(b - 32);
    switch (b) {
    case 0x9A: return char(0x8A); // š
    case 0x9C: return char(0x8C); // œ
    case 0x9E: return char(0x8E); // ž
    case 0xFF: return char(0x9F); // ÿ
    default: return c;
    }
}

std::string majuscules(std::string_view texte) {
    std::string r(texte);
    for (char& c : r) c = majuscule(c);
    return r;
}

std::string_view sansBlancsDroite(std::string_view texte) {
    auto fin = texte.find_last_not_of(' ');
    return fin == std::string_view::npos ? std::string_view{} : texte.substr(0, fin + 1);
}

std::string_view sansBlancsGauche(std::string_view texte) {
    auto debut = texte.find_first_not_of(' ');
    return debut == std::string_view::npos ? std::string_view{} : texte.substr(debut);
}

std::string_view sansBlancs(std::string_view texte) {
    return sansBlancsGauche(sansBlancsDroite(texte));
}

} // namespace pyl
