// The end of each dossier of a pre-billing: its billed and non-billed days for the closing's
// counters and, when some days were left unbilled, its block of the report grid form1.Grid2 (the
// last two coverage lines, the list of non-billed days 8 to a row, the coverage message, the
// non-billed days per month valued at the daily price when the section bills a daily fee). The
// run's statistics of non-billed days per month and tiers-payant are fed here and printed once
// at the end by StatNonFacturees.
// Months are keys, not table slots: a non-billed act of any year is counted and listed. Counts
// right-aligned in a width are never cut when longer. The daily price reads a comma as its
// decimal point; its amount is whole cents (price cents x days x the section's row-11 value,
// rounded to the cent) and is written with a point and no trailing zero decimals ("451.5").
#pragma once

#include "billing/rules/nir_key_check.h"
#include "records/centre_tables.h"
#include "records/patient_file.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

inline constexpr int kColonnesGrid2 = 14;
inline constexpr std::uint32_t kFondTitreGrid2 = 0xF1F1F1; // &H00bbggrr
inline constexpr std::size_t kLongueurEntreeNonFacturee = 18;
inline constexpr std::size_t kEntreesParLigne = 8;

// One row appended to form1.Grid2. A row the system writes "in every column" holds its text in
// all 14 cells; a row of tab-separated fields holds one cell per field, the rest empty; an empty
// row holds no cell. Formats apply to every cell of the row; unset ones keep the grid's.
struct LigneGrid2 {
    std::vector<std::string> cellules;
    bool fusionnee = false; // the row's merge flag
    bool gras = false;
    std::optional<double> taille;      // font size
    std::optional<int> alignement;     // the old control's number: 0 is left-top
    std::optional<std::uint32_t> fond; // background &H00bbggrr
    std::optional<int> hauteur;        // twips
    bool operator==(const LigneGrid2&) const = default;
};

// The statistics of the run, emptied at its start and never between dossiers: CleStatistique
// (yyyymm, the tiers-payant as the last two digits of 1000 + its number, three blanks) and its
// count. Kept in byte order of the keys, which is the order StatNonFacturees prints.
using TableStatistiques = std::map<std::string, std::int32_t>;

// What the run holds for the whole pre-billing.
struct ContexteListeNonFactures {
    const TablesCentre& tables; // ForfaitSection (identity sheet row 11), NombreSections
    const std::vector<std::vector<std::string>>& lignesPrix; // nsignal2 after its title row
};

// The dossier as the loop leaves it after its last section.
struct DossierListe {
    std::string_view NumeroDossier;
    const FicheDossier& fiche; // item 16: the section
    const PrisesEnCharge& prises;
    // The act lines ActeAFacturer of form1.List3 in list order, and DrapeauxActes of each
    // (DrapeauxActes[k] for actes[k]; 1 billed; a missing flag is not billed).
    const std::vector<std::string>& actes;
    const std::vector<int>& DrapeauxActes;
    std::string_view MessageCouverture;
    // The act count and the sum of coverage maxima the loop accumulated (column REALISE).
    std::int32_t nombreActes = 0;
    std::int32_t maximumCouverture = 0;
    // The loop's NIR answers for this dossier: the key shown is the one the loop billed with,
    // and nothing is asked again.
    const EtatNirDossier& etatNir;
    bool enteteEcrite = false; // the dossier heading row is already in the grid
};

struct ListeNonFactures {
    std::int32_t joursFactures = 0;    // add to the run's billed days
    std::int32_t joursNonFactures = 0; // add to the run's non-billed days
    // The dossier heading row is not in the grid yet and the block has rows: the run writes
    // it just before them.
    bool ecrireEntete = false;
    std::vector<LigneGrid2> lignes; // empty when every act was billed
};

// "dd/mm/yyyy:" character 12 ":" characters 13-15 "| " of an act line.
std::string entreeNonFacturee(std::string_view ActeAFacturer);

// The step of one dossier; adds its non-billed days to `statistiques`.
ListeNonFactures listeNonFactures(const ContexteListeNonFactures& contexte,
                                  const DossierListe& dossier, TableStatistiques& statistiques);

// The rows the closing appends after the synthesis.
std::vector<LigneGrid2> StatNonFacturees(const TableStatistiques& statistiques);

} // namespace pyl
