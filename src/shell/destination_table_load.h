// Loading the teletransmission destination table at the main window's load. A table the centre
// has not defined, or a row whose kind is neither CMPP nor other, cannot be worked with: all
// files are closed, the message is shown with an OK button and the program ends (the Ui's end,
// ProgrammeTermine). File errors (FileError) go to the caller's handler untouched. Paths go
// through the program's path mapping (cheminsCourants()).
#pragma once

#include "platform/ui/ui.h"
#include "records/destination_table.h"
#include "records/login_context.h"

namespace pyl {

// Fills `table` from the tables folder of the data root; the table is left as it was when the
// program ends.
void ChargeTableTeletrans(Ui& ui, const ContexteConnexion& connexion, TableTeletrans& table);

} // namespace pyl
