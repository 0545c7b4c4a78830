// The pre-billing run Cal1 as far as it goes (its start, Phase I over every month file from 1980,
// the patient file of each newly retained dossier, the re-billing rows and the history reading)
// against the I/O floor: the same input files read once, whole, through the file layer as the
// run opens them (Windows path, drive mapping, shared read). Both are timed in this process on
// the same synthetic centre, the page cache warm for both, at several sizes so that growth shows;
// the ratio run/floor is a counter and a table of the sizes is printed at the end.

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
#include "records/attendance_file.h"
#include "records/data_paths.h"
#include "records/patient_file.h"
#include "shell/programme.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace pyl {
namespace {

namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;

constexpr int kPremiereAnneePresence = 2022;
constexpr int kDerniereAnneePlanning = 2024;
// A monthly cycle: the last month is still to bill, the earlier ones were billed ("F"). (A cycle
// holds at most 99,999 act lines: their numbers stand in 5 characters of the invoice record.)
constexpr int kPremierMoisAFacturer = 2024 * 100 + 12;
const std::string kCheminDonnees = "D:\\VBWPKQBT";
const std::string kExtension = "CMP";

// Where the run stops today; a later stage not built yet stops it with a box of the same kind.
const std::string kFinAttendue = "Étape non disponible dans cette version : "_w;

bool estFinAttendue(const std::string& texte) {
    return texte.rfind(kFinAttendue, 0) == 0;
}

// Nobody at the screen: every box gets its default answer and is kept for the checks.
class UiSansPersonne : public HeadlessUi {
  public:
    std::vector<std::string> boites;

  protected:
    MsgBoxResult answerMessage(const MessageBoxRequest& r) override {
        boites.push_back(r.text);
        return defaultAnswer(r.options);
    }
    std::optional<std::string> answerInput(const InputBoxRequest& r) override {
        boites.push_back(r.prompt);
        return r.options.defaultText;
    }
};

// A weekday attended one day in three, by dossier and slot; weekends ".", other days blank.
std::string joursFiche(int annee, int mois, int dossier, int fiche) {
    using namespace std::chrono;
    year_month ym{year{annee}, month{unsigned(mois)}};
    const unsigned dernier = unsigned((ym / last).day());
    static const std::string kCodesFacturables = "PPPPPXGGSRNWE";
    const bool facture = annee * 100 + mois < kPremierMoisAFacturer;
    std::string jours(dernier, ' ');
    for (unsigned j = 1; j <= dernier; ++j) {
        weekday jour{sys_days{ym / day{j}}};
        if (jour == Saturday || jour == Sunday)
            jours[j - 1] = '.';
        else if ((dossier + int(j) + fiche) % 3 == 0)
            jours[j - 1] = facture ? 'F'
                                   : kCodesFacturables[std::size_t(dossier * 7 + int(j)) %
                                                       kCodesFacturables.size()];
    }
    return jours;
}

// A dossier of every tenth number left the centre in the first year: its slots stop there and
// were all billed, so no run retains it.
bool estSorti(int dossier) {
    return dossier % 10 == 0;
}

test::DescriptionDossier dossierSynthetique(int n) {
    const std::string numero = zeros(n, 5);
    test::DescriptionDossier d{
        .numero = n,
        .identite = {{"NOM1", "DUPRÉ"_w + numero},
                     {"PRE1", "Léa"_w},
                     {"DAT1", "05012022"},
                     {"DAT3", "14022016"},
                     {"SEX1", n % 2 ? "F" : "M"},
                     {"ADR1", "12 rue des Lilas"},
                     {"ADR2", "99000"},
                     {"ADR3", "Villedemo"},
                     {"QUA1", "14"},
                     {"RAN1", "1"},
                     {"DIA1", "F84"},
                     {"REF1", "Dr Martin"},
                     {"ANN1", n % 2 ? "01" : "02"}},
        .secondePage = {{"PER1", "Jean Dupré"_w}, {"TEL2", "0102030405"}, {"CPT1", "411" + numero}},
        .table55 = {{{"ACT1", "CMPP"}, {"DAT8", "03102022"}},
                    {{"ACT1", "CMPP"}, {"DAT8", "10102022"}}}};
    if (estSorti(n)) d.identite.push_back({"DAT2", "30062022"});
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
                                {"CAI1", "991"},
                                {"RIS1", "10"},
                                {"DAT4", std::move(debut)},
                                {"DAT5", std::move(fin)},
                                {"TPA1", "1"},
                                {"TAU1", "100"},
                                {"MAX1", "0"},
                                {"DAT7", "15122021"},
                                {"DAT22", "01122021"}};
    };
    d.prisesEnCharge.push_back(ligne("01012022", "31122023"));
    if (n % 3 != 0) d.prisesEnCharge.push_back(ligne("01012024", "31122025"));
    return d;
}

