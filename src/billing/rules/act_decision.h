// The decision of the dossier loop for one act line `ActeAFacturer` inside a section and a pass:
// whether the act is billed, on which coverage line, at which price and daily fee, and whether
// it joins the open invoice or starts a new one. No form and no Ui: the messages an act raises
// come back as texts for the run to show, in the order they arise.
// Dates are compared as yyyymmdd numbers; a coverage date DDMMYYYY that is empty counts 0. Money
// is whole cents: prices read a comma as their decimal point, and a device amount dated before
// 2002 is francs, converted to euros exactly and rounded half away from zero to the cent.
// An act dated on a day its month lacks (31 April) is never billed. Section 0 is priced as
// section 1. A price period past the ninth of its year cannot form a tariff key and refuses the
// act with a message.
#pragma once

#include "billing/rules/invoice_limit.h"
#include "billing/rules/pre_billing_parameters.h"
#include "platform/text/dates.h"
#include "records/centre_tables.h"
#include "records/patient_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

inline constexpr std::size_t kLongueurActeNormal = 23;
inline constexpr std::size_t kLongueurActeAppareil = 27;

// The run's tables and answers the decision reads.
struct ContexteDecision {
    const TablesCentre& tables;
    const ParametresPrefacturation& parametres; // CoupleChoisi, CoupleExclu, SeulementFJ
};

// The dossier being walked.
struct DossierDecision {
    std::string_view NumeroDossier; // 5 digits
    std::string_view nom;           // FicheDossier(1) trimmed
    const PrisesEnCharge& prises;
};

// `ControleCleNir` for the act's NIR (only 0-9 and A-Z kept) and key, which it may replace.
using AppelControleNir = std::function<void(std::string& nir, std::string& cle)>;

// The cut memory of a pass and the invoice being built; a new pass starts from MemoireCoupure{}.
// The previous category and coverage line are those of the last act that reached the cuts,
// billed or not; the tariff key and month are the last billed act's. A cut found for an act
// that is then refused stays pending until the next billed act.
struct MemoireCoupure {
    int categorie = 0;
    int ligne = 0;
    std::int32_t cleTarif = 0; // year x 10 + period index
    std::int32_t mois = 0;     // yyyymm
    int periode = 0;           // index of the last period found, for an act that finds none
    bool coupeEnAttente = false;
    bool factureOuverte = false;
    int actesFacture = 0;
};

// What decides an invoice cut for the next billed act.
struct CleCoupure {
    int categorie = 0;
    int ligne = 0;
    std::int32_t cleTarif = 0;
    std::int32_t mois = 0;
};

// Whether the next billed act starts a new invoice (closing the open one): none is open, a cut
// is pending, its category, coverage line, tariff key or month differs, or the open invoice
// already holds 31 acts.
bool nouvelleFacture(const MemoireCoupure& memoire, const CleCoupure& acte);

// The coverage line of a date yyyymmdd: the last line, from NombrePrisesEnCharge down, whose
// start (column 15) <= date <= end (column 16); 0 when none.
int ligneCouverture(const PrisesEnCharge& prises, std::int32_t date);

enum class RefusActe {
    Aucun,             // billed
    JourEPasse2,       // an E day in pass 2
    DateImpossible,    // a day its month lacks
    SansCouverture,    // no coverage line holds the date
    TiersOuCaisseNuls, // tiers-payant or caisse 0
    DroitsNonOuverts,  // rights flag "N" or "n", or the date limit passed
    HorsCoupleChoisi,  // not the selected tiers-payant and caisse
    CoupleExclu,       // the excluded tiers-payant and caisse
    SectionExclue,     // column 24 names the act's section
    Avant1990,
    Avant2021,
    PeriodeTropGrande, // a 10th or later price period
    PrixNonTrouve,     // no price, or a price of 0, without SeulementFJ "OUI"
};

// Texts for the run to show. Before the first row of Grid2 the run writes the dossier heading
// row when not yet written.
struct MessagesActe {
    std::string boite; // a message box; the act goes on
    std::vector<std::string> List1;
    std::vector<std::string> Grid2;
    std::optional<std::string> MessageCouverture; // replaces the dossier's coverage message
};

// The working values of a billed act handed to the invoice records.
struct ActeDecide {
    RefusActe refus = RefusActe::Aucun;
    MessagesActe messages;

    // Set when billed (and the coverage line once found).
    bool nouvelleFacture = false; // close the open invoice, if any, and start one
    int ligne = 0;
    int categorie = 0;
    Date date;
    std::int64_t prix = 0; // the day price; in pass 2 the family's daily fee
    std::int64_t forfait = 0;
    int periode = 0;
    std::int32_t cleTarif = 0;
    int moisActe = 0; // month number for the invoice header
    std::int32_t tiersPayant = 0;
    std::int32_t caisse = 0;
    int taux = 100;
    std::string nir;
    std::string cle;
    std::string nature;                // "", "OUI" or "PLUS"
    std::string IndicateurEuro;        // "OUI" in device mode
    bool avertissementForfait = false; // the daily fee's date is outside its table
    bool forfaitEnFrancs = false;      // the run ends with messageForfaitEnFrancs
};

// A normal-mode act line (23 characters) in pass 1 or 2. `memoire` follows the act; a billed act
// counts in the invoice it joins. The caller closes the open invoice at the end of the pass.
ActeDecide decideActe(const ContexteDecision& contexte, const DossierDecision& dossier,
                      std::string_view acte, int passe, MemoireCoupure& memoire,
                      const AppelControleNir& controleNir = {});

// A device-mode act line (27 characters): every billed act starts its own invoice.
// None of the rights, selection, section, year and price-table tests applies; the NIR is the
// line's, cleaned, for the invoice opening to check.
ActeDecide decideActeAppareil(const ContexteDecision& contexte, const DossierDecision& dossier,
                              std::string_view acte, MemoireCoupure& memoire);

// A device amount in cents: the text with a comma as its decimal point; before 2002 francs,
// divided by 6.55957 and rounded half away from zero to the cent.
std::int64_t montantAppareil(std::string_view montant, int annee);

} // namespace pyl
