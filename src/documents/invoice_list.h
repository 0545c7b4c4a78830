// The invoice list of a cycle (tile 4): form1.grille5 filled with one row per invoice of
// FAC<cycle>-B in file order, the cycle's summary files FAC<cycle>-L and -G written anew, then
// the ten edition options and "Quitter" (screen code 13). A missing FAC<cycle>-B lists as no
// invoice and creates nothing. Refused, with their messages: no invoice, an invoice without
// bordereau number (the summary files left empty), a first invoice not of bordereau 1.
// Errors: file errors go up to the caller (the main menu's error routine).
#pragma once

#include "documents/invoice_list_options.h"

namespace pyl {

class Programme;

void ListeFacturesCycle(Programme& p, const TravauxListe& travaux = {});

} // namespace pyl
