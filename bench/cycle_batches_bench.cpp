// The batches that follow the pre-billing in a monthly cycle, each against its own I/O floor:
// the files that batch reads, read once, whole, with plain reads, in this process, the page
// cache warm for both. The cycle is made once per centre size (1,000, 4,000 and 16,000
// dossiers; 8,000 for the marking's largest, see below): the synthetic centre of the pre-billing
// benchmark, pre-billed for cycle 502 in the child process that writes it. Its drive is then
// copied, and every pass starts from that copy put back, outside the timed part, on a program newly
// loaded at its main window (the marking ends the program). The unmarking starts from the same
// cycle marked once (untimed, the marking checked as its own benchmark checks it), whose drive is
// copied in turn. Per batch and size: the run's wall and
// CPU time, the floor and the ratio (best pass of each, and of the medians), the time per dossier
// against the smallest size's, and the peak resident memory of the passes (VmHWM, cleared before
// them; the program's loads between passes included). A run that shows a box it was not meant to,
// asks a question, or does not leave its result (the B2 files, the guide's mark, the filled list,
// the days the marking gave back and the mark gone, one printed page per invoice) fails its
// benchmark. No targets: these are measured only.
//
// What each floor reads (every file the run opens to read, the program's load before it aside):
// - B2 files (EcrireFichiersB2, from the validate button): guidefac (the cycle's record),
//   verroufac (the billing lock), FAC502-B (the invoices), FAC502-C and FAC502-S (the lines
//   the records are composed from), the saved answers of the pre-billing job (absent here: the
//   answers are set without its dialog). The destination table and the B2 layouts are the main
//   window's, read at its load; FAC502-A and -H are not read.
// - Marking (marquage, from its dialog, to its end box): guidefac, verroufac, FAC502-B,
//   FAC502-C, and each month file its act lines name.
// - Invoice list (ListeFacturesCycle): FAC502-B.
// - Unmarking (demarquage, tile 8, from its access code to its end text): guidefac (read by its
//   dialog, then written), verroufac, inout502 (the copies the marking kept), and each month
//   file the copies name. The access code is checked against its hash in pyl.ini, read at the
//   program's load: a password hash, about 90 ms whatever the centre's size.
// - Official form (cal6, from its call, the list shown, option 8's range and the answers of
//   "file95-U" given, to the end of the document): 11495.wmf (the form picture, opened twice:
//   the metafile to draw and the picture shown), FAC502-C, and the patient file of each invoiced
//   dossier. The invoices come from the list's rows, the tables from the main window's load:
//   FAC502-A and -B are not read.

#include "bench_common.h"

