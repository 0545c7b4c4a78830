// The dossier loop of the pre-billing (normal mode): for each retained dossier, its identity and
// coverage decoded again, the warning-only coverage checks, its act lines from the history
// records in byte order, then section by section and pass by pass the act decision, the invoice
// cuts and the invoice records, then the dossier's non-billed days. A dossier's invoices reach the
// set's members A, C and S (and its billed-act keys the run's ClesActesFactures) only once the
// dossier is done: a dossier that turns out not billable (a NIR without a key, a fund the table has
// no room for) leaves nothing behind, its counters put back. Counters are 32-bit or wider. Errors:
// every statement goes through the run's handler; the Parts' fatal ends go to its fatal box (the
// set rolled back, the program ends); a bad FINESS of an act's section stops the run only
// (ArretPrefacturation, caught by the run).
#pragma once

#include <functional>
#include <string>

#include "platform/files/file_error.h"
#include "platform/files/lock_retry.h"

namespace pyl {

class Programme;
struct EtatPrefacturation;

// What the loop asks of the run it belongs to.
class ServicesRun {
  public:
    virtual ~ServicesRun() = default;
    // One statement under the run's error handler; false when it was skipped (75).
    virtual bool instruction(const std::function<void()>& f) = 0;
    [[noreturn]] virtual void fatale(const std::string& texte, const std::string& titre) = 0;
    // The run's fatal box for an error number.
    [[noreturn]] virtual void erreur(int numero) = 0;
    // The warning of a lock held elsewhere, for a reader that retries itself.
    virtual const AvertissementVerrou& avertissement() const = 0;
    // A write of a cycle file: a skipped one would leave the set incomplete, so it ends the run.
    void ecriture(const std::function<void()>& f) {
        if (!instruction(f)) erreur(ErreurAcces);
    }
};

// The run stops, the program goes on.
struct ArretPrefacturation {
    std::string message;
};

void BoucleDossiers(Programme& p, EtatPrefacturation& e, ServicesRun& run);

} // namespace pyl
