#include "app/application.h"

#include "billing/cycle_marking_run.h"
#include "billing/pre_billing_run.h"
#include "documents/invoice_list.h"
#include "documents/official_form_invoices.h"
#include "platform/files/open_file.h"
#include "shell/programme.h"
#include "teletransmission/b2_files_grid.h"
#include "teletransmission/b2_writer.h"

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
    programme_->etapesMenu.marquage = marquage;
    programme_->etapesMenu.demarquage = demarquage;
    programme_->etapesMenu.DemarquerCycle = DemarquerCycle;
    programme_->etapesMenu.EcrireFichiersB2 = [](Programme& p) { EcrireFichiersB2(p); };
    programme_->etapesMenu.grille6_MouseDown = [](Programme& p) { grille6_MouseDown(p); };
}

Application::~Application() = default;

void Application::demarrer() {
    programme_->demarrer();
}

Programme& Application::programme() {
    return *programme_;
}

} // namespace pyl
