// Windows-1252 text: every string in memory holds the bytes the data files hold, so lengths and
// positions count bytes as the records do. Source files are UTF-8; an accented literal becomes
// Windows-1252 at compile time through the suffix _w ("Février"_w). UTF-8 is produced only at the
// edge (Qt, PDF, a test's failure message). The five undefined bytes (81 8D 8F 90 9D) round-trip
// unchanged through the private code points U+0081... so no byte is ever lost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pyl {

namespace cp1252 {

// Code points of bytes 0x80 to 0x9F; the undefined ones map to themselves (C1 controls).
inline constexpr std::array<char32_t, 32> kHaut = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t versUnicode(unsigned char octet) {
    return (octet >= 0x80 && octet < 0xA0) ? kHaut[octet - 0x80] : char32_t(octet);
}

// The byte for a code point, or -1 when Windows-1252 has none.
constexpr int depuisUnicode(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (std::size_t i = 0; i < kHaut.size(); ++i)
        if (kHaut[i] == cp) return int(0x80 + i);
    return -1;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns 0xFFFFFFFF on a malformed sequence.
constexpr char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFFFFFF;
    }
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFFFFFF;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    return cp;
}

template <std::size_t N> struct Utf8Literal {
    char octets[N]{};
    std::size_t taille = 0;
    consteval Utf8Literal(const char (&s)[N]) { // NOLINT: implicit by design
        std::string_view v(s, N - 1);
        for (std::size_t i = 0; i < v.size();) {
            char32_t cp = decodeUtf8(v, i);
            int octet = depuisUnicode(cp);
            if (octet < 0) throw std::logic_error("character outside Windows-1252");
            octets[taille++] = static_cast<char>(octet);
        }
    }
};

template <std::size_t N> struct Literal {
    char octets[N]{};
    std::size_t taille = 0;
    constexpr operator std::string_view() const { return {octets, taille}; }
    operator std::string() const { return {octets, taille}; }
    std::string str() const { return {octets, taille}; }
};

template <Utf8Literal L> constexpr auto convertir() {
    Literal<sizeof(L.octets)> r{};
    for (std::size_t i = 0; i < L.taille; ++i) r.octets[i] = L.octets[i];
    r.taille = L.taille;
    return r;
}

// One static object per literal, so a string_view taken of it never dangles.
template <Utf8Literal L> inline constexpr auto kLitteral = convertir<L>();

} // namespace cp1252

// "Février"_w: the Windows-1252 bytes of a UTF-8 source literal, checked at compile time.
template <cp1252::Utf8Literal L> consteval const auto& operator""_w() {
    return cp1252::kLitteral<L>;
}

template <std::size_t N> std::string operator+(std::string a, const cp1252::Literal<N>& b) {
    return a.append(std::string_view(b));
}
template <std::size_t N> std::string operator+(const cp1252::Literal<N>& a, std::string_view b) {
    return std::string(a).append(b);
}
template <std::size_t N> std::string operator+(const cp1252::Literal<N>& a, const char* b) {
    return std::string(a).append(b);
}
template <std::size_t N> bool operator==(std::string_view a, const cp1252::Literal<N>& b) {
    return a == std::string_view(b);
}

// Windows-1252 bytes to UTF-8 (every byte has a code point).
std::string versUtf8(std::string_view texte);

// UTF-8 to Windows-1252; a character Windows-1252 lacks, or a malformed sequence, becomes "?".
std::string depuisUtf8(std::string_view utf8);

// Upper-casing as Windows ANSI does it: a-z, the accented letters (é -> É, ÿ -> Ÿ, œ -> Œ,
// š -> Š, ž -> Ž); ß and µ stay as they are.
char majuscule(char c);
std::string majuscules(std::string_view texte);

// Blanks (spaces only, as the old string functions) trimmed on either or both sides.
std::string_view sansBlancsDroite(std::string_view texte);
std::string_view sansBlancsGauche(std::string_view texte);
std::string_view sansBlancs(std::string_view texte);

} // namespace pyl
