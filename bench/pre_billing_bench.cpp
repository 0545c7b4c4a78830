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

#include "billing/pre_billing_run.h"
#include "centre/centre_builder.h"
#include "centre/centre_main_window.h"
#include "centre/centre_patients.h"
#include "centre/centre_teletrans.h"
#include "platform/files/clock.h"
#include "platform/files/installation_settings.h"
#include "platform/files/open_file.h"
#include "platform/print/recording_printer.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "platform/ui/headless_ui.h"
#include "shell/programme.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pyl {
namespace {

namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;

constexpr int kAnnee = 2024;
constexpr int kMoisAFacturer = 12;
constexpr int kPassages = 5;
const std::string kCheminDonnees = "D:\\VBWPKQBT";
const std::string kPremierLot = "Premier numéro de lot = "_w;

// Nobody at the screen: every box is kept, message boxes get their default answer, and so do
// input boxes except the first-lot prompt, whose default 0 is no lot (it is answered 1).
class UiSansPersonne : public HeadlessUi {
  public:
    std::vector<std::string> messages;
    std::vector<std::string> saisies;

  protected:
    MsgBoxResult answerMessage(const MessageBoxRequest& r) override {
        messages.push_back(r.text);
        return defaultAnswer(r.options);
    }
    std::optional<std::string> answerInput(const InputBoxRequest& r) override {
        saisies.push_back(r.prompt);
        if (r.prompt.find(kPremierLot) != std::string::npos && r.options.defaultText == "0")
            return std::string("1");
        return r.options.defaultText;
    }
};

// Who a dossier is. Every tenth left the centre at the end of June: its slots stop there, all
// billed. Odd dossiers attend in December (the month to bill), the others are on leave then, so
// that a cycle stays under its 9,999 invoices. One in seven has its coverage end in November:
// its December days are listed as not billed.
bool estSorti(int n) {
    return n % 10 == 0;
}
bool presentEnDecembre(int n) {
    return n % 2 == 1;
}
bool couvertureFinieEnNovembre(int n) {
    return n % 7 == 0;
}
bool deuxCouvertures(int n) {
    return n % 3 != 0;
}
bool deuxSections(int n) {
    return n % 12 == 1;
}
int sectionPrincipale(int n) {
    return 1 + (n / 2) % 2;
}
// Fund 991 (régime 1) for three in five, 992 (régime 2) and 993 (régime 3) for one each.
int regime(int n) {
    return n % 5 < 3 ? 1 : n % 5 == 3 ? 2 : 3;
}

// Two days running a week, which day by dossier and slot; weekends "."; billed months "F".
std::string joursFiche(int mois, int n, int fiche) {
    using namespace std::chrono;
    year_month ym{year{kAnnee}, month{unsigned(mois)}};
    const unsigned dernier = unsigned((ym / last).day());
    const bool aFacturer = mois == kMoisAFacturer;
    const unsigned premier = 1 + unsigned(n + fiche) % 4; // Monday to Thursday
    std::string jours(dernier, ' ');
    for (unsigned j = 1; j <= dernier; ++j) {
        weekday jour{sys_days{ym / day{j}}};
        if (jour == Saturday || jour == Sunday) {
            jours[j - 1] = '.';
            continue;
        }
        const unsigned k = jour.c_encoding();
        if (aFacturer && !presentEnDecembre(n)) continue;
        if (k == premier || k == premier + 1)
            jours[j - 1] = !aFacturer ? 'F' : (j + unsigned(n)) % 9 == 0 ? 'X' : 'P';
    }
    return jours;
}

test::DescriptionDossier dossierSynthetique(int n) {
    const std::string numero = zeros(n, 5);
    test::DescriptionDossier d{
        .numero = n,
        .identite = {{"NOM1", "DUPRÉ"_w + numero},
                     {"PRE1", "Léa"_w},
                     {"DAT1", "05012023"},
                     {"DAT3", "14022016"},
                     {"SEX1", n % 2 ? "F" : "M"},
                     {"ADR1", "12 rue des Lilas"},
                     {"ADR2", "99000"},
                     {"ADR3", "Villedemo"},
                     {"QUA1", "14"},
                     {"RAN1", "1"},
                     {"DIA1", "F84"},
                     {"REF1", "Dr Martin"},
                     {"ANN1", zeros(sectionPrincipale(n), 2)}},
        .secondePage = {{"PER1", "Jean Dupré"_w}, {"TEL2", "0102030405"}, {"CPT1", "411" + numero}},
        .table55 = {{{"ACT1", "CMPP"}, {"DAT8", "03102023"}}}};
    if (estSorti(n)) d.identite.push_back({"DAT2", "30062024"});
    const std::string tiers = std::to_string(regime(n));
    auto ligne = [&](std::string debut, std::string fin) {
        return test::LigneTable{{"NOM2", "DUPRÉ"_w + numero},
                                {"PRE2", "Amélie"_w},
                                {"ADR4", "12 rue des Lilas"},
                                {"ADR5", "99000"},
                                {"ADR6", "Villedemo"},
                                {"NSS1", "2850575112042"},
                                {"CLE1", "88"},
                                {"OVD1", "O"},
                                {"DAT6", "31122027"},
                                {"CEN1", "0001"},
                                {"CAI1", "99" + tiers},
                                {"RIS1", "10"},
                                {"DAT4", std::move(debut)},
                                {"DAT5", std::move(fin)},
                                {"TPA1", tiers},
                                {"TAU1", "100"},
                                {"MAX1", "0"},
                                {"DAT7", "15122023"},
                                {"DAT22", "01122023"}};
    };
    const std::string fin = couvertureFinieEnNovembre(n) ? "30112024" : "31122025";
    if (deuxCouvertures(n)) {
        d.prisesEnCharge.push_back(ligne("01012024", "30062024"));
        d.prisesEnCharge.push_back(ligne("01072024", fin));
    } else {
        d.prisesEnCharge.push_back(ligne("01012024", fin));
    }
    return d;
}

// The destination rows: fund 991 of section 1 and of section 2, fund 992 of both sections;
// fund 993 has none (its invoices go in lot 0).
std::vector<test::DescriptionDestination> destinations() {
    auto ligne = [](std::string sections, std::string regimes, std::string caisse) {
        return test::DescriptionDestination{.emetteur = "750000001",
                                            .etablissement = "CMP",
                                            .sections = std::move(sections),
                                            .regimes = std::move(regimes),
                                            .nature = "1",
                                            .caisses = caisse,
                                            .caisseDestination = caisse,
                                            .nom = "CMPP de synthèse"_w,
                                            .prefixe = "01" + caisse,
                                            .typeDestination = "1"};
    };
    return {ligne("1", "1", "991"), ligne("2", "1", "991"), ligne("1,2", "2", "992")};
}

// A centre of `dossiers` patient files and twelve months of 2024 attendance in two sections,
// the cycle guide with cycle 502 unmarked, the previous files of the cycle, and a re-billing row
// for one dossier in a hundred (one in five of them naming its tiers-payant, never taken).
void ecrireCentre(const test::Centre& centre, int dossiers) {
    test::preparerCibleFenetrePrincipale(centre, 0, destinations()[0], "CMP");
    test::ecrireGrilleTeletrans(centre, 0, destinations());
    test::ecrireMasques(centre, test::masquesStandard());
    std::vector<test::DescriptionDossier> descriptions;
    for (int n = 1; n <= dossiers; ++n) descriptions.push_back(dossierSynthetique(n));
    test::ecrireDossiers(centre, test::kCentreNord, descriptions);
    descriptions.clear();
    for (int mois = 1; mois <= 12; ++mois) {
        std::vector<test::DescriptionFiche> fiches;
        for (int n = 1; n <= dossiers; ++n) {
            if (estSorti(n) && mois > 6) continue;
            const int s = sectionPrincipale(n);
            fiches.push_back({.dossier = n, .section = s, .jours = joursFiche(mois, n, 0)});
            if (deuxSections(n))
                fiches.push_back({.dossier = n, .section = 3 - s, .jours = joursFiche(mois, n, 1)});
        }
        test::ecrireMoisPresence(centre, test::kCentreNord, kAnnee, mois, fiches);
    }
    const fs::path d = centre.racineDonnees(0);
    fs::create_directories(d / "factures");
    auto ecrire = [](const fs::path& chemin, const std::string& octets) {
        std::ofstream(chemin, std::ios::binary) << octets;
    };
    ecrire(d / "guidefac.CMP", std::string(512, ' '));
    for (char lettre : kLettresCycle)
        ecrire(d / "factures" / (std::string("FAC502-") + lettre + ".CMP"),
               std::string("ancien ") + lettre);
    std::string refactur = "Dossier\tDate\tTP\tCaisse\tCycle\r\n";
    for (int n = 7; n <= dossiers; n += 100)
        refactur += zeros(n, 5) + "\t15092024\t" + (n % 500 == 7 ? "2\t911" : "\t") + "\t501\r\n";
    ecrire(d / "refactur.CMP", refactur);
}

// The centre on disk for as long as the benchmark runs; written by a child process.
class CentrePrefacturation {
  public:
    explicit CentrePrefacturation(int dossiers)
        : racine_(fs::temp_directory_path() / ("pyl-bench-prefac-" + std::to_string(::getpid()) +
                                               "-" + std::to_string(dossiers))),
          centre_(racine_) {
        fs::remove_all(racine_);
        centre_.cible(test::kCentreNord);
        centre_.installation({.utilisateur = "DEMO", .motDePasse = "DEMO"});
        std::fflush(nullptr);
        const pid_t enfant = ::fork();
        if (enfant == 0) {
            int code = 0;
            try {
                centre_.ecrire();
                ecrireCentre(centre_, dossiers);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "centre de %d dossiers : %s\n", dossiers,
                             versUtf8(e.what()).c_str());
                code = 1;
            }
            ::_exit(code);
        }
        int etat = 0;
        ecrit_ = enfant > 0 && ::waitpid(enfant, &etat, 0) == enfant && WIFEXITED(etat) &&
                 WEXITSTATUS(etat) == 0;
    }
    ~CentrePrefacturation() { fs::remove_all(racine_); }

