// The re-billing rows of refactur, as cells: which rows are taken, the dossiers they retain and
// the records of FAC<cycle>-R. The first three bytes choose the dossier count and the bounds.
#include "billing/rules/dossier_selection.h"
#include "fuzz_support.h"

#include <set>

namespace {

std::vector<std::string_view> decouper(std::string_view texte, char separateur) {
    std::vector<std::string_view> morceaux;
    for (;;) {
        auto p = texte.find(separateur);
        morceaux.push_back(texte.substr(0, p));
        if (p == std::string_view::npos) return morceaux;
        texte.remove_prefix(p + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::int32_t NombreDossiers = data[0];
    pyl::BornesDossiers bornes{.DossierDebut = std::max(1, int(data[1]) % 64),
                               .DossierFin = std::min(NombreDossiers, std::int32_t(data[2]))};
    std::vector<std::vector<std::string>> lignes;
    for (auto ligne : decouper(pyl::fuzz::texte(data + 3, size - 3), '\n')) {
        lignes.emplace_back();
        for (auto cellule : decouper(ligne, '\t')) lignes.back().emplace_back(cellule);
    }

    pyl::DossiersRetenus retenus(NombreDossiers);
    if (NombreDossiers >= 1) { // one dossier Phase I retained
        retenus.DossierRetenu[1] = 1;
        retenus.ListeDossiers.push_back(pyl::numeroDossierListe(1));
    }
    auto r = pyl::lireRefacturations(lignes, bornes, retenus);

    // Records of 16 characters, never more than the rows; no dossier twice in the list, each
    // within the bounds and the run's tables.
    if (r.texteFacR.size() % 16 != 0 || r.texteFacR.size() / 16 > lignes.size()) __builtin_trap();
    std::set<std::string> vus;
    for (const auto& n : retenus.ListeDossiers) {
        if (n.size() != 5 || !vus.insert(n).second) __builtin_trap();
        int d = std::stoi(n);
        if (!retenus.estRetenu(d)) __builtin_trap();
        if (d != 1 && (d < bornes.DossierDebut || d > bornes.DossierFin)) __builtin_trap();
    }
    std::size_t marques = 0;
    for (std::size_t d = 1; d < retenus.DossierRetenu.size(); ++d)
        marques += retenus.DossierRetenu[d] != 0;
    if (marques != retenus.ListeDossiers.size() || retenus.DossierRetenu[0] != 0) __builtin_trap();
    for (const auto& ignoree : r.ignorees)
        if (ignoree.dossier <= NombreDossiers || ignoree.ligne < 1 || ignoree.ligne > lignes.size())
            __builtin_trap();
    return 0;
}
