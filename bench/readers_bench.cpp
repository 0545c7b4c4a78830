// The readers of the files a batch walks, over a synthetic centre of growing size: a month of
// attendance slots and a length-prefixed table, each read through the file layer as the program
// reads them (Windows path, drive mapping, shared read), so the figures include the open.

#include "centre/centre_builder.h"
#include "centre/centre_patients.h"
#include "platform/files/file_error.h"
#include "platform/files/open_file.h"
#include "platform/files/windows_path.h"
#include "records/attendance_file.h"
#include "records/length_prefixed_table.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace pyl {
namespace {

namespace fs = std::filesystem;

// A centre of one target in a fresh temporary folder, drive D mapped to it; removed at the end.
class CentreSynthetique {
  public:
    CentreSynthetique()
        : racine_(fs::temp_directory_path() / ("pyl-bench-" + std::to_string(::getpid()))),
          centre_(racine_) {
        fs::remove_all(racine_);
        centre_.cible(cible_).ecrire();
        PathMap chemins;
        chemins.definirLecteur('D', centre_.dossierLecteur('D'));
        definirChemins(chemins);
    }
    ~CentreSynthetique() {
        fermerTousLesFichiers();
        definirChemins({});
        fs::remove_all(racine_);
    }

    const test::Centre& centre() const { return centre_; }
    const test::DescriptionCible& cible() const { return cible_; }

  private:
    fs::path racine_;
    test::Centre centre_;
    test::DescriptionCible cible_{.lieu = "D", .site = "BEN", .extension = "CMP", .type = "H"};
};

const AvertissementVerrou kVerrouInattendu = [](const FileError& e) { throw e; };

void lectureMoisPresence(benchmark::State& state) {
    CentreSynthetique c;
    const int fiches = int(state.range(0));
    std::vector<test::DescriptionFiche> mois;
    for (int i = 1; i <= fiches; ++i)
        mois.push_back({.dossier = 1 + i % 99999,
                        .section = 1 + i % 2,
                        .jours = "PPPPP..PPPPP..PPPPP..PPPPP..PPP"});
    test::ecrireMoisPresence(c.centre(), c.cible(), 2026, 3, mois);
    const std::string chemin =
        cheminFichierPresence(test::Centre::cheminDonnees(c.cible()), "CMP", 2026, 3);

    for (auto _ : state) benchmark::DoNotOptimize(lireMoisPresence(chemin, kVerrouInattendu));
    state.SetItemsProcessed(state.iterations() * fiches);
    state.SetBytesProcessed(state.iterations() * fiches * std::int64_t(kLongueurFichePresence));
}
BENCHMARK(lectureMoisPresence)->RangeMultiplier(10)->Range(100, 100000);

void lectureTableLongueurs(benchmark::State& state) {
    CentreSynthetique c;
    const int lignes = int(state.range(0));
    constexpr int kColonnes = 20;
    LignesTable table(lignes, std::vector<std::string>(kColonnes, "DUPONT Jean"));
    const std::string contenu = ecrireTableLongueurs(table, FormeTable::colonnes(),
                                                     NotationTable::FichierReponses, kColonnes);
    const fs::path fichier = c.centre().racineDonnees(c.cible()) / "tables" / "synthese.qbt";
    fs::create_directories(fichier.parent_path());
    std::ofstream(fichier, std::ios::binary) << contenu;

    for (auto _ : state)
        benchmark::DoNotOptimize(lireFichierTableLongueurs(fichier, FormeTable::colonnes()));
    state.SetItemsProcessed(state.iterations() * lignes);
    state.SetBytesProcessed(state.iterations() * std::int64_t(contenu.size()));
}
BENCHMARK(lectureTableLongueurs)->RangeMultiplier(10)->Range(100, 10000);

} // namespace
} // namespace pyl
