// PrepaLotsB2, the last step of a pre-billing: the invoices of FAC<cycle>-A sorted, given their
// destination row, lot, group and number by the lot rules (teletransmission/rules/
// lot_preparation.h), written to FAC<cycle>-B and to FAC<cycle>-H of the run's file set. It
// belongs to the pre-billing's set, so it runs inside the pre-billing rather than as a
// teletransmission procedure. A row's first lot is asked until it is 1 to 998; a changed one is
// stored in the cycle guide at once, under the guide's lock, and stays there if the preparation
// stops later. A preparation that stops (a lot past 998, more than 9999 invoices, a group
// number past 999) shows its box, writes neither file and returns false.
// Errors: every statement through the run's handler; a failed write ends the run.
#pragma once

namespace pyl {

class Programme;
class ServicesRun;
struct EtatPrefacturation;

bool PrepaLotsB2(Programme& p, EtatPrefacturation& e, ServicesRun& run);

} // namespace pyl
