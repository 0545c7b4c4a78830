// The centre's tables, read once at the main window's load from the folder `tables` of the data
// root and read from memory by the rest of the run: the codes table (sections, banks, third
// payers, act types), the identity sheet with its per-section rows, the site code found in it,
// the daily-price table and the fund addresses. The old price file `signal2` is converted once
// into the tab-text `nsignal2`, the only file written here (atomic replace).
// Indexes are those of the tables themselves: 1-based, element 0 unused (the price table's year
// index is year - 1990, from 0). Every bound a table's data could pass (banks, third-payer
// numbers, sheet rows and sections, price years and cells, funds) is refused as error 9 naming
// the table, as any other file fault is; an access fault (75) reads as an empty table, or skips
// the write it hit. Prices are whole cents once looked up, the price text read with a comma as
// its decimal point.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/lock_retry.h"
#include "platform/text/dates.h"
#include "records/login_context.h"

namespace pyl {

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

// Why a load refused the tables; the shell words the message and ends the program.
enum class RefusTables {
    Aucun,
    CodesVides,       // code.qbt empty
    FicheVide,        // signal1.qbt empty
    SectionsFiche,    // the sheet's section count is not the codes' one
    LigneFinessFiche, // row 2's label does not begin with "NO"
    PrixAnciensVides, // no nsignal2 and an empty signal2
    DateReperePrix,   // a period day of nsignal2 not 4 characters long
    ErreurChargement, // a file fault or a bound passed: numero, with chemin
};

struct ChargementTables {
    TablesCentre tables; // complete only when refus is Aucun; as far as it got otherwise
    RefusTables refus = RefusTables::Aucun;
    std::string chemin; // the table being read when refused
    int numero = 0;     // the error number of ErreurChargement
    // The old price table's day cells refused by the conversion (emptied in nsignal2), in order.
    std::vector<std::string> joursPrixRefuses;
};

// Reads every table of <CheminDonnees>\tables; the site regrouping depends on TypeCible. A table
// another workstation holds is read again after each `avertir`, kEssaisVerrou tries in all;
// without one the lock is a fault at once.
ChargementTables lireTablesCentre(const ContexteConnexion& connexion,
                                  const AvertissementVerrou& avertir = {});

// The price of a section on a date from TablePrix: the first period of that year whose first
// day <= mmdd <= last day, and its index (1 for the first period of the year's cell). A section
// outside 1 to 30, a year outside the table or no period is not found.
struct PrixPeriode {
    std::int64_t centimes = 0;
    int periode = 0;
    bool operator==(const PrixPeriode&) const = default;
};
std::optional<PrixPeriode> prixSectionDate(const TablesCentre& tables, int section,
                                           const Date& date);

} // namespace pyl
