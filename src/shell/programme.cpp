/*
 * Puts the run's paths in use, then opens the start-up window.
 */
#include "shell/programme.h"

namespace pyl {

// chemins is computed from the member reglages, which must be declared before it, as the parameter
// has been moved from.
Programme::Programme(Ui& ui_, InstallationSettings reglages_, Printers& imprimantes_)
    : ui(ui_), reglages(std::move(reglages_)), chemins(reglages.chemins()),
      imprimantes(imprimantes_) {
    definirChemins(chemins);
}

Programme::~Programme() = default;

void Programme::demarrer() {
    ui.show(form0);
}

std::string Programme::dossierBasic() const {
    return std::string(1, reglages.lecteurProgramme) + ":\\basic\\";
}

} // namespace pyl