// A centre of `dossiers` patient files and three years of attendance (one to three slots a
// dossier a month, in two sections), the answers of a run that passes every check, cycle 502.
class CentrePrefacturation {
  public:
    explicit CentrePrefacturation(int dossiers)
        : racine_(fs::temp_directory_path() / ("pyl-bench-prefac-" + std::to_string(::getpid()) +
                                               "-" + std::to_string(dossiers))),
          centre_(racine_) {
        fs::remove_all(racine_);
        centre_.cible(test::kCentreNord);
        centre_.installation({.utilisateur = "DEMO", .motDePasse = "DEMO"});
        centre_.ecrire();
        test::preparerCibleFenetrePrincipale(centre_, 0, test::kDestinationCentreNord, "CMP");
        test::ecrireMasques(centre_, test::masquesStandard());
        std::vector<test::DescriptionDossier> descriptions;
        for (int n = 1; n <= dossiers; ++n) {
            descriptions.push_back(dossierSynthetique(n));
            if (!estSorti(n)) retenus_.push_back(n);
        }
        test::ecrireDossiers(centre_, test::kCentreNord, descriptions);
        ecrirePresences(dossiers);
        ecrireFacturation(dossiers);
    }
    ~CentrePrefacturation() { fs::remove_all(racine_); }

    const test::Centre& centre() const { return centre_; }
    const std::vector<int>& retenus() const { return retenus_; }
    std::size_t fiches() const { return fiches_; }
    fs::path donnees() const { return centre_.racineDonnees(0); }

  private:
    void ecrirePresences(int dossiers) {
        for (int annee = kPremiereAnneePresence; annee <= kDerniereAnneePlanning; ++annee)
            for (int mois = 1; mois <= 12; ++mois) {
                std::vector<test::DescriptionFiche> fiches;
                for (int n = 1; n <= dossiers; ++n) {
                    if (estSorti(n) && annee > kPremiereAnneePresence) continue;
                    for (int f = 0; f <= n % 3; ++f)
                        fiches.push_back({.dossier = n,
                                          .section = 1 + f % 2,
                                          .jours = joursFiche(annee, mois, n, f)});
                }
                fiches_ += fiches.size();
                test::ecrireMoisPresence(centre_, test::kCentreNord, annee, mois, fiches);
            }
    }

    // The cycle guide with cycle 502 unmarked, the previous files of the cycle, and a re-billing
    // row for one dossier in fifty (one in five of them naming its tiers-payant, never taken).
    void ecrireFacturation(int dossiers) {
        fs::path d = donnees();
        fs::create_directories(d / "factures");
        ecrireFichier(d / "guidefac.CMP", std::string(512, ' '));
        for (char lettre : kLettresCycle)
            ecrireFichier(d / "factures" / (std::string("FAC502-") + lettre + ".CMP"),
                          std::string("ancien ") + lettre);
        std::string refactur = "Dossier\tDate\tTP\tCaisse\tCycle\r\n";
        for (int n = 7; n <= dossiers; n += 50)
            refactur +=
                zeros(n, 5) + "\t15092024\t" + (n % 250 == 7 ? "2\t911" : "\t") + "\t501\r\n";
        ecrireFichier(d / "refactur.CMP", refactur);
    }

    static void ecrireFichier(const fs::path& chemin, const std::string& octets) {
        std::ofstream(chemin, std::ios::binary) << octets;
    }

    fs::path racine_;
    test::Centre centre_;
    std::vector<int> retenus_;
    std::size_t fiches_ = 0;
};

// Built once a size: the benchmark's function is called several times while it sizes its loop.
const CentrePrefacturation& centreDeTaille(int dossiers) {
    static std::map<int, std::unique_ptr<CentrePrefacturation>> centres;
    auto& c = centres[dossiers];
    if (!c) c = std::make_unique<CentrePrefacturation>(dossiers);
    return *c;
}

// The program at the pre-billing's screen, the answers given, the main window loaded.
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
                        .ExtensionCible = kExtension,
                        .ExtensionTables = "QBT",
                        .TypeCible = "H"};
        ui.show(p->form1);
        p->NumeroPoste = "1";
        p->tables.NombreSections = 2;
        p->DerniereAnneePlanning = kDerniereAnneePlanning;
        p->NumeroCycle = "502";
        p->etapesMenu.Cal1 = Cal1;
        auto& r = p->ReponsesParametres;
        r[5][2] = "502";
        r[6][2] = "15012025";
        r[11][2] = "31122024";
        r[19][2] = "V";
        ui.boites.clear();
    }
    ~ProgrammePrefacturation() {
        p.reset();
        fermerTousLesFichiers();
        utiliseHorloge(nullptr);
    }

    // One run from the validate button; an empty text when it stopped where expected, else
    // what it showed instead.
    std::string executer() {
        ui.boites.clear();
        p->EtatEcran = 1;
        try {
            Cal1(*p);
        } catch (const ProgrammeTermine&) {
            return "fin du programme après : " + derniereBoite();
        }
        if (ui.boites.size() != 1 || !estFinAttendue(ui.boites.back()))
            return "boîtes inattendues, la dernière : "_w + derniereBoite();
        return {};
    }

    std::string derniereBoite() const {
        return ui.boites.empty() ? std::string("(aucune)") : versUtf8(ui.boites.back());
    }
};

