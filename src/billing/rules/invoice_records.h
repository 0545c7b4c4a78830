// The invoice records of the pre-billing: the opening of an invoice (`EnteteInterne` and its B2
// type-2 record), one B2 type-3 record per billed act with its billed-act key `CleActeFacture`,
// and the close (`LigneActe` lines after the merge of consecutive days, `LigneComplementaire`
// lines in device mode, the type-5 totals and the 384-character `EnteteFacture`).
// Money is whole cents in 64 bits: prices and daily fees come in as cents, every amount and
// total is a sum of cents, the reimbursed amount is truncated toward zero. Nothing is cut to fit:
// a value longer than its B2 field or its zone stops the run with the record's length message and
// the field named; the type-5 totals (summed from the merged lines as written) and the acts'
// totals are two sums that must agree, and a disagreement is reported, never written.
// Two-digit years of the yymmdd dates read as 20yy below 80 (R25).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "billing/rules/invoice_limit.h"
#include "platform/text/dates.h"
#include "records/b2_layouts.h"
#include "records/centre_tables.h"
#include "records/patient_file.h"

namespace pyl {

inline constexpr int kModeleB2Type2 = 2;
inline constexpr int kModeleB2Type3 = 3;
inline constexpr int kModeleB2Type5 = 4;
inline constexpr std::size_t kLongueurEnteteInterne = 128;
inline constexpr std::size_t kLongueurEnteteFacture = 384;
inline constexpr std::size_t kLongueurCleActeFacture = 34;

// How far a refusal reaches: the program ends (all files closed) or only the run stops.
enum class PorteeArret { Programme, Run };

struct ArretFacturation {
    PorteeArret portee = PorteeArret::Programme;
    std::string titre; // the box's title; empty for the program's own
    std::string message;
};

// What stays the same for the whole run.
struct ContexteFacturation {
    const ChampsB2& champs;     // loaded by ChargeModelesB2
    const TablesCentre& tables; // sections, identity sheet, fund table, CodeSite
    std::string ExtensionCible;
    bool RuptureLotSection = false;    // answer row 9 "OUI"
    bool FacturesGratuites = false;    // answer row 23 "OUI"
    bool FacturationAppareils = false; // answer row 21 "OUI": device mode
    double TiersPayantAssure = 0;      // answer row 16: the family tiers of pass 2
};

struct CompteursFacturation {
    std::int64_t LignesCEcrites = 0;     // act lines of the cycle written to FAC<cycle>-C
    std::int64_t FacturesCommencees = 0; // invoices started
};

// Tiers-payant and caisse of an invoice as numbers: column 17 and 13 of the coverage line, or
// in pass 2 the family tiers and the dossier number (its last three digits when above 999).
struct TiersCaisse {
    std::int64_t tiersPayant = 0;
    std::int64_t caisse = 0;
};
TiersCaisse tiersCaisseFacture(const ContexteFacturation& contexte, const PrisesEnCharge& prises,
                               int ligne, int passe, std::int32_t numeroDossier);

// Whether TableCaisses holds a row of this régime (field 2) and caisse (field 3), by value.
bool caisseConnue(const TablesCentre& tables, std::int64_t regime, std::int64_t caisse);
// The line of form1.List1 after a missing fund was added by AjoutCaisseInconnue.
std::string messageCaisseAjoutee(std::int32_t numeroDossier, std::string_view nom,
                                 const TiersCaisse& tc);

// What the destination row choice gave (ChoixLigneTeletrans).
struct DestinationFacture {
    int ligne = 0;                  // 0: no row
    std::string regimes;            // field 3 of the row (its code list)
    std::string caisseDestinataire; // field 9 of the row
    std::string codeRegime;         // field 20 of the last row holding the tiers-payant; may be
                                    // set without a row
};

// The centre code of the type-2 record, as built from column 11 and the destination fund.
std::string codeCentre(std::string_view colonne11, std::string_view codeRegimeDeuxChiffres,
                       std::string_view caisseDestinataire);

struct DemandeOuverture {
    std::string NumeroDossier; // 5 digits
    const FicheDossier& fiche;
    const PrisesEnCharge& prises;
    int ligne = 0;             // the coverage line of the invoice
    std::string nir;           // after ControleCleNir: 13 characters
    std::string cle;           // the key as ControleCleNir leaves it
    int passe = 1;             // 1 or 2
    int section = 0;           // the section being billed
    int categorie = 0;         // the act category (3 in pass 2, 2 for a device act)
    std::int32_t cleTarif = 0; // year × 10 + period index; 0 for a device invoice
    int mois = 0;              // month of the opening act
    std::string motNature;     // of the opening act: "", "OUI" or "PLUS"
    std::string IndicateurEuro;
    TiersCaisse tiersCaisse; // from tiersCaisseFacture
    DestinationFacture destination;
};

// An act record as kept until the close.
struct ActeEnregistre {
    ValeursChampsB2 valeurs; // padded values of the type-3 record
    std::int64_t prixUnitaire = 0, montant = 0, rembourse = 0, depense = 0, mutuelle = 0;
};

// The invoice being built, from its OuvertureFacture to its ClotureFacture.
struct FactureEnCours {
    std::string EnteteInterne; // 128 characters; zones 70-74, 116-123 and 124 set at the close
    ValeursChampsB2 type2;     // padded values; dates completed at the close
    std::vector<ActeEnregistre> actes;      // in billing order, at most kMaxActesFacture
    std::int64_t totalMontants = 0;         // "MONTANT " of every act before the merge
    std::int64_t totalRembourse = 0;        // "REMBOUR " of every act before the merge
    std::string premiereDate, derniereDate; // yymmdd