#include "billing/cycle_marking_run.h"
#include "billing/rules/cycle_marking.h"
#include "documents/invoice_list.h"
#include "documents/invoice_list_options.h"
#include "documents/official_form_invoices.h"
#include "documents/rules/invoice_list_summary.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/attendance_copy.h"
#include "records/cycle_guide.h"
#include "shell/main_menu.h"
#include "teletransmission/b2_writer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pyl {
namespace {

using namespace bench;

constexpr std::size_t kLongueurEntreeF = 64; // code, blanks, relative path, blanks, row

std::string lire(const fs::path& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A pre-billed cycle of one size and the copy of its drive, for every batch of that size; for
// the unmarking, the same cycle marked and the copy of that drive.
struct CyclePrefacture {
    CentrePrefacturation centre;
    std::optional<Instantane> instantane;
    std::optional<Instantane> marque;
    long factures = 0;
    long joursMarques = 0;
    std::string ecartMarquage; // why the marking of the copy failed

    explicit CyclePrefacture(int dossiers) : centre(dossiers, true) {
        if (!centre.ecrit()) return;
        instantane.emplace(centre.lecteurD());
        factures = long(fs::file_size(centre.facture('B')) / kLongueurEnteteFacture);
    }
    bool pret() const { return instantane.has_value() && factures > 0; }
    fs::path fichier(const std::string& nom) const { return centre.donnees() / (nom + ".CMP"); }
};

CyclePrefacture& cycle(int dossiers) {
    static std::map<int, std::unique_ptr<CyclePrefacture>> cycles;
    auto& c = cycles[dossiers];
    if (!c) c = std::make_unique<CyclePrefacture>(dossiers);
    return *c;
}

std::string legende(int premier) {
    char texte[512];
    std::snprintf(texte, sizeof texte,
                  "plancher, mur : meilleur de %d passages, chacun sur les fichiers du cycle "
                  "remis en l'état, précédé d'une lecture du plancher ;\nratio = mur / plancher ; "
                  "méd. = le même rapport des médianes ; croiss. = µs par dossier / celui de %d "
                  "dossiers ;\ncrête = pic de mémoire résidente pendant les passages (VmHWM, "
                  "remis à zéro avant eux) ; pas d'objectif\n",
                  kPassages, premier);
    return texte;
}

// Printed at exit, in the reverse order of their definitions: B2 files, marking, invoice list,
// unmarking, official form.
Tableau tableauFormulaire("Factures sur le formulaire officiel (cal6, de l'appel à la fin du "
                          "document, option 8 de la liste) rapportées au plancher d'E/S "
                          "(FAC502-C, 11495.wmf, les dossiers facturés)",
                          false, legende);
Tableau tableauDemarquage("Démarquage du cycle (demarquage, tuile 8, du code d'accès à son bilan) "
                          "rapporté au plancher d'E/S (verroufac, inout502, guidefac, les mois "
                          "de ses copies)",
                          false, legende);
Tableau tableauListe("Liste des factures du cycle (ListeFacturesCycle, jusqu'aux options) "
                     "rapportée au plancher d'E/S (FAC502-B)",
                     false, legende);
Tableau tableauMarquage("Marquage du cycle (marquage, de son questionnaire à sa boîte de fin) "
                        "rapporté au plancher d'E/S (guidefac, verroufac, FAC502-B, -C, les mois "
                        "de ses lignes d'actes)",
                        false, legende);
Tableau tableauB2("Fichiers B2 (EcrireFichiersB2, du bouton de validation au rapport) rapportés au "
                  "plancher d'E/S (guidefac, verroufac, FAC502-B, -C, -S, réponses de la "
                  "pré-facturation)",
                  false, legende);

// The boxes and questions of a run that should have shown none; empty when there were none.
std::string sansBoite(const UiSansPersonne& ui) {
    if (!ui.messages.empty()) return "boîte inattendue : " + ProgrammeCentre::derniere(ui.messages);
    if (!ui.saisies.empty()) return "question inattendue : " + versUtf8(ui.saisies.back());
    return {};
}

// A batch's run, or its untimed step before it: an empty text when it went as it should, else
// what went wrong.
using Lot = std::function<std::string(ProgrammeCentre&, const CyclePrefacture&)>;

// The drive a batch's passes start from; none when it could not be made, `ecart` then says why.
struct Depart {
    const Instantane* etat = nullptr;
    std::string ecart;
};

// One batch measured on the cycle of the benchmark's size, every pass on the drive `depart`
// gives (the pre-billed one unless told). `avant`, when set, runs on the newly loaded program
// outside the timed part; what it says went wrong fails the benchmark.
void mesurerLot(benchmark::State& state, Tableau& tableau,
                const std::function<std::vector<fs::path>(const CyclePrefacture&)>& lus,
                const Lot& lot, const Lot& avant = {},
                const std::function<Depart(CyclePrefacture&)>& depart = {}) {
    const int dossiers = int(state.range(0));
    CyclePrefacture& c = cycle(dossiers);
    if (!c.pret()) {
        state.SkipWithError("le cycle n'a pas pu être pré-facturé");
        return;
    }
    const Depart d = depart ? depart(c) : Depart{&*c.instantane, {}};
    if (!d.etat) {
        state.SkipWithError(d.ecart.c_str());
        return;
    }
    d.etat->restaurer();
    const std::vector<fs::path> plancher = lus(c);
    const Lu lu = lireFichiers(plancher);
    std::unique_ptr<ProgrammeCentre> prog;
    std::string ecartAvant;
    LigneTableau ligne{.factures = c.factures, .fichiers = lu.fichiers, .octets = lu.octets};
    oublierCrete();
    const bool fait = mesurer(
        state, ligne, [&] { lireFichiers(plancher); },
        [&] {
            if (!ecartAvant.empty()) return ecartAvant;
            prog->ui.messages.clear();
            prog->ui.saisies.clear();
            return lot(*prog, c);
        },
        [&] {
            prog.reset();
            d.etat->restaurer();
            prog = std::make_unique<ProgrammeCentre>(c.centre.centre());
            if (avant) ecartAvant = avant(*prog, c);
        });
    ligne.rssMo = creteDepuisMo();
    prog.reset();
    c.instantane->restaurer();
    if (!fait) return;
    compteurs(state, ligne, dossiers);
    tableau.noter(dossiers, ligne);
}

fs::path fichierMois(const CyclePrefacture& c, const std::string& aaaamm) {
    return c.centre.donnees() / ("base" + aaaamm.substr(0, 3)) / ("AD" + aaaamm + ".CMP");
}

bool cycleMarque(const CyclePrefacture& c) {
    const std::string guide = lire(c.fichier("guidefac"));
    const std::size_t position =
        std::size_t(valeurNumerique(kCycle) - kPremierNumeroCycle) * kLongueurRepereCycle;
    return guide.size() >= position + kLongueurRepereCycle &&
           estMarque(std::string_view(guide).substr(position, kLongueurRepereCycle));
}

// ---- B2 files.

std::vector<fs::path> lusB2(const CyclePrefacture& c) {
    return {c.fichier("guidefac"), c.fichier("verroufac"),
            c.centre.facture('B'), c.centre.facture('C'),
            c.centre.facture('S'), c.centre.centre().dossierBasic() / "file95-3.CMP"};
}

std::string ecrireB2(ProgrammeCentre& prog, const CyclePrefacture& c) {
    Programme& p = *prog.p;
    try {
        EcrireFichiersB2(p);
    } catch (const ProgrammeTermine&) {
        return "fin du programme après : " + ProgrammeCentre::derniere(prog.ui.messages);
    }
    if (std::string ecart = sansBoite(prog.ui); !ecart.empty()) return ecart;
    if (p.EtatEcran != 12) return "l'écriture n'est pas allée à son terme";
    // FAC502-F lists the files, and each is there in whole records: the drive put back before
    // the pass held none of them.
    const std::string liste = lire(c.centre.facture('F'));
    if (liste.empty() || liste.size() % kLongueurEntreeF != 0)
        return "FAC502-F de " + std::to_string(liste.size()) + " octets";
    for (std::size_t k = 0; k < liste.size(); k += kLongueurEntreeF) {
        std::string relatif(sansBlancs(std::string_view(liste).substr(k + 8, 30)));
        std::replace(relatif.begin(), relatif.end(), '\\', '/');
        const fs::path b2 = c.centre.lecteurD() / relatif;
        if (!fs::is_regular_file(b2) || fs::file_size(b2) == 0 || fs::file_size(b2) % 128 != 0)
            return "fichier B2 absent ou incomplet : " + versUtf8(relatif);
    }
    return {};
}

void fichiersB2(benchmark::State& state) {
    mesurerLot(state, tableauB2, lusB2, ecrireB2);
}

// ---- Marking.

std::vector<fs::path> lusMarquage(const CyclePrefacture& c) {
    std::vector<fs::path> lus = {c.fichier("guidefac"), c.fichier("verroufac"),
                                 c.centre.facture('B'), c.centre.facture('C')};
    const std::string factures = lire(c.centre.facture('B'));
    const std::string lignes = lire(c.centre.facture('C'));
    std::set<std::string> mois;
    for (const ElementMarquage& e : elementsMarquage(factures, lignes).elements)
        mois.insert(std::string(e.mois()));
    for (const std::string& m : mois) lus.push_back(fichierMois(c, m));
    return lus;
}

// The job's dialog answered with the pre-billed cycle and closed with OK.
void repondreCycle(ProgrammeCentre& prog) {
    Programme& p = *prog.p;
    prog.ui.surModal = [&prog, &p](Form& f) {
        p.ReponsesParametres[5][2] = kCycle;
        p.RetourQuestionnaire = 1;
        prog.ui.unload(f);
    };
}

std::string marquer(ProgrammeCentre& prog, const CyclePrefacture& c) {
    Programme& p = *prog.p;
    repondreCycle(prog);
    ErreursMenu erreurs(p);
    try {
        marquage(p, erreurs);
        return "le marquage n'a pas fini le programme ; dernière boîte : " +
               ProgrammeCentre::derniere(prog.ui.messages);
    } catch (const ProgrammeTermine&) {
    }
    if (prog.ui.messages.size() != 1 || prog.ui.messages[0] != messageMarquageTermine())
        return "boîte inattendue : " + ProgrammeCentre::derniere(prog.ui.messages);
    if (!prog.ui.saisies.empty()) return "question inattendue : " + versUtf8(prog.ui.saisies[0]);
    if (!cycleMarque(c)) return "le cycle n'est pas marqué dans guidefac";
    const std::string bilan = p.form1.Text1.text();
    if (valeurNumerique(bilan.substr(0, bilan.find(" actes marqu"))) < 1)
        return "aucun acte marqué : " + versUtf8(bilan.substr(0, 80));
    return {};
}

void marquageCycle(benchmark::State& state) {
    mesurerLot(state, tableauMarquage, lusMarquage, marquer);
}

// ---- Unmarking (tile 8).

// The days a marking's end text says it marked.
long joursMarques(const std::string& bilan) {
    return long(valeurNumerique(bilan.substr(0, bilan.find(" actes marqu"))));
}

// The cycle marked once, untimed, from the pre-billed drive, and that drive kept.
Depart cycleMarqueUneFois(CyclePrefacture& c) {
    if (!c.marque && c.ecartMarquage.empty()) {
        c.instantane->restaurer();
        {
            ProgrammeCentre prog(c.centre.centre());
            c.ecartMarquage = marquer(prog, c);
            c.joursMarques = joursMarques(prog.p->form1.Text1.text());
        }
        if (c.ecartMarquage.empty()) c.marque.emplace(c.centre.lecteurD(), "marque");
    }
    if (!c.marque) return {nullptr, "le cycle n'a pas pu être marqué : " + c.ecartMarquage};
    return {&*c.marque, {}};
}

std::vector<fs::path> lusDemarquage(const CyclePrefacture& c) {
    const fs::path copies = c.fichier("inout" + kCycle);
    std::vector<fs::path> lus = {c.fichier("verroufac"), copies, c.fichier("guidefac")};
    std::set<std::string> mois;
    for (const CopiePresence& k : decouperCopiesPresence(lire(copies)))
        mois.insert(std::string(k.mois()));
    for (const std::string& m : mois) lus.push_back(fichierMois(c, m));
    return lus;
}

std::string demarquer(ProgrammeCentre& prog, const CyclePrefacture& c) {
    Programme& p = *prog.p;
    prog.ui.tapes[inviteCodeDemarquage()] = kCodeAcces;
    repondreCycle(prog);
    ErreursMenu erreurs(p);
    try {
        demarquage(p, erreurs);
    } catch (const ProgrammeTermine&) {
        return "fin du programme après : " + ProgrammeCentre::derniere(prog.ui.messages);
    }
    if (!prog.ui.messages.empty())
        return "boîte inattendue : " + ProgrammeCentre::derniere(prog.ui.messages);
    for (const std::string& s : prog.ui.saisies)
        if (s != inviteCodeDemarquage()) return "question inattendue : " + versUtf8(s);
    // A refused code ends the job before its dialog without a word: the dialog's screen code and
    // the end text tell a run that did its work.
    if (p.EtatEcran != 62) return "le démarquage n'est pas allé à son terme";
    const std::string bilan = p.form1.Text1.text();
    if (bilan != texteDemarquage(int(c.joursMarques), {}))
        return "bilan inattendu pour " + std::to_string(c.joursMarques) +
               " jours marqués : " + versUtf8(bilan.substr(0, 160));
    if (cycleMarque(c)) return "le cycle est encore marqué dans guidefac";
    return {};
}

void demarquageCycle(benchmark::State& state) {
    mesurerLot(state, tableauDemarquage, lusDemarquage, demarquer, {}, cycleMarqueUneFois);
}

// ---- Invoice list.

std::vector<fs::path> lusListe(const CyclePrefacture& c) {
    return {c.centre.facture('B')};
}

std::string listerFactures(ProgrammeCentre& prog, const CyclePrefacture& c) {
    Programme& p = *prog.p;
    p.NumeroCycle = kCycle;
    ListeFacturesCycle(p);
    if (std::string ecart = sansBoite(prog.ui); !ecart.empty()) return ecart;
    if (p.EtatEcran != 13) return "la liste n'est pas venue";
    if (p.form1.grille5.grid().rows() != c.factures + 1)
        return std::to_string(p.form1.grille5.grid().rows() - 1) + " lignes pour " +
               std::to_string(c.factures) + " factures";
    if (lire(c.centre.facture('L')).empty()) return "FAC502-L est vide";
    return {};
}

void listeFactures(benchmark::State& state) {
    mesurerLot(state, tableauListe, lusListe, listerFactures);
}

// ---- Invoices on the official form (option 8 of the list).

// Dossier number of an invoice record, characters 41-45.
constexpr std::size_t kPositionDossier = 40;

std::vector<fs::path> lusFormulaire(const CyclePrefacture& c) {
    std::vector<fs::path> lus = {c.centre.facture('C'), c.centre.centre().racine() / "11495.wmf"};
    const std::string factures = lire(c.centre.facture('B'));
    std::set<std::string> dossiers;
    for (std::size_t k = 0; k + kLongueurEnteteFacture <= factures.size();
         k += kLongueurEnteteFacture)
        dossiers.insert(factures.substr(k + kPositionDossier, 5));
    for (const std::string& d : dossiers) {
        fs::path rangee = "r";
        rangee += d.substr(3);
        lus.push_back(c.centre.donnees() / "dossier0" / rangee / ("ZDO" + d + ".CMP"));
    }
    return lus;
}

// Untimed: the list shown, option 8's range panel over it (first to last invoice), the
// answers of "file95-U" as its dialog leaves them (the form picture, no shift).
std::string preparerFormulaire(ProgrammeCentre& prog, const CyclePrefacture& c) {
    Programme& p = *prog.p;
    p.NumeroCycle = kCycle;
    ListeFacturesCycle(p);
    if (p.EtatEcran != 13 || p.form1.grille5.grid().rows() != c.factures + 1)
        return "la liste n'est pas venue";
    Option1_MouseDown(p, {}, 8);
    auto& r = p.ReponsesParametres;
    r[6][2] = "15012025";
    r[7][2] = "OUI";
    r[8][2] = r[9][2] = "";
    r[10][2] = r[11][2] = "0";
    r[12][2] = "DR MARTIN";
    r[13][2] = "123 456 789 00012";
    r[14][2] = "A-12";
    r[15][2] = "01012024";
    r[16][2] = "01022024";
    return sansBoite(prog.ui);
}

std::string imprimerFormulaires(ProgrammeCentre& prog, const CyclePrefacture& c) {
    Programme& p = *prog.p;
    cal6(p);
    if (std::string ecart = sansBoite(prog.ui); !ecart.empty()) return ecart;
    // Only a document ended with a page drawn is kept: a run that printed nothing has none.
    const auto& documents = prog.imprimantes.currentRecording().documents();
    if (documents.size() != 1)
        return std::to_string(documents.size()) + " documents imprimés au lieu d'un";
    if (long(documents[0].pages.size()) != c.factures)
        return std::to_string(documents[0].pages.size()) + " pages pour " +
               std::to_string(c.factures) + " factures";
    if (!p.form1.grille5.visible()) return "la liste n'est pas revenue";
    return {};
}

void facturesFormulaire(benchmark::State& state) {
    mesurerLot(state, tableauFormulaire, lusFormulaire, imprimerFormulaires, preparerFormulaire);
}

#define PYL_LOT_DU_CYCLE(f)                                                                        \
    BENCHMARK(f)                                                                                   \
        ->Arg(1000)                                                                                \
        ->Arg(4000)                                                                                \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(kPassages)                                                                    \
        ->UseRealTime()

PYL_LOT_DU_CYCLE(fichiersB2)->Arg(16000);
// A month of more than 9,999 slots cannot be marked (a copy names its slot in four digits), and
// December at 16,000 dossiers holds about 15,600: the marking's largest centre is 8,000.
PYL_LOT_DU_CYCLE(marquageCycle)->Arg(8000);
PYL_LOT_DU_CYCLE(listeFactures)->Arg(16000);
// Its largest centre is the marking's, the cycle it starts from.
PYL_LOT_DU_CYCLE(demarquageCycle)->Arg(8000);
PYL_LOT_DU_CYCLE(facturesFormulaire)->Arg(16000);

} // namespace
} // namespace pyl
