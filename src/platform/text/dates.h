// Dates as the files write them: ddmmyyyy in most records, yymmdd (two-digit year, read through
// a century window) in the B2 records and invoice files, the system's date text mm-dd-yyyy and
// time text hh:mm:ss, and yyyymmdd for comparisons. Readers cut by position and read each part
// leniently as a number (nothing checked, a missing part reads 0); validity is asked for
// separately. Calendar arithmetic is proleptic Gregorian and expects a valid date.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace pyl {

struct Date {
    int annee = 0;
    int mois = 0;
    int jour = 0;
    auto operator<=>(const Date&) const = default;
};

struct Horodatage {
    Date date;
    int heure = 0;
    int minute = 0;
    int seconde = 0;
    auto operator<=>(const Horodatage&) const = default;
};

// Two-digit years from `premiere19` up are 19yy, those below are 20yy.
struct FenetreSiecle {
    int premiere19;
};
// The system's own yymmdd dates (act, coverage and birth dates of the invoice files and B2 files),
// in every module: below 80 is 20yy. The older pivots below give the same dates from 1980 to 2029.
inline constexpr FenetreSiecle kSiecleDates{80};
inline constexpr FenetreSiecle kSiecleGeneral{30};     // above 29: 19yy, otherwise 20yy
inline constexpr FenetreSiecle kSiecleMarquage{31};    // below 31: 20yy, otherwise 19yy
inline constexpr FenetreSiecle kSiecleToujours20{100}; // every two-digit year is 20yy

int anneeSurQuatre(int deuxChiffres, FenetreSiecle fenetre);

// ddmmyyyy
Date lireJjmmaaaa(std::string_view texte);
std::string jjmmaaaa(const Date& date);
// yymmdd
Date lireAammjj(std::string_view texte, FenetreSiecle fenetre);
std::string aammjj(const Date& date);
std::string jjmmaaaaDepuisAammjj(std::string_view aammjj, FenetreSiecle fenetre);
// yyyymmdd, as text and as the number the comparisons use (20261201)
Date lireAaaammjj(std::string_view texte);
std::string aaaammjj(const Date& date);
std::int32_t nombreAaaammjj(const Date& date);

// The system's date text mm-dd-yyyy and time text hh:mm:ss.
std::string dateSysteme(const Date& date);
std::string heureSysteme(const Horodatage& instant);
// Cut by position: month = characters 1-2, day = 4-5, year = the last 4.
Date lireDateSysteme(std::string_view mmjjaaaa);
// The same cut kept as text: day, separator, month, separator, year ("01-12-2026" with "-",
// "01122026" without); a short text gives what its positions hold.
std::string recoupeDateSysteme(std::string_view mmjjaaaa, std::string_view separateur = {});
// ddmmyyyyhhmm
std::string jjmmaaaahhmm(const Horodatage& instant);

bool estBissextile(int annee);
int joursDansMois(int annee, int mois); // 0 for a month outside 1-12
bool estValide(const Date& date);
// Eight digits forming a real date (31022026 is not one).
bool estJjmmaaaaValide(std::string_view texte);

// 1 Monday to 7 Sunday.
int jourSemaine(const Date& date);
Date ajouteJours(const Date& date, int jours);

} // namespace pyl
