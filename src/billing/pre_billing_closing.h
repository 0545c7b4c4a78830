// The end of a pre-billing that went through the dossier loop: the billed-act keys into
// FAC<cycle>-M in one write, the side files' buttons, filekiki, FAC<cycle>-F emptied, the
// invoices handed to the lot preparation (lot_preparation_run.h), then the synthesis at the top
// of form1.Grid2, the check that every billable day was billed or listed, the statistics of
// non-billed days and the final layout. The cycle's file set is put in place last, as a whole;
// a lot preparation that stopped is a failed run: the synthesis says so and the previous files
// stay. A run with no invoice leaves FAC<cycle>-H as it was.
// Errors: every statement through the run's handler; a cycle file that cannot be written is
// the run's fatal error, never skipped.
#pragma once

#include "billing/rules/non_billed_listing.h"

namespace pyl {

class Grid;
class Programme;
class ServicesRun;
struct EtatPrefacturation;

// A row of the report grid as the rules give it, appended at the end.
void ajouterLigneGrid2(Grid& g, const LigneGrid2& ligne);

// " [ n Journées facturables  ] " and its three other lines, joined by CR LF.
std::string texteSynthese(std::int32_t facturables, std::int32_t facturees,
                          std::int32_t nonFacturees, std::int64_t factures);

void CloturePrefacturation(Programme& p, EtatPrefacturation& e, ServicesRun& run);

} // namespace pyl
