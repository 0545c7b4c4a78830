// Loading the centre's tables at the main window's load (form1.prepa). The old price table's
// refused day cells are each shown in a box; a table another workstation holds is waited for
// with the lock message of the error routine (shell/error_routine.h); a refused load shows its
// message, closes all files (before the box for the identity sheet's checks, after it
// otherwise) and ends the program (the Ui's end, ProgrammeTermine); a file fault or a bound
// passed is the routine's fatal box "<table> Module prépa Erreur no <n>". Paths go through the
// program's path mapping.
#pragma once

namespace pyl {

class Programme;

// form1.prepa: fills LettresSections and loads every table into p.tables, or ends the program.
void prepa(Programme& p);

} // namespace pyl