    bool ecrit() const { return ecrit_; }
    const test::Centre& centre() const { return centre_; }
    fs::path donnees() const { return centre_.racineDonnees(0); }

  private:
    fs::path racine_;
    test::Centre centre_;
    bool ecrit_ = false;
};

// The synthesis's numbers: billable, billed and non-billed days, invoices.
struct Synthese {
    long facturables = 0, facturees = 0, nonFacturees = 0, factures = 0;
};

// The program at the pre-billing's screen, its main window loaded, the answers given.
struct ProgrammePrefacturation {
    UiSansPersonne ui;
    RecordingPrinters imprimantes;
    HorlogeFixe horloge{{{2025, 1, 15}, 10, 0, 0}};
    std::unique_ptr<Programme> p;

    explicit ProgrammePrefacturation(const test::Centre& centre) {
        imprimantes.add("Imprimante du poste");
        utiliseHorloge(&horloge);
        p = std::make_unique<Programme>(ui, lireInstallation(centre.fichierInstallation()),
                                        imprimantes);
        ui.avantFin = [] { fermerTousLesFichiers(); };
        ui.setScreen({.width = 9600, .height = 7200});
        p->connexion = {.IndexCible = 1,
                        .CheminDonnees = kCheminDonnees,
                        .ExtensionCible = "CMP",
                        .ExtensionTables = "QBT",
                        .TypeCible = "H"};
        ui.show(p->form1);
        p->NumeroPoste = "1";
        p->NumeroCycle = "502";
        p->etapesMenu.Cal1 = Cal1;
        auto& r = p->ReponsesParametres;
        r[5][2] = "502";
        r[6][2] = "15012025";
        r[11][2] = "31122024";
        r[19][2] = "V";
    }
    ~ProgrammePrefacturation() {
        p.reset();
        fermerTousLesFichiers();
        utiliseHorloge(nullptr);
    }

