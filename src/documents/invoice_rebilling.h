// Putting one invoice of the list back for re-billing (a double click on its "Numéro"): after
// the user types "OUI", each act line of that invoice sets back to "P" the days it billed that
// still hold "F", in its own attendance slot and month (taken from the line's first day), so
// that the next pre-billing bills them again. Every other day, slot and invoice stays as it is.
// It holds the billing lock for the whole change (held elsewhere: said, nothing changed) and
// each month file under its lock, one slot written at a time; nothing in the invoice files
// changes.
// Errors: a file error (a month or the act lines missing, a month held by another workstation,
// a damaged month) ends the action with "Erreur <n>" and its description, title
// "grille5_DBLCK"; slots already written stay written.
#pragma once

namespace pyl {

class Programme;

void grille5_DblClick(Programme& p);

} // namespace pyl
