// The invoices of the listed cycle on the official form (option 8 and "Factures non réglées" of
// the invoice list, job "file95-U"): cal6 checks the answers, the form picture, the fonts and
// the rates, then prints one landscape page per invoice of the range panel (and of the unpaid
// list when one is in force), each drawn by Cal6ter at the form's twip positions, shifted by
// the answers' dx and dy (the picture and the two texts of the approval stay in place).
// Every invoice is read and checked whole before its page is started, so a refused invoice
// prints nothing: a missing picture, Courier font or patient file, an act line past the end of
// FAC<cycle>-C, a quantity 0, a section or coverage line out of range, or more act lines than
// the form's two columns hold (20) each give a message and end the document with the pages
// already printed; the program goes on.
// PreFac (the marker "invoices printed, cycle not marked") is written as soon as the first
// invoice page is started, and only then: a run that prints nothing leaves it as it was.
// A printer fault gives "Erreur imprimante !" and the list again; any other error is the
// fatal "erreur grave" box and the end of the program. The daily fee of the "+FJ" marks is the
// one daily-fee table's, its warning shown once per run.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pyl {

class Programme;

struct EntreesCal6 {
    // The second store's act list of a dossier (ListeActesDossier), asked for each invoice as
    // the second store expects; none wired: nothing is asked, the act lines come from
    // FAC<cycle>-C alone, which is all the form prints.
    std::function<std::string(Programme&, std::string_view NumeroDossier)> ListeActesDossier;
    // The pre-billing of this run answered "Seulement FJ" OUI: marked codes print "FJ" alone.
    bool FactureFJ = false;
};

void cal6(Programme& p, const EntreesCal6& entrees = {});

} // namespace pyl
