#include "shell/programme.h"

namespace pyl {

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

std::string Programme::champCible(int k, int champ) const {
    if (k < 1 || k > int(TableCibles.size())) return {};
    const auto& champs = TableCibles[std::size_t(k - 1)];
    if (champ < 1 || champ > int(champs.size())) return {};
    return champs[std::size_t(champ - 1)];
}

} // namespace pyl
