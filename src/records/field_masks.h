// Field masks of the patient files: for each of the pages 11, 13, 53 and 55, the 6-character
// field tags in the order of the masks table, run together. A tag's entry number in its page is
// its slot in the mask: entry k is characters 6k - 5 to 6k. The table's records are read
// leniently (a missing cell reads empty); building the masks never fails.
#pragma once

#include "records/length_prefixed_table.h"

#include <string>
#include <string_view>

namespace pyl {

inline constexpr std::size_t kLargeurEtiquette = 6;

struct MasquesDossier {
    std::string Masque11; // identity page
    std::string Masque55;
    std::string Masque13; // second page
    std::string Masque53; // coverage table
};

// The masks from the masks table (one `RubriqueMasque` per row: page in cell 0, the two halves
// of the tag in cells 2 and 3), then the fields the dossier editor's older tables lack.
MasquesDossier construireMasques(const TableLongueurs& table);

// The entry (from 1) whose slot holds exactly `etiquette` (padded with blanks to 6), 0 when none.
// Only whole slots count, so a tag is never found across two neighbouring ones.
int entreeMasque(std::string_view masque, std::string_view etiquette);

} // namespace pyl
