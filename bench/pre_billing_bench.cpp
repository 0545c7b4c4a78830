// The whole pre-billing Cal1 of a monthly cycle, from its start to the synthesis (Phase I over
// every month file from 1980, the dossier loop, the closing with the lot preparation and its
// first-lot prompts, the non-billed listing, the file set put in place), on synthetic centres of
// 1,000, 4,000 and 16,000 dossiers, against the I/O floor: every file of the same data root read
// once, whole, with plain reads, in this process, the page cache warm for both. Printed per size:
// the run's wall and CPU time, the process's peak resident memory (getrusage: the whole process,
// so the figure of a size holds the smaller sizes run before it), the floor and the ratio (best
// pass of each, and of the medians), and the time per dossier against the smallest size's. A run
// that shows a box, asks a question it was not meant to, or ends on anything but a complete
// synthesis fails the benchmark. Targets: ratio at most 3; time per dossier at 16,000 within 1.25 x
// that at 1,000; peak under 200 MB. Each centre is written by a child process, so the builder's
// memory is not the peak.

#include "bench_common.h"

#include <cstdio>
#include <string>
#include <vector>

namespace pyl {
namespace {

using namespace bench;

Tableau tableau(
    "Pré-facturation complète (Cal1 jusqu'à la synthèse) rapportée au plancher d'E/S (chaque "
    "fichier de la racine de données lu une fois)",
    true, [](int premier) {
        char texte[512];
        std::snprintf(texte, sizeof texte,
                      "plancher, mur : meilleur de %d passages, chaque passage de pré-facturation "
                      "précédé d'une lecture du plancher ;\nratio = mur / plancher (objectif <= 3) "
                      "; méd. = le même rapport des médianes ; croiss. = µs par dossier / celui de "
                      "%d dossiers (objectif <= 1.25) ;\ncrête = pic de mémoire résidente du "
                      "processus (getrusage, ru_maxrss ; objectif < 200 Mo à 16 000)\n",
                      kPassages, premier);
        return std::string(texte);
    });

void prefacturationComplete(benchmark::State& state) {
    const int dossiers = int(state.range(0));
    CentrePrefacturation centre(dossiers);
    if (!centre.ecrit()) {
        state.SkipWithError("le centre n'a pas pu être écrit");
        return;
    }
    ProgrammeCentre prog(centre.centre());

    // The first run also creates the empty months since 1980, as it would on a real centre.
    Synthese synthese;
    if (std::string ecart = prog.prefacturer(synthese); !ecart.empty()) {
        state.SkipWithError(ecart.c_str());
        return;
    }
    const Lu lu = lireArborescence(centre.donnees());

    LigneTableau ligne{.fichiers = lu.fichiers, .octets = lu.octets};
    if (!mesurer(
            state, ligne, [&] { lireArborescence(centre.donnees()); },
            [&] { return prog.prefacturer(synthese); }))
        return;
    ligne.factures = synthese.factures;
    ligne.jours = synthese.facturees;
    ligne.rssMo = rssCreteMo();
    compteurs(state, ligne, dossiers);
    tableau.noter(dossiers, ligne);
}
BENCHMARK(prefacturationComplete)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kPassages)
    ->UseRealTime();

} // namespace
} // namespace pyl