    // One run from the validate button; an empty text when it reached a complete synthesis
    // with only first-lot prompts on the way, else what went wrong.
    std::string executer(Synthese& synthese) {
        ui.messages.clear();
        ui.saisies.clear();
        p->EtatEcran = 1;
        try {
            Cal1(*p);
        } catch (const ProgrammeTermine&) {
            return "fin du programme après : " + derniere(ui.messages);
        }
        if (!ui.messages.empty()) return "boîte inattendue : "_w + derniere(ui.messages);
        for (const std::string& s : ui.saisies)
            if (s.find(kPremierLot) == std::string::npos)
                return "question inattendue : " + versUtf8(s);
        if (ui.saisies.empty()) return "aucun premier numéro de lot demandé";
        if (ui.saisies.size() > destinations().size())
            return std::to_string(ui.saisies.size()) + " premiers lots demandés";
        const Grid& g = p->form1.Grid2.grid();
        const std::string texte = g.rows() > 1 ? versUtf8(g.textMatrix(1, 0)) : "";
        std::smatch m;
        static const std::regex nombres(
            R"( \[ (\d+) Journées facturables  \] \r\n \[ (\d+) Journées facturées \] \r\n)"
            R"( \[ (\d+) Journées non facturées \] \r\n \[ (\d+) factures  \] )");
        if (p->EtatEcran != 11 || !std::regex_match(texte, m, nombres))
            return "la synthèse n'est pas venue : " + texte;
        synthese = {std::stol(m[1]), std::stol(m[2]), std::stol(m[3]), std::stol(m[4])};
        if (synthese.facturables != synthese.facturees + synthese.nonFacturees)
            return "les journées ne s'additionnent pas : " + texte;
        return {};
    }

