/*
 * Reads one target field, checking both 1-based indexes against the vectors' real sizes, not
 * NombreCibles, before subtracting 1.
 */
#include "records/program_state.h"

namespace pyl {

std::string EtatProgramme::champCible(int k, int champ) const {
    if (k < 1 || k > int(TableCibles.size())) return {};
    const auto& champs = TableCibles[std::size_t(k - 1)];
    if (champ < 1 || champ > int(champs.size())) return {};
    return champs[std::size_t(champ - 1)];
}

} // namespace pyl
