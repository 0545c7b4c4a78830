// What the benchmarks of the monthly cycle share: the synthetic centre (its dossiers, months and
// destination rows, written by a child process), the program at its main window with nobody at
// the screen, the floor readers, the interleaved floor/run passes with their best and median, a
// copy of the centre's drive to put back after a run that changes it, and the printed tables.
#pragma once

#include "centre/centre_builder.h"
#include "centre/centre_teletrans.h"
#include "platform/files/clock.h"
#include "platform/print/recording_printer.h"
#include "platform/ui/headless_ui.h"
#include "shell/programme.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pyl::bench {

namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;

inline constexpr int kAnnee = 2024;
inline constexpr int kMoisAFacturer = 12;
inline constexpr int kPassages = 5;
inline const std::string kCheminDonnees = "D:\\VBWPKQBT";
inline const std::string kCycle = "502";
inline const std::string kCodeAcces = "123"; // the installation's, hashed in pyl.ini

// Nobody at the screen: every box is kept, message boxes get their default answer, and so do
// input boxes except the first-lot prompt, whose default 0 is no lot (it is answered 1), and the
// prompts of `tapes`, answered what it holds for them. A modal form is left to `surModal`, when
// set.
class UiSansPersonne : public HeadlessUi {
  public:
    std::vector<std::string> messages;
    std::vector<std::string> saisies;
    std::map<std::string, std::string> tapes; // prompt, what is typed
    std::function<void(Form&)> surModal;

  protected:
    MsgBoxResult answerMessage(const MessageBoxRequest& r) override;
    std::optional<std::string> answerInput(const InputBoxRequest& r) override;
    void actOnModal(Form& f) override {
        if (surModal) surModal(f);
    }
};

// The destination rows: fund 991 of section 1 and of section 2, fund 992 of both sections;
// fund 993 has none (its invoices go in lot 0).
std::vector<test::DescriptionDestination> destinations();

// The centre on disk for as long as the object lives; written by a child process. With
// `prefacture`, the same child then pre-bills cycle 502, so that neither the builder's nor the
// pre-billing's memory counts in this process.
class CentrePrefacturation {
  public:
    explicit CentrePrefacturation(int dossiers, bool prefacture = false);
    ~CentrePrefacturation();

    bool ecrit() const { return ecrit_; }
    const test::Centre& centre() const { return centre_; }
    fs::path donnees() const { return centre_.racineDonnees(0); }
    fs::path lecteurD() const { return centre_.dossierLecteur('D'); }
    fs::path facture(char lettre) const {
        return donnees() / "factures" / ("FAC" + kCycle + "-" + lettre + ".CMP");
    }

  private:
    fs::path racine_;
    test::Centre centre_;
    bool ecrit_ = false;
};

// The synthesis's numbers: billable, billed and non-billed days, invoices.
struct Synthese {
    long facturables = 0, facturees = 0, nonFacturees = 0, factures = 0;
};

// The program at the centre's main window, loaded, cycle 502 answered in the parameters.
struct ProgrammeCentre {
    UiSansPersonne ui;
    RecordingPrinters imprimantes;
    HorlogeFixe horloge{{{2025, 1, 15}, 10, 0, 0}};
    std::unique_ptr<Programme> p;

    explicit ProgrammeCentre(const test::Centre& centre);
    ~ProgrammeCentre();

    // The pre-billing from the validate button; an empty text when it reached a complete
    // synthesis with only first-lot prompts on the way, else what went wrong.
    std::string prefacturer(Synthese& synthese);

    static std::string derniere(const std::vector<std::string>& boites);
};

// What a floor read: files and bytes.
struct Lu {
    std::size_t fichiers = 0;
    std::uint64_t octets = 0;
};
// Every file of a folder tree read once, whole.
Lu lireArborescence(const fs::path& racine);
// These files read once, whole; one that does not exist is passed over.
Lu lireFichiers(const std::vector<fs::path>& fichiers);

// The files of a folder tree as they stand, copied beside it (under the suffix `nom`, one per
// state kept of the same tree), to put back after a run that changes them: what the run added
// goes, what it changed comes back with its old date.
class Instantane {
  public:
    explicit Instantane(fs::path racine, const std::string& nom = "instantane");
    ~Instantane();
    void restaurer() const;

  private:
    struct Etat {
        std::uintmax_t taille = 0;
        fs::file_time_type date;
    };
    fs::path racine_, copie_;
    std::map<fs::path, Etat> fichiers_; // relative to the root; folders with an empty state
};

double millisecondes(Horloge::duration d);
double mediane(std::vector<double> v);
double cpuMs();
// The process's peak resident memory since it started (getrusage), in MB.
double rssCreteMo();
// The peak since the last call of oublierCrete (VmHWM), in MB.
void oublierCrete();
double creteDepuisMo();

struct LigneTableau {
    long factures = 0;
    long jours = 0; // printed only by a table that has the column
    std::size_t fichiers = 0;
    std::uint64_t octets = 0;
    double plancherMs = 0, murMs = 0, cpuMs = 0, rssMo = 0; // best passes; CPU of the best run
    double ratioMedian = 0;
};

// Passes interleaved on a possibly shared machine: `preparer` (not timed), then the floor, then
// the run, each side keeping its best pass and its median. The run returns an empty text when it
// completed, else what went wrong, which fails the benchmark. Fills the times of `ligne`.
bool mesurer(benchmark::State& state, LigneTableau& ligne, const std::function<void()>& plancher,
             const std::function<std::string()>& executer,
             const std::function<void()>& preparer = {});

// The benchmark's counters from its line.
void compteurs(benchmark::State& state, const LigneTableau& ligne, int dossiers);

// One line per centre size, printed once every benchmark has run.
class Tableau {
  public:
    // `legende` gets the smallest size printed.
    Tableau(std::string titre, bool colonneJours, std::function<std::string(int)> legende);
    ~Tableau();
    void noter(int dossiers, const LigneTableau& ligne) { lignes_[dossiers] = ligne; }

  private:
    std::string titre_;
    bool colonneJours_;
    std::function<std::string(int)> legende_;
    std::map<int, LigneTableau> lignes_;
};

} // namespace pyl::bench
