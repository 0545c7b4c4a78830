/*
 * Builds a synthetic centre on disk, drives the real program on it with nobody at the screen, and
 * times its runs against plain reads of files. What a dossier holds follows from its number by
 * remainders, so a given size gives the same data each time. CentrePrefacturation forks a child
 * that writes the centre and may pre-bill it through ProgrammeCentre; the parent learns only its
 * exit status. Instantane puts the files back between passes. mesurer fills the times of a
 * LigneTableau, its caller adds the peak memory, and Tableau prints the lines when destroyed.
 * Failures travel as texts, empty meaning success.
 */
#include "bench_common.h"

#include "billing/pre_billing_run.h"
#include "centre/centre_main_window.h"
#include "centre/centre_patients.h"
#include "platform/files/installation_settings.h"
#include "platform/files/open_file.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pyl::bench {

namespace {

// Shared by answerInput, which answers this prompt, and prefacturer, which accepts no other
// question. It is converted to Windows-1252 like the prompts it is searched in: with the é left in
// UTF-8 it would never be found.
const std::string kPremierLot = "Premier numéro de lot = "_w;

// Who a dossier is. Every tenth left the centre at the end of June: its slots stop there, all
// billed. Odd dossiers attend in December (the month to bill), the others are on leave then, so
// that a cycle stays under its 9,999 invoices. One in seven has its coverage end in November:
// its December days are listed as not billed.
bool estSorti(int n) {
    // Multiples of ten are even, so presentEnDecembre already excludes them from the month to
    // bill.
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
// These numbers leave remainder 1 by 4 as well, so the first slot falls on Tuesday and Wednesday
// and the second on Wednesday and Thursday: the two sections share a day.
bool deuxSections(int n) {
    return n % 12 == 1;
}
int sectionPrincipale(int n) {
    // Halving first spreads the odd dossiers, the ones present in December, over both sections: 1,
    // 3, 5, 7 give 1, 2, 1, 2. The parity of n alone would put them all in the same one.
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
    // At most Thursday, so that the following day is still a weekday. The slot number shifts the
    // pair by one day for the same dossier.
    const unsigned premier = 1 + unsigned(n + fiche) % 4; // Monday to Thursday
    std::string jours(dernier, ' ');
    for (unsigned j = 1; j <= dernier; ++j) {
        weekday jour{sys_days{ym / day{j}}};
        if (jour == Saturday || jour == Sunday) {
            jours[j - 1] = '.';
            continue;
        }
        const unsigned k = jour.c_encoding();
        // The slot of an absent dossier is still written for December, with its weekends marked
        // and its weekdays blank.
        if (aFacturer && !presentEnDecembre(n)) continue;
        // Dossier 7, slot 0, in December 2024: 7 % 4 = 3 gives premier = 4, so Thursdays and
        // Fridays. Of its eight days only the 20th has (20 + 7) % 9 == 0 and gets 'X'; the seven
        // others get 'P'. In an earlier month all would be 'F'.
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
    // The same digit ends the fund number and fills TPA1, so the two stay consistent: dossier 3
    // has regime 2 and fund 992.
    const std::string tiers = std::to_string(regime(n));
    // Everything but the period is the same on each coverage row of a dossier, so two rows differ
    // only by DAT4 and DAT5.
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
    // The two periods meet without a gap, 30 June then 1 July. The November end applies to the
    // last row in either case: dossier 7 has two rows and the second ends on 30/11/2024, dossier
    // 21 has a single row ending that day.
    if (deuxCouvertures(n)) {
        d.prisesEnCharge.push_back(ligne("01012024", "30062024"));
        d.prisesEnCharge.push_back(ligne("01072024", fin));
    } else {
        d.prisesEnCharge.push_back(ligne("01012024", fin));
    }
    return d;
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
            // 3 - s is the other section, since s is 1 or 2. The slot number 1 passed to
            // joursFiche gives it different days.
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
    // Dossiers 7, 107, 207 and so on. Number 7 gives "00007", the date, "2", "911", "501"; number
    // 107 leaves the two middle columns empty but keeps their tabs, so each row has five columns.
    // The rows that name a tiers-payant say 2 where regime gives 1, as n % 5 is 2 for all of them.
    for (int n = 7; n <= dossiers; n += 100)
        refactur += zeros(n, 5) + "\t15092024\t" + (n % 500 == 7 ? "2\t911" : "\t") + "\t501\r\n";
    ecrire(d / "refactur.CMP", refactur);
}

} // namespace

MsgBoxResult UiSansPersonne::answerMessage(const MessageBoxRequest& r) {
    // Kept even though it is answered, because the callers detect an unexpected box by finding
    // this list non-empty.
    messages.push_back(r.text);
    return defaultAnswer(r.options);
}

std::optional<std::string> UiSansPersonne::answerInput(const InputBoxRequest& r) {
    saisies.push_back(r.prompt);
    // The prompt must equal the key exactly here, and a typed answer wins over the first-lot rule
    // below, which only looks for its text inside the prompt. A first-lot prompt whose default is
    // already another number keeps that number.
    if (auto it = tapes.find(r.prompt); it != tapes.end()) return it->second;
    if (r.prompt.find(kPremierLot) != std::string::npos && r.options.defaultText == "0")
        return std::string("1");
    return r.options.defaultText;
}

std::vector<test::DescriptionDestination> destinations() {
    auto ligne = [](std::string sections, std::string regimes, std::string caisse) {
        return test::DescriptionDestination{.emetteur = "750000001",
                                            .etablissement = "CMP",
                                            .sections = std::move(sections),
                                            .regimes = std::move(regimes),
                                            .nature = "1",
                                            .caisses = caisse,
                                            .caisseDestination = caisse,
                                            .origine = "ETS001",
                                            .categorie = "189",
                                            .statut = "01",
                                            .tarif = "03",
                                            .nom = "CMPP de synthèse"_w,
                                            .prefixe = "01" + caisse,
                                            .dossierTransmission = "TELETRANS",
                                            .typeDestination = "1"};
    };
    // The first row is also the one ecrireCentre gives the main window, and the number of rows is
    // the most first-lot prompts prefacturer accepts.
    return {ligne("1", "1", "991"), ligne("2", "1", "991"), ligne("1,2", "2", "992")};
}

CentrePrefacturation::CentrePrefacturation(int dossiers, bool prefacture)
    : racine_(fs::temp_directory_path() /
              ("pyl-bench-prefac-" + std::to_string(::getpid()) + "-" + std::to_string(dossiers))),
      centre_(racine_) {
    // The process number and the size make the folder name, so centres of several sizes can
    // coexist in one run. Anything already under that name is removed first.
    fs::remove_all(racine_);
    // Done before the fork so that the parent's centre_ is described like the child's: what the
    // child changes in memory is lost to the parent, and only the files it writes remain.
    centre_.cible(test::kCentreNord);
    centre_.installation({.utilisateur = "DEMO", .motDePasse = "DEMO", .codeAcces = kCodeAcces});
    // Output still in the buffers would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        int code = 0;
        try {
            centre_.ecrire();
            ecrireCentre(centre_, dossiers);
            if (prefacture) {
                ProgrammeCentre prog(centre_);
                Synthese synthese;
                if (std::string ecart = prog.prefacturer(synthese); !ecart.empty()) {
                    std::fprintf(stderr, "pré-facturation de %d dossiers : %s\n", dossiers,
                                 ecart.c_str());
                    code = 1;
                }
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "centre de %d dossiers : %s\n", dossiers,
                         versUtf8(e.what()).c_str());
            code = 1;
        }
        // _exit runs no destructors of static or enclosing objects. A normal exit could print the
        // tables a second time from the child's copy. It does not flush the buffers either, hence
        // the explicit flush for the error messages.
        std::fflush(nullptr);
        ::_exit(code);
    }
    int etat = 0;
    // False when the fork fails, when the child is killed by a signal, or when it exits with a
    // non-zero code. Callers must check ecrit() before using the files.
    ecrit_ = enfant > 0 && ::waitpid(enfant, &etat, 0) == enfant && WIFEXITED(etat) &&
             WEXITSTATUS(etat) == 0;
}

CentrePrefacturation::~CentrePrefacturation() {
    fs::remove_all(racine_);
}

ProgrammeCentre::ProgrammeCentre(const test::Centre& centre) {
    imprimantes.add("Imprimante du poste");
    // The clock is lent by address and taken back in the destructor, so one ProgrammeCentre must
    // be destroyed before the next is made. It is set before the program is built.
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
    p->NumeroCycle = kCycle;
    p->etapesMenu.Cal1 = Cal1;
    // No dialog runs to fill the answers, so they are written directly. Dates are day, month,
    // year: 15012025 is the day of the fixed clock and 31122024 the last day of the month to bill.
    auto& r = p->ReponsesParametres;
    r[5][2] = kCycle;
    r[6][2] = "15012025";
    r[11][2] = "31122024";
    r[19][2] = "V";
}

ProgrammeCentre::~ProgrammeCentre() {
    // The program goes first, while its files and the clock are still there; left to the members'
    // own destruction, it would end after both.
    p.reset();
    fermerTousLesFichiers();
    utiliseHorloge(nullptr);
}

std::string ProgrammeCentre::prefacturer(Synthese& synthese) {
    ui.messages.clear();
    ui.saisies.clear();
    // Also clears the 11 left by an earlier run, which would otherwise pass the final check.
    p->EtatEcran = 1;
    try {
        Cal1(*p);
    } catch (const ProgrammeTermine&) {
        return "fin du programme après : " + derniere(ui.messages);
    }
    if (!ui.messages.empty()) return "boîte inattendue : "_w + derniere(ui.messages);
    for (const std::string& s : ui.saisies)
        if (s.find(kPremierLot) == std::string::npos) return "question inattendue : " + versUtf8(s);
    if (ui.saisies.empty()) return "aucun premier numéro de lot demandé";
    // At most one first lot per destination row, so three here.
    if (ui.saisies.size() > destinations().size())
        return std::to_string(ui.saisies.size()) + " premiers lots demandés";
    const Grid& g = p->form1.Grid2.grid();
    const std::string texte = g.rows() > 1 ? versUtf8(g.textMatrix(1, 0)) : "";
    std::smatch m;
    // The whole text must match, blanks and line ends included, and it is compared in UTF-8 like
    // this literal. It is static so that the expression is compiled once.
    static const std::regex nombres(
        R"( \[ (\d+) Journées facturables  \] \r\n \[ (\d+) Journées facturées \] \r\n)"
        R"( \[ (\d+) Journées non facturées \] \r\n \[ (\d+) factures  \] )");
    if (p->EtatEcran != 11 || !std::regex_match(texte, m, nombres))
        return "la synthèse n'est pas venue : " + texte;
    synthese = {std::stol(m[1]), std::stol(m[2]), std::stol(m[3]), std::stol(m[4])};
    // For example 120 billable days need 100 billed and 20 not billed; 19 would fail. The numbers
    // have already been handed to the caller by then.
    if (synthese.facturables != synthese.facturees + synthese.nonFacturees)
        return "les journées ne s'additionnent pas : " + texte;
    return {};
}

std::string ProgrammeCentre::derniere(const std::vector<std::string>& boites) {
    return boites.empty() ? std::string("(aucune)") : versUtf8(boites.back());
}

namespace {

void lireUn(const fs::path& chemin, Lu& lu) {
    std::ifstream f(chemin, std::ios::binary);
    std::string contenu((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Without a visible use of the contents, the optimiser could drop work that the floor is meant
    // to time.
    benchmark::DoNotOptimize(contenu.data());
    ++lu.fichiers;
    lu.octets += contenu.size();
}

} // namespace

Lu lireArborescence(const fs::path& racine) {
    Lu lu;
    for (const auto& e : fs::recursive_directory_iterator(racine))
        if (e.is_regular_file()) lireUn(e.path(), lu);
    return lu;
}

Lu lireFichiers(const std::vector<fs::path>& fichiers) {
    Lu lu;
    // A file listed twice is read and counted twice, so callers pass distinct paths.
    for (const fs::path& f : fichiers)
        if (fs::is_regular_file(f)) lireUn(f, lu);
    return lu;
}

Instantane::Instantane(fs::path racine, const std::string& nom)
    : racine_(std::move(racine)), copie_(racine_.string() + "." + nom) {
    // A copy left under the same name is replaced; two snapshots of one tree alive together
    // therefore need different names.
    fs::remove_all(copie_);
    fs::copy(racine_, copie_, fs::copy_options::recursive);
    // Sizes and dates are taken from the original, as fs::copy does not carry the dates over.
    // Relative paths serve as keys for both the tree and its copy.
    for (const auto& e : fs::recursive_directory_iterator(racine_)) {
        const fs::path relatif = e.path().lexically_relative(racine_);
        fichiers_[relatif] =
            e.is_regular_file() ? Etat{e.file_size(), e.last_write_time()} : Etat{};
    }
}

Instantane::~Instantane() {
    fs::remove_all(copie_);
}

void Instantane::restaurer() const {
    std::vector<fs::path> ajoutes;
    // Starts as everything known and loses each entry found in place, so what remains is missing.
    // Changed files are put back in it, to be copied like the missing ones. If a run alters a,
    // deletes b and adds c, absents ends as a and b, and ajoutes as c.
    std::map<fs::path, Etat> absents = fichiers_;
    for (const auto& e : fs::recursive_directory_iterator(racine_)) {
        const fs::path relatif = e.path().lexically_relative(racine_);
        const auto it = fichiers_.find(relatif);
        if (it == fichiers_.end()) {
            // Only noted here: removing entries during the walk would disturb the iterator.
            ajoutes.push_back(e.path());
            continue;
        }
        absents.erase(relatif);
        // A folder only has to exist; its date is not compared.
        if (!e.is_regular_file()) continue;
        // Contents are not compared: a file with the same size and date counts as unchanged, which
        // spares copying the whole drive before each pass.
        if (e.file_size() == it->second.taille && e.last_write_time() == it->second.date) continue;
        absents.emplace(relatif, it->second);
    }
    // Deepest first, so that a folder goes after what it held.
    std::sort(ajoutes.rbegin(), ajoutes.rend());
    for (const fs::path& a : ajoutes) fs::remove_all(a);
    for (const auto& [relatif, etat] : absents) {
        const fs::path cible = racine_ / relatif;
        if (fs::is_directory(copie_ / relatif)) {
            fs::create_directories(cible);
            continue;
        }
        fs::create_directories(cible.parent_path());
        fs::copy_file(copie_ / relatif, cible, fs::copy_options::overwrite_existing);
        // Must follow the copy, which sets a new date. Without it the next call would see the file
        // as changed and copy it again.
        fs::last_write_time(cible, etat.date);
    }
}

double millisecondes(Horloge::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes a copy, so sorting leaves the caller's passes in order. Needs at least one value: {5, 1,
// 3} gives 3, and {4, 1, 2, 3} gives 2.5.
double mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double cpuMs() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    // User and system time of the whole process, all threads included, so only the difference
    // between two calls measures a run.
    return ms(r.ru_utime) + ms(r.ru_stime);
}

double rssCreteMo() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return double(r.ru_maxrss) / 1024; // kilobytes on Linux
}

void oublierCrete() {
    // What the earlier benchmarks freed goes back to the system first, or it would stay the peak.
    ::malloc_trim(0);
    // Writing 5 resets the kernel's peak to the memory resident now. The temporary stream is
    // flushed and closed at the end of the statement, so the reset is done on return.
    std::ofstream("/proc/self/clear_refs") << "5";
}

double creteDepuisMo() {
    std::ifstream statut("/proc/self/status");
    // A line "VmHWM: 204800 kB" gives 200: stod skips the blanks after the label and stops at the
    // unit. The result is 0 when the line is absent.
    for (std::string ligne; std::getline(statut, ligne);)
        if (ligne.rfind("VmHWM:", 0) == 0) return std::stod(ligne.substr(6)) / 1024; // kB
    return 0;
}

bool mesurer(benchmark::State& state, LigneTableau& ligne, const std::function<void()>& plancher,
             const std::function<std::string()>& executer, const std::function<void()>& preparer) {
    std::vector<double> planchers, murs, cpus;
    for (auto _ : state) {
        if (preparer) {
            state.PauseTiming();
            preparer();
            state.ResumeTiming();
        }
        // The floor runs just before the run in every pass, so both meet similar machine load. The
        // benchmark library's own timer covers the two together; the table's figures come from the
        // separate clocks here.
        auto debut = Horloge::now();
        plancher();
        planchers.push_back(millisecondes(Horloge::now() - debut));
        const double cpuDebut = cpuMs();
        debut = Horloge::now();
        std::string ecart = executer();
        murs.push_back(millisecondes(Horloge::now() - debut));
        cpus.push_back(cpuMs() - cpuDebut);
        // The first failing pass ends the benchmark, and the times of `ligne` are left as they
        // were.
        if (!ecart.empty()) {
            state.SkipWithError(ecart.c_str());
            return false;
        }
    }
    // The index is kept so that the CPU time comes from the same pass as the best wall time. With
    // walls 12, 10, 11 and CPU 9, 8.5, 8, the line gets 10 and 8.5, not 8. At least one pass must
    // have run.
    const auto meilleur = std::size_t(std::min_element(murs.begin(), murs.end()) - murs.begin());
    ligne.plancherMs = *std::min_element(planchers.begin(), planchers.end());
    ligne.murMs = murs[meilleur];
    ligne.cpuMs = cpus[meilleur];
    ligne.ratioMedian = mediane(murs) / mediane(planchers);
    return true;
}

void compteurs(benchmark::State& state, const LigneTableau& ligne, int dossiers) {
    // Copies what `ligne` holds at this moment, so the caller must have set rssMo first; mesurer
    // fills only the times and the median ratio.
    state.counters["plancher_ms"] = ligne.plancherMs;
    state.counters["cpu_ms"] = ligne.cpuMs;
    state.counters["ratio"] = ligne.murMs / ligne.plancherMs;
    state.counters["crete_Mo"] = ligne.rssMo;
    state.SetItemsProcessed(state.iterations() * dossiers);
}

Tableau::Tableau(std::string titre, bool colonneJours, std::function<std::string(int)> legende)
    : titre_(std::move(titre)), colonneJours_(colonneJours), legende_(std::move(legende)) {}

Tableau::~Tableau() {
    // A table whose benchmarks were filtered out or failed prints nothing, not even its title.
    if (lignes_.empty()) return;
    std::printf("\n%s\n", titre_.c_str());
    std::printf("%8s %8s ", "dossiers", "factures");
    if (colonneJours_) std::printf("%8s ", "jours");
    std::printf("%8s %7s %8s %9s %9s %9s %6s %6s %9s %8s\n", "fichiers", "Mo lus", "plancher",
                "mur ms", "CPU ms", "µs/doss.", "ratio", "méd.", "croiss.", "crête");
    // The map is ordered by size, so this is the smallest centre whatever order the lines were
    // noted in.
    const auto& [premier, base] = *lignes_.begin();
    // Microseconds per dossier, the base of the growth column: 1,000 dossiers in 50 ms make 50
    // each, 4,000 in 240 ms make 60, so the second line shows 1.20. A value near 1 means time
    // proportional to size.
    const double parDossierBase = base.murMs * 1e3 / premier;
    for (const auto& [dossiers, l] : lignes_) {
        const double parDossier = l.murMs * 1e3 / dossiers;
        std::printf("%8d %8ld ", dossiers, l.factures);
        if (colonneJours_) std::printf("%8ld ", l.jours);
        std::printf("%8zu %7.1f %8.1f %9.1f %9.1f %9.1f %6.2f %6.2f %9.2f %5.0f Mo\n", l.fichiers,
                    double(l.octets) / (1 << 20), l.plancherMs, l.murMs, l.cpuMs, parDossier,
                    l.murMs / l.plancherMs, l.ratioMedian, parDossier / parDossierBase, l.rssMo);
    }
    // The legend function is called only here, so whatever it captures must still be alive when
    // the table is destroyed.
    std::printf("%s", legende_(premier).c_str());
}

} // namespace pyl::bench