    static std::string derniere(const std::vector<std::string>& boites) {
        return boites.empty() ? std::string("(aucune)") : versUtf8(boites.back());
    }
};

// Every file of the data root read once, whole; returns the files and bytes read.
std::pair<std::size_t, std::uint64_t> lirePlancher(const fs::path& racine) {
    std::size_t fichiers = 0;
    std::uint64_t octets = 0;
    for (const auto& e : fs::recursive_directory_iterator(racine)) {
        if (!e.is_regular_file()) continue;
        std::ifstream f(e.path(), std::ios::binary);
        std::string contenu((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(contenu.data());
        ++fichiers;
        octets += contenu.size();
    }
    return {fichiers, octets};
}

double millisecondes(Horloge::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double cpuMs() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(r.ru_utime) + ms(r.ru_stime);
}

double rssCreteMo() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return double(r.ru_maxrss) / 1024; // kilobytes on Linux
}

struct LigneTableau {
    Synthese synthese;
    std::size_t fichiers = 0;
    std::uint64_t octets = 0;
    double plancherMs = 0, murMs = 0, cpuMs = 0, rssMo = 0; // best passes; CPU of the best run
    double ratioMedian = 0;
};

// Printed once every benchmark has run.
class Tableau {
  public:
    ~Tableau() {
        if (lignes_.empty()) return;
        std::printf("\nPré-facturation complète (Cal1 jusqu'à la synthèse) rapportée au plancher "
                    "d'E/S (chaque fichier de la racine de données lu une fois)\n");
        std::printf("%8s %8s %8s %8s %7s %8s %9s %9s %9s %6s %6s %9s %8s\n", "dossiers", "factures",
                    "jours", "fichiers", "Mo lus", "plancher", "mur ms", "CPU ms", "µs/doss.",
                    "ratio", "méd.", "croiss.", "crête");
        const auto& [premier, base] = *lignes_.begin();
        const double parDossierBase = base.murMs * 1e3 / premier;
        for (const auto& [dossiers, l] : lignes_) {
            const double parDossier = l.murMs * 1e3 / dossiers;
            std::printf(
                "%8d %8ld %8ld %8zu %7.1f %8.1f %9.1f %9.1f %9.1f %6.2f %6.2f %9.2f %5.0f Mo\n",
                dossiers, l.synthese.factures, l.synthese.facturees, l.fichiers,
                double(l.octets) / (1 << 20), l.plancherMs, l.murMs, l.cpuMs, parDossier,
                l.murMs / l.plancherMs, l.ratioMedian, parDossier / parDossierBase, l.rssMo);
        }
        std::printf("plancher, mur : meilleur de %d passages, chaque passage de pré-facturation "
                    "précédé d'une lecture du plancher ;\nratio = mur / plancher (objectif <= 3) "
                    "; méd. = le même rapport des médianes ; croiss. = µs par dossier / celui de "
                    "%d dossiers (objectif <= 1.25) ;\ncrête = pic de mémoire résidente du "
                    "processus (getrusage, ru_maxrss ; objectif < 200 Mo à 16 000)\n",
                    kPassages, premier);
    }
    void noter(int dossiers, LigneTableau ligne) { lignes_[dossiers] = ligne; }

  private:
    std::map<int, LigneTableau> lignes_;
};
Tableau tableau;

void prefacturationComplete(benchmark::State& state) {
    const int dossiers = int(state.range(0));
    CentrePrefacturation centre(dossiers);
    if (!centre.ecrit()) {
        state.SkipWithError("le centre n'a pas pu être écrit");
        return;
    }
    ProgrammePrefacturation prog(centre.centre());

    // The first run also creates the empty months since 1980, as it would on a real centre.
    Synthese synthese;
    if (std::string ecart = prog.executer(synthese); !ecart.empty()) {
        state.SkipWithError(ecart.c_str());
        return;
    }
    const auto [fichiers, octets] = lirePlancher(centre.donnees());

    // The machine may be shared: each run follows a floor pass, so that both see the same load,
    // and each side keeps its best pass.
    std::vector<double> planchers, murs, cpus;
    for (auto _ : state) {
        auto debut = Horloge::now();
        lirePlancher(centre.donnees());
        planchers.push_back(millisecondes(Horloge::now() - debut));
        const double cpuDebut = cpuMs();
        debut = Horloge::now();
        std::string ecart = prog.executer(synthese);
        murs.push_back(millisecondes(Horloge::now() - debut));
        cpus.push_back(cpuMs() - cpuDebut);
        if (!ecart.empty()) {
            state.SkipWithError(ecart.c_str());
            return;
        }
    }
    const auto meilleur = std::min_element(murs.begin(), murs.end()) - murs.begin();
    const double plancher = *std::min_element(planchers.begin(), planchers.end());
    LigneTableau ligne{.synthese = synthese,
                       .fichiers = fichiers,
                       .octets = octets,
                       .plancherMs = plancher,
                       .murMs = murs[std::size_t(meilleur)],
                       .cpuMs = cpus[std::size_t(meilleur)],
                       .rssMo = rssCreteMo(),
                       .ratioMedian = mediane(murs) / mediane(planchers)};
    state.counters["plancher_ms"] = plancher;
    state.counters["cpu_ms"] = ligne.cpuMs;
    state.counters["ratio"] = ligne.murMs / plancher;
    state.counters["crete_Mo"] = ligne.rssMo;
    state.SetItemsProcessed(state.iterations() * dossiers);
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