// What the run reads, each file once and whole: every month file from 1980 to the last planning
// year, the patient file of each dossier Phase I retains, AUXIL. Returns the bytes read.
std::uint64_t lirePlancher(const std::vector<int>& retenus) {
    std::uint64_t octets = 0;
    auto lire = [&](const std::string& chemin, Ouverture ouverture) {
        OpenFile f(chemin, Acces::Lecture, Partage::LecturePartagee, ouverture);
        std::string contenu = f.lireTout();
        benchmark::DoNotOptimize(contenu.data());
        octets += contenu.size();
    };
    lire(cheminAuxil(kCheminDonnees, kExtension), Ouverture::Existant);
    for (int annee = 1980; annee <= kDerniereAnneePlanning; ++annee)
        for (int mois = 1; mois <= 12; ++mois)
            lire(cheminFichierPresence(kCheminDonnees, kExtension, annee, mois),
                 Ouverture::CreerSiAbsent);
    for (int n : retenus)
        lire(cheminDossier(kCheminDonnees, kExtension, numeroDossierListe(n)), Ouverture::Existant);
    return octets;
}

double millisecondes(Horloge::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The floor's mean time over enough passes to be steady.
double tempsPlancher(const std::vector<int>& retenus) {
    int passes = 0;
    Horloge::duration total{};
    while (passes < 5 || (passes < 200 && total < std::chrono::milliseconds(300))) {
        auto debut = Horloge::now();
        lirePlancher(retenus);
        total += Horloge::now() - debut;
        ++passes;
    }
    return millisecondes(total) / passes;
}

long rssCreteMo() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024;
}

struct LigneTableau {
    std::size_t fiches = 0;
    std::uint64_t octets = 0;
    double plancherMs = 0, passeMs = 0;
    long rssMo = 0;
};

// Printed once every benchmark has run: the last (longest) measure of each size.
class Tableau {
  public:
    ~Tableau() {
        if (lignes_.empty()) return;
        std::printf("\nPré-facturation, phase I et historiques, rapportées au plancher d'E/S\n");
        std::printf("%9s %9s %9s %12s %10s %7s %12s\n", "dossiers", "fiches", "Mo lus",
                    "plancher ms", "passe ms", "ratio", "RSS crête Mo");
        for (const auto& [dossiers, l] : lignes_)
            std::printf("%9d %9zu %9.1f %12.2f %10.2f %7.2f %12ld\n", dossiers, l.fiches,
                        double(l.octets) / (1 << 20), l.plancherMs, l.passeMs,
                        l.passeMs / l.plancherMs, l.rssMo);
    }
    void noter(int dossiers, LigneTableau ligne) { lignes_[dossiers] = ligne; }

  private:
    std::map<int, LigneTableau> lignes_;
};
Tableau tableau;

void prefacturationPhaseIHistoriques(benchmark::State& state) {
    const int dossiers = int(state.range(0));
    const CentrePrefacturation& centre = centreDeTaille(dossiers);
    ProgrammePrefacturation prog(centre.centre());

    // The first run also creates the empty months since 1980, as it would on a real centre.
    if (std::string ecart = prog.executer(); !ecart.empty()) {
        state.SkipWithError(ecart.c_str());
        return;
    }
    const std::uint64_t octets = lirePlancher(centre.retenus());
    const double plancher = tempsPlancher(centre.retenus());

    Horloge::duration total{};
    for (auto _ : state) {
        auto debut = Horloge::now();
        std::string ecart = prog.executer();
        total += Horloge::now() - debut;
        if (!ecart.empty()) {
            state.SkipWithError(ecart.c_str());
            return;
        }
    }
    const double passe = millisecondes(total) / double(state.iterations());
    state.counters["plancher_ms"] = plancher;
    state.counters["ratio"] = passe / plancher;
    state.counters["rss_Mo"] = double(rssCreteMo());
    state.SetItemsProcessed(state.iterations() * std::int64_t(centre.fiches()));
    state.SetBytesProcessed(state.iterations() * std::int64_t(octets));
    tableau.noter(dossiers, {centre.fiches(), octets, plancher, passe, rssCreteMo()});
}
BENCHMARK(prefacturationPhaseIHistoriques)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

} // namespace
} // namespace pyl
