// Number rules shared by every reader and writer of the data files and documents.
// Reading is lenient and never fails: a text is read as far as it forms a number, and no number
// reads 0; only amounts beyond 64-bit cents are refused. Money read from a text becomes whole cents
// in 64 bits (value × 100 + 0.001, truncated toward zero on the magnitude, so a negative amount
// loses no cent either). Writing never goes through a locale: the decimal point is always '.'.
// Masks round half away from zero on the decimal digits of the value (15 significant digits for a
// double, exact for cents).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pyl {

// Francs per euro: amounts of acts dated before 2002 are francs.
inline constexpr double kFrancsParEuro = 6.55957;

// The numeric value of a text: blanks (space, tab, line feed) skipped anywhere, one optional
// sign before the first digit, '.' the decimal separator, any other character ends the number;
// no digit gives 0. "12 5" reads 125, "123,45" reads 123.
double valeurNumeriqueTexte(std::string_view texte);
// The same; inline because most texts are a few plain digits (dates, codes, counts), read
// millions of times in a billing run: their exact value, directly.
inline double valeurNumerique(std::string_view texte) {
    if (texte.empty() || texte.size() > 15) return valeurNumeriqueTexte(texte);
    std::int64_t entier = 0;
    for (char c : texte) {
        if (c < '0' || c > '9') return valeurNumeriqueTexte(texte);
        entier = entier * 10 + (c - '0');
    }
    return double(entier);
}

// Whole cents of an amount: magnitude × 100 + 0.001, truncated, with the amount's sign. An
// amount whose cents do not fit in 64 bits (or an infinite one) is an input error,
// std::out_of_range, as montantSigne's over-long fields are.
std::int64_t centimes(double valeur);
std::int64_t centimes(std::string_view texte); // of valeurNumerique(texte)

// An amount typed by the user or read from a centre table (a price, a section's daily fee, a
// device amount): the sheet is French, so a comma is its decimal point ("123,45" reads 123.45);
// otherwise the numeric-value rule.
double valeurMontant(std::string_view texte);
std::int64_t centimesMontant(std::string_view texte); // of valeurMontant(texte)

// An integer field the system writes right-justified and zero-filled, which may hold its sign
// after the zeros ("00-12" reads -12). Blanks are skipped; any other character ends the digits.
std::int64_t montantSigne(std::string_view champ);

// A number as joined into messages and printed lines: one leading blank when not negative
// (" 5", "-5"). A double keeps at most 15 significant digits, drops trailing zeros, prints an
// integer without a point and a fraction without its 0 (" .5"), as the old conversion did.
std::string nombreTexte(std::int64_t valeur);
std::string nombreTexte(std::uint64_t valeur);
std::string nombreTexte(double valeur);
template <std::integral T> std::string nombreTexte(T valeur) {
    if constexpr (std::signed_integral<T>)
        return nombreTexte(std::int64_t(valeur));
    else
        return nombreTexte(std::uint64_t(valeur));
}

// Last n characters of 10^n + valeur: deuxChiffres(5) is "05", troisChiffres(12) "012".
std::string derniersChiffres(std::int64_t valeur, std::size_t n);
inline std::string deuxChiffres(std::int64_t valeur) {
    return derniersChiffres(valeur, 2);
}
inline std::string troisChiffres(std::int64_t valeur) {
    return derniersChiffres(valeur, 3);
}

// Fixed widths. A text longer than the width keeps its last characters when right-aligned and
// its first ones when left-aligned, so the result is always exactly `largeur` bytes.
std::string aDroite(std::string_view texte, std::size_t largeur, char remplissage = ' ');
std::string aGauche(std::string_view texte, std::size_t largeur, char remplissage = ' ');
// The integer right-aligned, zero-filled ("00012"); a negative one keeps its sign after the
// zeros ("00-12"), which montantSigne reads back.
std::string zeros(std::int64_t valeur, std::size_t largeur);
// The integer right-aligned, blank-filled ("   12").
std::string blancs(std::int64_t valeur, std::size_t largeur);
// First or last n bytes (the whole text when shorter).
std::string_view premiers(std::string_view texte, std::size_t n);
std::string_view derniers(std::string_view texte, std::size_t n);

// Print masks: '#' and '0' are digit places, '.' the decimal point, anything else a literal
// kept in place. Integer digits fill the places from the right; a '#' left without a digit
// prints nothing, a '0' prints 0, and digits beyond the places go before the first place
// (1234.5 with "# ### ###.00" gives " 1 234.50", 0 gives "  .00"). Decimals are rounded to the
// number of decimal places; trailing zeros on '#' decimal places are dropped (12 with "#.##"
// gives "12."). A negative value gets "-" before the whole result, unless it rounds to zero.
std::string formatMasque(double valeur, std::string_view masque);
std::string formatCentimes(std::int64_t centimes, std::string_view masque);
// The characters of a text put in the integer places as digits, unchanged
// ("01122026" with "00/00/0000" gives "01/12/2026").
std::string formatChiffres(std::string_view chiffres, std::string_view masque);

} // namespace pyl
