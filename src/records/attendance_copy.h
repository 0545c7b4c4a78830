// The pre-marking copies of a cycle, file inout<cycle>: 66-byte `CopiePresence` records back to
// back, no separators, the whole file replaced at every marking of the cycle. A record: the
// month yyyymm (1-6), the slot number right-aligned and blank-filled in 4 (7-10), the 38 bytes
// of the slot before the marking changed it (11-48), then first day yyyymmdd, "-", last day
// yyyymmdd, "-" (49-66). Reading is lenient (numbers as far as they go); a file's bytes past its
// last whole record are not a record. A slot number that does not fit in 4 digits is refused
// when composing (std::out_of_range), since it would read back as another slot.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

inline constexpr std::size_t kLongueurCopiePresence = 66;
inline constexpr std::size_t kFicheMaxCopiePresence = 9999;

// CheminDonnees + "\inout" + NumeroCycle + "." + ExtensionCible.
std::string cheminCopiesPresence(std::string_view CheminDonnees, std::string_view NumeroCycle,
                                 std::string_view ExtensionCible);

struct CopiePresence {
    std::string texte; // the 66 bytes as stored

    std::string_view mois() const;   // yyyymm
    std::size_t numeroFiche() const; // value of 7-10
    std::string_view fiche() const;  // the 38 bytes kept
    int dossier() const;             // characters 1-5 of the slot kept, as a number
    int premierJour() const;         // value of 55-56
    int dernierJour() const;         // value of 64-65
};

// `debutElement` is the first 18 bytes of the marking element (first day, "-", last day, "-");
// `fiche` the 38 bytes of the slot. Either of another length is std::invalid_argument.
CopiePresence composeCopiePresence(std::string_view mois, std::size_t numeroFiche,
                                   std::string_view fiche, std::string_view debutElement);

// The whole records of a file's content, in file order.
std::vector<CopiePresence> decouperCopiesPresence(std::string_view contenu);

} // namespace pyl
