// The cycle marking (tile 6, job "file95-8") and the two unmarkings: tile 8 (job "file95-H",
// behind the access code) from the copies the marking kept, and DemarquerCycle from the cycle's
// act lines. All three hold the billing lock for their whole run; a refused one changes nothing.
// Order of the marking, so that a stop anywhere can be undone: every month read and checked,
// then inout<cycle> written whole and flushed, then each slot changed in place under its month's
// lock, then the next cycle's record, and the cycle's "M" last. The unmarkings set back to "P"
// only the days the cycle billed, where they still hold "F", and clear the mark last.
// Errors: the menu's routine for tile 6 and tile 8 (a lock is warned about and tried again); a
// write that fails (75 included) is the fatal box before the guide changes. DemarquerCycle
// leaves file errors to its caller's routine.
#pragma once

#include <string>

namespace pyl {

class Programme;
class ErreursMenu;

void marquage(Programme& p, ErreursMenu& erreurs);
void demarquage(Programme& p, ErreursMenu& erreurs);
// `cycle` as the invoice list holds it; returns only when the cycle has no invoice or another
// workstation holds the billing lock, else ends the program.
void DemarquerCycle(Programme& p, const std::string& cycle);

} // namespace pyl
