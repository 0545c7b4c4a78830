#include "app/application.h"

#include "billing/pre_billing_run.h"
#include "documents/invoice_list.h"
#include "documents/official_form_invoices.h"
#include "platform/files/open_file.h"
#include "shell/programme.h"

namespace pyl {

Application::Application(Ui& ui, InstallationSettings reglages, Printers& imprimantes)
    : programme_(std::make_unique<Programme>(ui, std::move(reglages), imprimantes)) {
    ui.avantFin = [] { fermerTousLesFichiers(); };
    // The tiles' procedures of the billing, documents and teletransmission subsystems are
    // plugged into programme_->etapesMenu here as they are built; until then a tile says so.
    programme_->etapesMenu.Cal1 = Cal1;
    programme_->etapesMenu.ListeFacturesCycle = [](Programme& p) {
        ListeFacturesCycle(p, {.cal6 = [](Programme& q) { cal6(q); }});
    };
}

Application::~Application() = default;

void Application::demarrer() {
    programme_->demarrer();
}

Programme& Application::programme() {
    return *programme_;
}

} // namespace pyl
