// Funds that an invoice needs and the fund table lacks. The table in memory gets the new row as
// the pre-billing builds it (field 2 the régime and field 3 the caisse written as numbers,
// fields 4 to 6 "?", the others empty) and keeps it until the program ends; the run then saves
// it into newadr (records/fund_table_update.h). The table holds kMaxCaisses funds: one more is
// refused with a message, nothing is added, and the dossier is not billed.
#pragma once

#include "records/centre_tables.h"

#include <cstdint>
#include <string>

namespace pyl {

// The first row of TableCaisses whose régime (field 2) and caisse (field 3) have these numeric
// values; 0 when none.
int chercheCaisse(const TablesCentre& tables, int regime, int caisse);

AdresseCaisse nouvelleCaisse(std::int16_t regime, std::int16_t caisse);

struct AjoutCaisse {
    int ligne = 0;       // the new row of TableCaisses; 0 when refused
    std::string message; // the refusal, for a message box; empty when added
};

AjoutCaisse AjoutCaisseInconnue(TablesCentre& tables, std::int16_t regime, std::int16_t caisse);

} // namespace pyl
