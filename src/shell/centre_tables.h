// The centre's tables, loaded once by the main window (form1.prepa) from the folder `tables` of
// the data root and read from memory by the rest of the run: the codes table (sections, banks,
// third payers, act types), the identity sheet with its per-section rows, the site code found in
// it, the daily-price table and the fund addresses. The old price file `signal2` is converted
// once into the tab-text `nsignal2`, the only file written here (atomic replace).
// Indexes are those of the tables themselves: 1-based, element 0 unused (the price table's year
// index is year - 1990, from 0). Every bound a table's data could pass (banks, third-payer
// numbers, sheet rows and sections, price years and cells, funds) is checked and reported as
// error 9 naming the table, as any other load fault: the message, all files closed, the end of
// the program. An access fault (75) reads as an empty table, or skips the write it hit.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

class Programme;

inline constexpr int kMaxBanques = 10;
inline constexpr int kMaxTiersPayants = 100;
inline constexpr int kMaxLignesFiche = 30;
inline constexpr int kMaxSectionsFiche = 20;
inline constexpr int kMaxSectionsPrix = 30;
inline constexpr int kPremiereAnneePrix = 1990;
inline constexpr int kDerniereAnneePrix = 2040;
inline constexpr int kMaxCellulesPrix = 6;
inline constexpr int kMaxCaisses = 400;
inline constexpr int kLongueurPeriodePrix = 17;

// Fields 1 to 10 of a fund: 2 régime, 3 caisse, 4 name, 5 to 8 address lines, 10 account.
struct AdresseCaisse {
    std::array<std::string, 11> champ;
};

struct TablesCentre {
    // Codes table.
    std::vector<std::string> NomsSections = {""}; // section k is element k
    int NombreSections = 0;
    std::array<std::string, kMaxBanques + 1> NomsBanques;
    int NombreBanques = 0;
    std::array<std::string, kMaxTiersPayants + 1> LibellesTiersPayants; // from 0
    std::string ListeTiersPayants;                                      // "<001><012>"
    int TypeActeMax = -1;

    // Identity sheet: [row][column], column 0 the upper-cased label, 1 to S the sections.
    std::string CheminTable;
    int nombreLignesFiche = 0;
    std::array<std::array<std::string, kMaxSectionsFiche + 1>, kMaxLignesFiche + 1>
        TableSignaletique;
    std::array<std::array<std::string, kMaxSectionsFiche + 1>, 7> EnteteSections; // rows 1-6
    std::array<std::string, kMaxSectionsFiche + 1> ModeTraitementSection;
    std::array<std::string, kMaxSectionsFiche + 1> DisciplineSection;
    std::array<std::string, kMaxSectionsFiche + 1> CodeActeSection;
    std::array<double, kMaxSectionsFiche + 1> ForfaitSection{};
    std::array<std::string, kMaxSectionsFiche + 1> MontantForfaitSection;

    std::string CodeSite;
    std::string TitrePrefacturation;

    // [section][year - 1990]: 17-character periods run together (first day mmdd in 4, last
    // day mmdd in 4, price text right-aligned in 9).
    std::array<std::array<std::string, kDerniereAnneePrix - kPremiereAnneePrix + 1>,
               kMaxSectionsPrix + 1>
        TablePrix;

    // Fund k is element k; element 0 is unused.
    std::vector<AdresseCaisse> TableCaisses = {AdresseCaisse{}};
    int NombreCaisses = 0;
};

// The 58 site keywords in search order (keyword 14 has its leading blank).
extern const std::array<std::string_view, 58> MotsClesSite;

struct SiteCentre {
    std::string CodeSite;
    std::string TitrePrefacturation;
};

// The first keyword, in list order, found anywhere in the upper-cased text of the sheet, and
// its regrouping for a target of this type ("C" or "H"); empty when none is found.
SiteCentre chercheCodeSite(std::string_view texteFiche, std::string_view typeCible);

// form1.prepa: loads every table into p.tables, or shows the table's message and ends the
// program (ProgrammeTermine).
void prepa(Programme& p);

} // namespace pyl
