/*
 * Turns texts into numbers or whole cents, and numbers back into joined text, fixed-width fields
 * or masked text, keeping no state between calls. A typed amount has its commas made points, is
 * read as a plain number, then scaled and truncated to cents. A number to be masked first becomes
 * a string of decimal digits with the place of its point; that string is rounded to the decimal
 * places of the mask, and its two halves are laid into the mask on either side of the point.
 */
#include "platform/text/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace pyl {

namespace {

bool estBlanc(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool estChiffre(char c) {
    return c >= '0' && c <= '9';
}
bool estPlace(char c) {
    return c == '#' || c == '0';
}

// Negates in unsigned arithmetic, because -v would overflow for the smallest 64-bit value, whose
// magnitude is 2^63.
std::uint64_t magnitude(std::int64_t v) {
    return v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
}

// A non-negative decimal number as digits, split into an integer part without leading zeros
// (empty for 0) and a fraction of a fixed count of digits.
struct Decimal {
    std::string entier;
    std::string fraction;
};

// `chiffres` with the decimal point after its first `virgule` digits (virgule may be negative
// or beyond the digits), rounded half away from zero to `n` decimals.
Decimal arrondi(std::string_view chiffres, int virgule, std::size_t n) {
    std::string entier, fraction;
    const int taille = int(chiffres.size());
    if (virgule > 0) {
        entier = chiffres.substr(0, std::size_t(std::min(virgule, taille)));
        if (virgule > taille) entier.append(std::size_t(virgule - taille), '0');
        if (virgule < taille) fraction = chiffres.substr(std::size_t(virgule));
    } else {
        // Five cents arrive as "5" with the point at -1: one zero goes in front and the fraction
        // is "05".
        fraction = std::string(std::size_t(-virgule), '0').append(chiffres);
    }
    // The first dropped digit alone decides, and it has to be read before resize cuts it off.
    bool retenue = fraction.size() > n && fraction[n] >= '5';
    fraction.resize(n, '0');
    std::string tout = entier + fraction;
    // The carry runs leftwards across the point while it meets nines: 9.99 to one decimal is "99"
    // with a carry, becomes "00", and the inserted 1 makes "100", so 10.0.
    for (std::size_t i = tout.size(); retenue && i-- > 0;) {
        retenue = tout[i] == '9';
        tout[i] = retenue ? '0' : char(tout[i] + 1);
    }
    // Also covers an empty string: 0.5 to no decimals keeps no digit, and the carry alone gives 1.
    if (retenue) tout.insert(tout.begin(), '1');
    Decimal d;
    d.fraction = tout.substr(tout.size() - n);
    d.entier = tout.substr(0, tout.size() - n);
    d.entier.erase(0, d.entier.find_first_not_of('0')); // all zeros: erased whole
    return d;
}

std::size_t placesDecimales(std::string_view masque) {
    auto point = masque.find('.');
    if (point == std::string_view::npos) return 0;
    auto apres = masque.substr(point + 1);
    return std::size_t(std::count_if(apres.begin(), apres.end(), estPlace));
}

// Builds the text backwards so that digits meet the places from the right; literals are copied
// even where no digit is left.
std::string partieEntiere(std::string_view masque, std::string_view entier) {
    const auto premier = masque.find_first_of("#0");
    std::string envers;
    std::size_t reste = entier.size();
    for (std::size_t i = masque.size(); i-- > 0;) {
        char m = masque[i];
        if (!estPlace(m)) {
            envers += m;
            continue;
        }
        if (reste > 0)
            envers += entier[--reste];
        else if (m == '0')
            envers += '0';
        // At the leftmost place the digits still left are put out at once, before any literal
        // further left is reached: 1234 with "00" gives "1234".
        if (i == premier)
            while (reste > 0) envers += entier[--reste];
    }
    std::string resultat(envers.rbegin(), envers.rend());
    // A mask without integer places still shows the digits, before its point.
    return resultat.append(entier.substr(0, reste));
}

// Expects exactly one fraction digit per place of the mask, as j counts down from the size without
// a check.
std::string partieDecimale(std::string_view masque, std::string_view fraction) {
    // The last place that prints: trailing '#' places holding a 0 print nothing.
    std::size_t garder = fraction.size();
    std::size_t j = fraction.size();
    for (std::size_t i = masque.size(); i-- > 0;) {
        if (!estPlace(masque[i])) continue;
        --j;
        if (masque[i] == '#' && fraction[j] == '0')
            garder = j;
        else
            break;
    }
    std::string resultat;
    j = 0;
    for (char m : masque) {
        if (!estPlace(m))
            resultat += m;
        else if (j++ < garder)
            resultat += fraction[j - 1];
    }
    return resultat;
}

std::string appliqueMasque(bool negatif, const Decimal& d, std::string_view masque) {
    auto point = masque.find('.');
    std::string resultat = partieEntiere(masque.substr(0, point), d.entier);
    if (point != std::string_view::npos)
        resultat.append(".").append(partieDecimale(masque.substr(point + 1), d.fraction));
    // Tested on the rounded digits, so -0.004 with "0.00" gives "0.00" and not "-0.00".
    bool nul = d.entier.empty() && d.fraction.find_first_not_of('0') == std::string::npos;
    return negatif && !nul ? "-" + resultat : resultat;
}

// Up to 15 significant digits of |valeur| and the place of the point after the first digit.
struct Chiffres15 {
    std::string chiffres;
    int virgule = 0;
};

Chiffres15 chiffres15(double valeur) {
    Chiffres15 c;
    if (!std::isfinite(valeur) || valeur == 0) return {"0", 1};
    char tampon[40];
    std::snprintf(tampon, sizeof tampon, "%.14e", std::fabs(valeur));
    std::string_view t(tampon);
    auto e = t.find('e');
    // 1234.5 is printed as "1.23450000000000e+03": the separator at position 1 is skipped, leaving
    // 15 digits, and the exponent 3 puts the point after 4 of them.
    c.chiffres = std::string(1, t[0]).append(t.substr(2, e - 2));
    int exposant = 0;
    auto debut = t.data() + e + 1;
    if (*debut == '+') ++debut;
    std::from_chars(debut, t.data() + t.size(), exposant);
    c.virgule = exposant + 1;
    return c;
}

} // namespace

double valeurMontant(std::string_view texte) {
    std::string montant(texte);
    std::replace(montant.begin(), montant.end(), ',', '.');
    return valeurNumerique(montant);
}

std::int64_t centimesMontant(std::string_view texte) {
    return centimes(valeurMontant(texte));
}

double valeurNumeriqueTexte(std::string_view texte) {
    std::string nombre;
    bool signe = false, point = false;
    for (char c : texte) {
        if (estBlanc(c)) continue;
        // A digit or a point sets signe too, so a sign counts only before them: "5-3" reads 5, and
        // "+-5" reads 0.
        if ((c == '-' || c == '+') && !signe && nombre.empty()) {
            signe = true;
            if (c == '-') nombre += '-';
        } else if (estChiffre(c)) {
            signe = true;
            nombre += c;
        } else if (c == '.' && !point) {
            signe = point = true;
            nombre += c;
        } else {
            break;
        }
    }
    if (nombre.find_first_of("0123456789") == std::string::npos) return 0;
    if (nombre.back() == '.') nombre.pop_back();
    // Stays 0 if from_chars finds the number outside the range of a double.
    double valeur = 0;
    // from_chars takes no '+', and ".5" is fine for it; "-.5" too.
    std::from_chars(nombre.data(), nombre.data() + nombre.size(), valeur);
    return valeur;
}

std::int64_t centimes(double valeur) {
    // The 0.001 makes up for binary products just under a whole cent: 0.29 * 100 is 28.999...,
    // which would truncate to 28 cents instead of 29.
    double magnitude = std::trunc(std::fabs(valeur) * 100 + 0.001);
    // 2^63: cents at or past it (or no number at all) have no 64-bit value.
    if (!(magnitude < 9223372036854775808.0))
        throw std::out_of_range("montant hors des centimes sur 64 bits : " + nombreTexte(valeur));
    auto cents = std::int64_t(magnitude);
    return valeur < 0 ? -cents : cents;
}

std::int64_t centimes(std::string_view texte) {
    return centimes(valeurNumerique(texte));
}

std::int64_t montantSigne(std::string_view champ) {
    // Zeros are passed before the sign is looked for, since zeros() pads in front of it: "00-12"
    // stops at index 2.
    std::size_t i = 0;
    while (i < champ.size() && (champ[i] == '0' || estBlanc(champ[i]))) ++i;
    bool negatif = i < champ.size() && champ[i] == '-';
    if (i < champ.size() && (champ[i] == '-' || champ[i] == '+')) ++i;
    std::uint64_t valeur = 0;
    int chiffres = 0;
    for (; i < champ.size(); ++i) {
        char c = champ[i];
        if (estBlanc(c)) continue;
        if (!estChiffre(c)) break;
        // Counts from the first non-zero digit. Eighteen digits stay below 2^63, so the signed
        // conversion at the end cannot overflow; a nineteenth is refused.
        if ((valeur != 0 || c != '0') && ++chiffres > 18)
            throw std::out_of_range("amount field too long: " + std::string(champ));
        valeur = valeur * 10 + std::uint64_t(c - '0');
    }
    return negatif ? -std::int64_t(valeur) : std::int64_t(valeur);
}

std::string nombreTexte(std::int64_t valeur) {
    return valeur < 0 ? "-" + std::to_string(magnitude(valeur)) : " " + std::to_string(valeur);
}

std::string nombreTexte(std::uint64_t valeur) {
    return " " + std::to_string(valeur);
}

std::string nombreTexte(double valeur) {
    if (valeur == 0 || !std::isfinite(valeur)) return " 0";
    char tampon[40];
    std::snprintf(tampon, sizeof tampon, "%.15g", std::fabs(valeur));
    std::string t(tampon);
    if (t.starts_with("0.")) t.erase(0, 1);
    std::replace(t.begin(), t.end(), 'e', 'E');
    return (valeur < 0 ? "-" : " ") + t;
}

// The power of ten supplies the leading zeros: 5 on 2 digits is 105, cut to "05". Longer values
// keep their last digits (2026 gives "26") and -1 gives "99". With n above 18 the base would
// overflow.
std::string derniersChiffres(std::int64_t valeur, std::size_t n) {
    std::int64_t base = 1;
    for (std::size_t i = 0; i < n; ++i) base *= 10;
    return aDroite(std::to_string(base + valeur), n);
}

std::string aDroite(std::string_view texte, std::size_t largeur, char remplissage) {
    if (texte.size() >= largeur) return std::string(texte.substr(texte.size() - largeur));
    return std::string(largeur - texte.size(), remplissage).append(texte);
}

std::string aGauche(std::string_view texte, std::size_t largeur, char remplissage) {
    std::string resultat(texte.substr(0, largeur));
    resultat.resize(largeur, remplissage);
    return resultat;
}

std::string zeros(std::int64_t valeur, std::size_t largeur) {
    return aDroite(std::to_string(valeur), largeur, '0');
}

std::string blancs(std::int64_t valeur, std::size_t largeur) {
    return aDroite(std::to_string(valeur), largeur, ' ');
}

std::string_view premiers(std::string_view texte, std::size_t n) {
    return texte.substr(0, n);
}

std::string_view derniers(std::string_view texte, std::size_t n) {
    return texte.size() <= n ? texte : texte.substr(texte.size() - n);
}

// The value is cut to 15 digits before the mask rounds it, so 1.005, held in binary as slightly
// less, still gives 1.01 at two decimals.
std::string formatMasque(double valeur, std::string_view masque) {
    auto c = chiffres15(valeur);
    return appliqueMasque(valeur < 0, arrondi(c.chiffres, c.virgule, placesDecimales(masque)),
                          masque);
}

std::string formatCentimes(std::int64_t montant, std::string_view masque) {
    std::string chiffres = std::to_string(magnitude(montant));
    return appliqueMasque(
        montant < 0, arrondi(chiffres, int(chiffres.size()) - 2, placesDecimales(masque)), masque);
}

// Skips arrondi, which would strip the leading zero of "01122026"; the zero fraction is there
// because partieDecimale needs a digit for each place.
std::string formatChiffres(std::string_view chiffres, std::string_view masque) {
    Decimal d{std::string(chiffres), std::string(placesDecimales(masque), '0')};
    return appliqueMasque(false, d, masque);
}

} // namespace pyl
