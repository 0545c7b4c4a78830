// The lot preparation of a cycle: the invoice records of FAC<cycle>-A (384 bytes each) sorted,
// each given its destination row, lot, group and invoice number, then FAC<cycle>-B (the
// completed records) and FAC<cycle>-H (their first 128 bytes, then 128 blanks). Codes of the
// records and of the destination rows compare by numeric value. Lots of a row hold at most 200
// invoices and are numbered on from the row's first lot, asked of a person (1 to 998); groups
// follow positions 1-22 and hold at most G invoices (G 0: one invoice a group). The preparation
// stops, with nothing to write, when a lot would pass 998, a cycle holds more than 9999 invoices
// or a group number would not fit its 3 bytes. The zones written are left-aligned (row, lot)
// or right-aligned (group); their readers trim them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/windows1252.h"
#include "records/destination_table.h"

namespace pyl {

inline constexpr int kFacturesParLot = 200;
inline constexpr int kDernierLot = 998;
inline constexpr int kFacturesParCycle = 9999;
inline constexpr int kDernierGroupe = 999;

// Whole-record text order, case-insensitive (blank before digits before letters); stable.
void trierFactures(std::vector<std::string>& factures);

// Invoices in a group from answer row 19 ("Orientation des bordereaux V-H"): "V" 20, "H" 9
// (upper-cased), anything else 0.
int tailleGroupe(std::string_view orientation);

// The first row of the establishment ExtensionCible that takes the invoice's régime (1-2), its
// section (9-10) when not 0 and its coverage fund (20-22); 0 when none does.
int ligneDestinationLot(std::string_view facture, const TableTeletrans& table,
                        std::string_view ExtensionCible, std::string_view CodeSite);

// The question of a row's first lot.
inline constexpr std::string_view kTitrePremierLot =
    "Possibilité de remplacer la valeur proposée"_w;
inline constexpr int kPositionPremierLot = 3000; // from the left and the top, scaled units

struct QuestionPremierLot {
    int rang = 0;
    int proposition = 0;
    std::string invite; // its lines joined by CR LF
    std::string defaut;
};

// The number the cycle's guide record proposes for the row: 0 for cycle "500", for a row past
// the record's 43 and for a blank place.
int propositionPremierLot(std::string_view RepereCycle, int rang, std::string_view NumeroCycle);
QuestionPremierLot questionPremierLot(const TableTeletrans& table, int rang, int proposition);
// The answer's number when it is a whole number from 1 to 998; none asks again.
std::optional<int> premierLotAccepte(std::string_view reponse);

inline constexpr std::string_view kMessageLotsDepasses =
    "Attention le nombre de lots dépasse 999 \r\nReprendre ce programme (Lots  B2) et repartir à "
    "1 pour le premier numéro de lot de la télétransmission en cause"_w;

// Positions 50-64 blanked, then the row at 50-52 and the lot at 53-55 (left-aligned), "00" and
// the invoice number at 56-64, the group at 125-127 (right-aligned).
void completerFacture(std::string& facture, int rang, int lot, std::int32_t numeroFacture,
                      int groupe);

// The completed zones as numbers, trimmed (a blank zone reads 0); the invoice number as written.
struct NumerosFacture {
    int rang = 0;
    int lot = 0;
    std::string numero;
    int groupe = 0;
};
NumerosFacture lireNumerosFacture(std::string_view facture);

struct ParametresLots {
    std::string NumeroCycle;
    std::string ExtensionCible;
    std::string CodeSite;
    std::string orientation;               // answer row 19
    std::string RepereCycle;               // the cycle's guide record as read (ignored for "500")
    std::int32_t DernierNumeroFacture = 0; // the cycle × 10000
};

// What the run does for the preparation while it works.
struct DialogueLots {
    // Shows the question until an answer is accepted (premierLotAccepte) and returns its number.
    std::function<int(const QuestionPremierLot&)> demanderPremierLot;
    // Stores a changed first lot in the cycle's guide record at once (under the guide's lock).
    std::function<void(int rang, int lot)> enregistrerPremierLot;
    // Record k of M (the invoices + 1) is being prepared; may be empty.
    std::function<void(int k, int M)> progression;
};

enum class EchecLots {
    Aucun,
    LotsDepasses,    // a lot would be 999 or more: kMessageLotsDepasses
    TropDeFactures,  // more than 9999 invoices: their numbers would run into the next cycle
    GroupesDepasses, // a group number above 999
};

struct PreparationLots {
    EchecLots echec = EchecLots::Aucun;
    std::vector<std::string> factures; // sorted and completed; empty when the preparation stopped
    std::int32_t DernierNumeroFacture = 0;
    std::string RepereCycle; // with the first lots stored during the preparation
    // Rows past the guide record's 43 whose changed first lot served this run only.
    std::vector<int> rangsNonEnregistres;
};

// The records of FAC<cycle>-A (its length / 384 of them), sorted and completed. A first lot is
// asked whenever a row starts a lot after another row (or none) did; a changed answer is stored
// through the dialogue before the preparation goes on, except for cycle "500".
PreparationLots preparerLots(std::string_view contenuA, const TableTeletrans& table,
                             const ParametresLots& parametres, const DialogueLots& dialogue);

// FAC<cycle>-B: the records back to back. FAC<cycle>-H: per record its first 128 bytes and 128
// blanks.
std::string contenuFacturesB(const std::vector<std::string>& factures);
std::string contenuPointageH(const std::vector<std::string>& factures);

} // namespace pyl