    // What the acts and the close read.
    std::string NumeroDossier;
    std::string nir, cle, motRegime;             // motRegime: column 12 ("CMU", "AME" or other)
    std::string dateNaissance;                   // FicheDossier(5), DDMMYYYY
    std::string tiersOuverture, caisseOuverture; // two- and three-digit values
    std::string tiersLigne, caisseLigne;         // columns 17 and 13 trimmed
    std::string taux;                            // three digits
    int passe = 1;
    int categorie = 0;
};

struct FactureOuverte {
    FactureEnCours facture;
    std::vector<std::string> List1; // lines for form1.List1, in order
    std::vector<std::string> Grid2; // rows for form1.Grid2, after the dossier's heading row
    std::string messageContrat;     // the CMU or AME line of form1.List1, shown once per dossier
};

// Starts the invoice of an act on its coverage line; the invoice counter rises by 1.
std::variant<FactureOuverte, ArretFacturation> OuvertureFacture(const ContexteFacturation& contexte,
                                                                const DemandeOuverture& demande,
                                                                CompteursFacturation& compteurs);

// A billed act, as the act decision hands it over.
struct ActeFacture {
    std::string acte;         // ActeAFacturer: 23 characters, 27 in device mode
    std::int64_t prix = 0;    // price p, cents (may be negative)
    std::int64_t forfait = 0; // daily fee f of the act, cents
};

struct ActeEcrit {
    std::vector<std::string> messages; // message boxes to show ("Anomalie 1022")
    std::optional<std::string> cle;    // the CleActeFacture; none in device mode
};

// Builds the type-3 record of an act already counted in the invoice, adds it to the invoice and
// its totals. An invoice holding kMaxActesFacture acts takes no more (std::length_error: the
// act decision cuts before).
std::variant<ActeEcrit, ArretFacturation> enregistreActe(const ContexteFacturation& contexte,
                                                         FactureEnCours& facture,
                                                         const ActeFacture& acte);

struct Cloture {
    std::string EnteteFacture;                      // 384 characters, for FAC<cycle>-A
    std::vector<std::string> LignesActe;            // for FAC<cycle>-C
    std::vector<std::string> LignesComplementaires; // for FAC<cycle>-S (device mode)
};

// Closes the invoice; the C lines counter rises by its act lines. An invoice without acts is a
// fault of the caller (std::logic_error).
std::variant<Cloture, ArretFacturation> ClotureFacture(const ContexteFacturation& contexte,
                                                       const FactureEnCours& facture,
                                                       CompteursFacturation& compteurs);

// --- The rules the records are made of, each usable alone. ---

// Amounts of an act (field numbers of the type-3 layout). `forfaitAjoute`: the category is not
// 6, the mode is not device and the pass is 1. `taux` is the rate before the free-invoice and
// zero-amount rules (three digits, or the device rate).
struct MontantsActe {
    std::int64_t prixUnitaire = 0; // 17
    std::int64_t montant = 0;      // 18, and the amount counted
    std::int64_t mutuelle = 0;     // 26
    bool avecMutuelle = false;     // CMU and AME
    std::string taux;              // 19
    std::int64_t rembourse = 0;    // 20
    std::int64_t depense = 0;      // 21
};
MontantsActe montantsActe(std::string_view motRegime, std::int64_t prix, std::int64_t forfait,
                          bool forfaitAjoute, std::string_view taux, bool facturesGratuites);

// The act flag of field 15: 'R', 'A' or ' '.
struct ConditionsDrapeau {
    std::int64_t forfait = 0;
    int categorie = 0;
    bool appareils = false;
    int passe = 1;
    std::string_view motRegime;
    std::string_view dateNaissance; // DDMMYYYY
    Date dateActe;
    std::string_view CodeSite;
    std::string_view modeTraitement; // of the act's section
    std::string_view discipline;
};
char drapeauActe(const ConditionsDrapeau& c);

// The 34-character key: dossier, act line, tiers-payant and caisse trimmed and left-aligned in
// three; nullopt when a part does not fit its zone.
std::optional<std::string> CleActeFacture(std::string_view NumeroDossier, std::string_view acte,
                                          std::string_view tiersPayant, std::string_view caisse);

// The supplementary line of a device act line, from its "DEBUT".
std::string LigneComplementaire(std::string_view debut);

// Whether the act `suivant` (yymmdd) is the day after `precedent`.
bool jourSuivant(std::string_view precedent, std::string_view suivant);

// Pads the values into the slot's record as ComposeEnregistrementB2 does, after checking that
// no value is longer than its field; the first field too long is named, nothing is composed.
struct ChampTropLong {
    int champ = 0;
    std::string nom;
    std::string valeur;
};
std::variant<std::string, ChampTropLong> composeSansCoupure(const ChampsB2& champs, int slot,
                                                            ValeursChampsB2& valeurs);

} // namespace pyl
