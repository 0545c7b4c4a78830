// Twelve dossiers over January to March 2023, in a centre of three sections, for the selection
// and the history reading. Slot numbers are the positions in each month's list.
#pragma once

#include "records/attendance_file.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pyl::test {

// A slot: dossier (5), section (2), and the codes of the days given, "." elsewhere.
inline FichePresence fiche(std::string_view dossier, std::string_view section,
                           const std::map<int, char>& jours) {
    std::string codes(31, '.');
    for (auto [jour, code] : jours) codes[std::size_t(jour - 1)] = code;
    return FichePresence{std::string(dossier) + std::string(section) + codes};
}

struct MoisFixture {
    int annee;
    int mois;
    std::vector<FichePresence> fiches;
};

inline constexpr std::int32_t kNombreDossiersFixture = 12;
inline constexpr int kNombreSectionsFixture = 3;
inline constexpr std::int32_t kDateLimiteFixture = 20230315;

inline std::vector<MoisFixture> troisMois() {
    std::map<int, char> joursF;
    for (int j = 1; j <= 10; ++j) joursF[j] = 'F';
    return {
        {2023,
         1,
         {
             fiche("00001", "01", {{3, 'P'}}),           // 1: below DossierDebut
             fiche("00006", "01", {{5, 'P'}, {6, 'P'}}), // 2
             fiche("00002", "01", {{5, 'P'}, {6, 'X'}}), // 3
             fiche("00006", "02", {{7, 'P'}}),           // 4: second slot of dossier 6
             fiche("00003", "01", joursF),               // 5: billed days only
             fiche("     ", "01", {{1, 'P'}}),           // 6: empty slot
             fiche("00013", "01", {{1, 'P'}}),           // 7: above the dossier count
             fiche("00000", "01", {{2, 'P'}}),           // 8: empty slot
         }},
        {2023,
         2,
         {
             fiche("00005", "02", {{5, 'P'}, {7, 'P'}}),              // 1
             fiche("00007", "02", {{10, 'S'}, {11, 'E'}, {12, 'P'}}), // 2
             fiche("00008", "07",                                     // 3: section read as 1
                   {{1, 'R'}, {2, 'N'}, {3, 'W'}, {4, 'G'}, {5, 'p'}, {6, 'X'}}),
             fiche("00012", "03", {{31, 'P'}}),                    // 4: day 31 of February
             fiche("00010", "01", {{1, 'A'}, {2, ' '}, {3, 'Z'}}), // 5: no billable code
         }},
        {2023,
         3,
         {
             fiche("00004", "01", {{20, 'P'}}),            // 1: after the date limit
             fiche("00012", "03", {{15, 'P'}, {16, 'P'}}), // 2: the 16th is after it
             fiche("00002", "00", {{1, 'P'}}),             // 3: section 00 read as 1
             fiche("00009", "01", {}),                     // 4: nothing
         }},
    };
}

} // namespace pyl::test
