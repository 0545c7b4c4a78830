/*
 * Converts dates between several fixed-position text layouts, a sortable number and the Date
 * structure, and does calendar arithmetic on the last. The readers cut digits out by position and
 * do not check them, so input that may be wrong should go through estJjmmaaaaValide() or
 * estValide() first. Weekdays and day offsets go through a day count from std::chrono.
 */
#include "platform/text/dates.h"

#include <algorithm>
#include <chrono>

#include "platform/text/numbers.h"

namespace pyl {

namespace {

// Characters [debut, debut + n) of a text, 0-based; what there is of them.
std::string_view morceau(std::string_view texte, std::size_t debut, std::size_t n) {
    // substr() throws when the start lies past the end, so a short text gives an empty piece
    // instead.
    return debut < texte.size() ? texte.substr(debut, n) : std::string_view{};
}

int partie(std::string_view texte, std::size_t debut, std::size_t n) {
    return int(valeurNumerique(morceau(texte, debut, n)));
}

std::string quatreChiffres(int valeur) {
    return derniersChiffres(valeur, 4);
}

std::chrono::sys_days jours(const Date& d) {
    using namespace std::chrono;
    // The month must be 1 to 12. A day past the end of its month runs on into the next: 31 April
    // becomes 1 May.
    return sys_days{year{d.annee} / month{unsigned(d.mois)} / day{unsigned(d.jour)}};
}

} // namespace

int anneeSurQuatre(int deuxChiffres, FenetreSiecle fenetre) {
    // With premiere19 at 30, 30 gives 1930 and 29 gives 2029.
    return (deuxChiffres >= fenetre.premiere19 ? 1900 : 2000) + deuxChiffres;
}

Date lireJjmmaaaa(std::string_view texte) {
    // Date is filled in the order year, month, day, so "01022003" is read from its end: 2003, 2,
    // 1.
    return {partie(texte, 4, 4), partie(texte, 2, 2), partie(texte, 0, 2)};
}

std::string jjmmaaaa(const Date& d) {
    return deuxChiffres(d.jour) + deuxChiffres(d.mois) + quatreChiffres(d.annee);
}

Date lireAammjj(std::string_view texte, FenetreSiecle fenetre) {
    return {anneeSurQuatre(partie(texte, 0, 2), fenetre), partie(texte, 2, 2), partie(texte, 4, 2)};
}

std::string aammjj(const Date& d) {
    // The century is lost here, and reading the text back needs a FenetreSiecle to choose it.
    return deuxChiffres(d.annee % 100) + deuxChiffres(d.mois) + deuxChiffres(d.jour);
}

std::string jjmmaaaaDepuisAammjj(std::string_view texte, FenetreSiecle fenetre) {
    return jjmmaaaa(lireAammjj(texte, fenetre));
}

Date lireAaaammjj(std::string_view texte) {
    return {partie(texte, 0, 4), partie(texte, 4, 2), partie(texte, 6, 2)};
}

std::string aaaammjj(const Date& d) {
    return quatreChiffres(d.annee) + deuxChiffres(d.mois) + deuxChiffres(d.jour);
}

std::int32_t nombreAaaammjj(const Date& d) {
    // 7 March 2024 gives 20240000 + 300 + 7 = 20240307, so valid dates compare as numbers in
    // calendar order.
    return d.annee * 10000 + d.mois * 100 + d.jour;
}

std::string dateSysteme(const Date& d) {
    return deuxChiffres(d.mois) + "-" + deuxChiffres(d.jour) + "-" + quatreChiffres(d.annee);
}

std::string heureSysteme(const Horodatage& h) {
    return deuxChiffres(h.heure) + ":" + deuxChiffres(h.minute) + ":" + deuxChiffres(h.seconde);
}

Date lireDateSysteme(std::string_view texte) {
    // Month comes first in this layout. The separators at positions 2 and 5 are skipped without
    // being checked.
    return {int(valeurNumerique(derniers(texte, 4))), partie(texte, 0, 2), partie(texte, 3, 2)};
}

std::string recoupeDateSysteme(std::string_view texte, std::string_view separateur) {
    // Rearranges the characters without converting them to numbers: "03-07-2024" with "/" gives
    // "07/03/2024".
    std::string resultat(morceau(texte, 3, 2));
    resultat.append(separateur).append(morceau(texte, 0, 2));
    return resultat.append(separateur).append(derniers(texte, 4));
}

std::string jjmmaaaahhmm(const Horodatage& h) {
    return jjmmaaaa(h.date) + deuxChiffres(h.heure) + deuxChiffres(h.minute);
}

bool estBissextile(int annee) {
    return (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0;
}

int joursDansMois(int annee, int mois) {
    static constexpr int kJours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Protects the table index, and the 0 makes estValide() refuse each day of such a month.
    if (mois < 1 || mois > 12) return 0;
    return mois == 2 && estBissextile(annee) ? 29 : kJours[mois - 1];
}

bool estValide(const Date& d) {
    return d.annee >= 1 && d.jour >= 1 && d.jour <= joursDansMois(d.annee, d.mois);
}

bool estJjmmaaaaValide(std::string_view texte) {
    // Length and digits are tested first, so the date is parsed only from eight plain digits.
    return texte.size() == 8 &&
           std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           estValide(lireJjmmaaaa(texte));
}

int jourSemaine(const Date& d) {
    // ISO numbering, from 1 for Monday to 7 for Sunday.
    return int(std::chrono::weekday{jours(d)}.iso_encoding());
}

Date ajouteJours(const Date& d, int n) {
    // Adding to a day count handles month ends and leap years: 31 January 2024 plus 30 is 1 March.
    // A negative n goes back.
    std::chrono::year_month_day ymd{jours(d) + std::chrono::days{n}};
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

} // namespace pyl
