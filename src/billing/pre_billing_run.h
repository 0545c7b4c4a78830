// The pre-billing run Cal1 (tile 1, and the validate button while EtatEcran is 1): the start
// screen and its warning, the checks of the answers and of the cycle, the cycle's files written
// as one set under the billing lock, Phase I with the patient files of the retained dossiers,
// the re-billing rows and the history reading. The run's state is one object, gone at its end.
// Errors: one handler for the run. A file held by another workstation (70) is reported with the
// dossier in hand and tried again, at most kEssaisVerrou times in all; an access error (75)
// skips the statement; any other error, a damaged month file or a patient file the reader cannot
// read is its box, the file set rolled back, every file closed and the end of the program.
// A refused run changes no cycle file; "Rien à facturer" is a completed run and leaves empty
// files. The dossier loop (dossier_loop.h) writes the invoices into the set, the closing
// (pre_billing_closing.h) the rest, and the set is put in place once the synthesis is shown. A
// write of a cycle file that fails ends the run as an error: the previous files stay.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billing/rules/daily_fee.h"
#include "billing/rules/dossier_selection.h"
#include "billing/rules/invoice_records.h"
#include "billing/rules/non_billed_listing.h"
#include "billing/rules/pre_billing_parameters.h"
#include "records/billing_lock.h"
#include "records/cycle_file_set.h"
#include "records/patient_file.h"

namespace pyl {

class Programme;

// The cycle files of a run, in their opening order, V next; F and H change only when the closing
// gets to them, the others are emptied by every run that passes its checks.
inline constexpr std::string_view kLettresCycle = "ABCSEMRVFH";

struct EtatPrefacturation {
    ParametresPrefacturation parametres;
    BornesDossiers bornes;
    std::string DateFacturation; // DDMMYYYY + hour (2) + seconds (2)
    std::int32_t NombreDossiers = 0;
    DossiersRetenus retenus{0};
    // Indexed 0 to NombreDossiers.
    std::vector<std::string> SegmentIdentite;
    std::vector<std::string> SegmentCouverture;
    std::vector<std::string> ActesDossier;
    // The coverage Phase I decoded from SegmentCouverture, taken by the dossier loop.
    std::vector<std::optional<PrisesEnCharge>> CouvertureDecodee;
    // The rows of nsignal2 after its title, read once for the run's daily prices.
    std::vector<std::vector<std::string>> lignesPrix;

    std::string NumeroDossier;
    std::string PhaseCalcul;
    std::string cheminErreur; // what the fatal box names

    std::int32_t JoursFacturables = 0;
    std::int32_t JoursFactures = 0;
    std::int32_t JoursNonFactures = 0;

    std::optional<VerrouFacturation> verrou;
    std::unique_ptr<JeuFichiersCycle> jeu;

    // The dossier loop. The act lines and their flags are the dossier's in hand.
    std::vector<std::string> ActesAFacturer; // form1.List3, in byte order
    std::vector<std::int16_t> DrapeauxActes; // index = position in ActesAFacturer + 1
    std::string MessageCouverture;
    std::string ClesActesFactures; // what FAC<cycle>-M receives in one write
    CompteursFacturation compteurs;
    AvertissementForfait avertissementForfait;
    TableStatistiques statistiques; // non-billed days by month and tiers-payant
    std::int32_t DernierNumeroFacture = 0;
};

// The rows of the price grid after its title; none for a missing or empty file.
std::vector<std::vector<std::string>> lireLignesPrix(const std::string& chemin);

void Cal1(Programme& p);

} // namespace pyl
