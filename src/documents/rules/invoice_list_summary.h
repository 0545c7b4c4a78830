// The invoice list of a cycle, as rules: the 14 cells of one invoice's row from its
// 384-character EnteteFacture, and the summary records LigneRecapitulatif (64 characters, no
// separators) of FAC<cycle>-L (a run of invoices of the same destination and lot) and
// FAC<cycle>-G (a bordereau number, 1 to the last invoice's). Amounts are the invoices' type-5
// "TOT REMB/sej PH" (306-313), whole cents read with their sign ("00-12" is -12). A group's
// running total is tested before the invoice's amount is added: while it is zero the invoice is
// the group's first (20-28 blanked), once not zero it is the group's last.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pyl {

inline constexpr std::size_t kLongueurEnregFacture = 384;
inline constexpr std::size_t kLongueurLigneRecapitulatif = 64;
inline constexpr int kColonnesListeFactures = 14;
inline constexpr int kColonneNumero = 4;
inline constexpr int kColonneEnregFacture = 6;

struct ColonneListeFactures {
    std::string_view titre;
    int largeur; // twips, times EchelleLargeur
};
// Titles are Windows-1252.
const std::array<ColonneListeFactures, kColonnesListeFactures>& colonnesListeFactures();

// Bordereau number of the invoice: value of 125-127 (below 1 for an invoice of an older
// version, which the list refuses).
std::int64_t bordereauFacture(std::string_view enreg);
// TOT REMB/sej PH in cents.
std::int64_t montantFacture(std::string_view enreg);
// The "Numéro" cell: value of 56-64 without leading zeros.
std::string numeroFacture(std::string_view enreg);

// LettresSections: element i is the letter of section i (1 to 26).
std::array<std::string, kColonnesListeFactures>
cellulesFacture(std::string_view enreg, std::span<const std::string, 27> LettresSections);

struct Recapitulatifs {
    std::string lots;       // FAC<cycle>-L
    std::string bordereaux; // FAC<cycle>-G
};

// The cycle's invoices in file order, each of at least 384 characters and of a bordereau of
// at least 1.
Recapitulatifs recapitulatifsCycle(std::span<const std::string_view> factures);

} // namespace pyl
