// The B2 file writer EcrireFichiersB2 (tile 2, job "file95-4"): the cycle check against guidefac,
// the work list form1.grille5 from FAC<cycle>-B, one B2 file per destination row of the
// establishment that has invoices, their outbox copies under ZANTREK, FAC<cycle>-F and the
// report in form1.Text1, all under the billing lock.
// All or nothing: every row is checked and every file composed and controlled before anything is
// written. Then each file goes to a temporary name beside its place, and only when every file
// passed its control are they renamed into place, copied into the outbox (each copy under a
// temporary name, then renamed) and FAC<cycle>-F replaced, in that order. A run killed at any
// point thus leaves each B2 file, each copy and FAC<cycle>-F either as before or complete, and
// FAC<cycle>-F new only when every file and copy is; a run again writes the same bytes and
// completes what was left. A refusal or a withheld set changes no file (screen code 11).
// Errors: a folder that exists is no error; any file fault is the box "<path> Erreur <n>",
// its description and "piege$ = <step>", every file closed and the end of the program.
#pragma once

#include <functional>

namespace pyl {

class Programme;

void EcrireFichiersB2(Programme& p);

// The same run, calling `pas` after each file it writes or renames (for crash tests).
void EcrireFichiersB2(Programme& p, const std::function<void()>& pas);

} // namespace pyl
