// The scenario runner: a headless Ui that plays a script against the program and keeps the
// transcript of what a person would have seen.
//
// - Message and input boxes are answered by the script's next step, which must be an "answer"
//   of that kind and text; anything else stops the run with an "Erreur ligne N : ..." line.
// - A modal form: the next step must be "expect-modal" of that form; the steps that follow are
//   played inside it (re-entrantly) until it is hidden or unloaded. A script that ends while a
//   modal form is shown is an error.
// - Timers run only on "start" (after the program's start) and on "wait": without a duration
//   the simulated clock moves tick by tick until no timer runs, at most kAttenteMax ms (a timer
//   that keeps running just ticks that long); "wait MS" moves it MS ms.
// - Before every step, before a box is answered, when a modal form is shown, at the end of the
//   program and at the end of the run, the drive folders are compared with their last state:
//   one transcript line per file or folder created, changed or removed.
// - "clock" fixes the program's clock (horloge()) at a date and time; from then on it moves with
//   the simulated clock of the timers, so "start" and "wait" move it on as they move the timers.
//   Without a clock step the program keeps the system clock. The runner gives the system clock
//   back when it is destroyed.
// - "questionnaire CODE" shows the parameter dialog for a job code as a tile of the main menu
//   does (through Environnement::questionnaire); the dialog is then a modal form as any other.
// - "from main-window" plays the environment's steps that start the program and log in
//   (Environnement::versFenetrePrincipale), then requires its main window shown: what those
//   steps showed and wrote is replaced by one line, "Départ : fenêtre principale au repos". A box
//   or a modal form those steps do not answer, the end of the program or no main window stops
//   the run at that line, the transcript of the login kept.
// - The end of the program (ProgrammeTermine) is written "Fin du programme"; afterwards only
//   dump steps may follow. An act the dispatch refuses (hidden, disabled, busy) is written
//   "Refus : <step>" and the run goes on.
// - An exception that escapes the program stops the run with an error line.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files/clock.h"
#include "platform/files/windows_path.h"
#include "platform/print/recording_printer.h"
#include "platform/ui/headless_ui.h"
#include "scenario/file_snapshot.h"
#include "scenario/scenario_script.h"

namespace pyl::scenario {

inline constexpr long long kAttenteMax = 5000;

struct Environnement {
    std::function<void()> demarrer;                 // starts the program ("start")
    RecordingPrinters* imprimantes = nullptr;       // "dump-printing"
    PathMap chemins;                                // "dump-file"
    std::map<char, std::filesystem::path> lecteurs; // watched for written files
    std::filesystem::path dossierProgramme;         // its own files watched, "dump-file programme"
    std::function<void(const std::string& code)> questionnaire; // "questionnaire"
    std::vector<Etape> versFenetrePrincipale;                   // "from main-window"
    std::string fenetrePrincipale;                              // shown once they are played
};

// The program's clock during a scenario: the instant set, moved on by the simulated time that
// the Ui has run since.
class HorlogeScenario final : public Horloge {
  public:
    explicit HorlogeScenario(const HeadlessUi& ui) : ui_(ui) {}
    void regle(Horodatage instant);
    Horodatage maintenant() const override;

  private:
    const HeadlessUi& ui_;
    Horodatage instant_;
    long long depuis_ = 0; // the Ui's simulated time when the instant was set
};

class ScenarioUi : public HeadlessUi {
  public:
    ScenarioUi(std::vector<Etape> etapes, Environnement environnement);
    ~ScenarioUi() override;

    // Plays the whole script; false when it stopped on an error.
    bool executer();

  protected:
    MsgBoxResult answerMessage(const MessageBoxRequest& request) override;
    std::optional<std::string> answerInput(const InputBoxRequest& request) override;
    void formShown(Form& form) override;
    void actOnModal(Form& form) override;
    void modalStuck(Form& form) override;
    void programEnding() override;

  private:
    struct Arret {}; // unwinds to executer(); not a std::exception, as ProgrammeTermine

    // Compares the drive folders first, then takes the next step (null when none is left).
    const Etape* prendre();
    [[noreturn]] void arreter(const Etape* e, const std::string& message);
    void constaterFichiers();
    void jouer(const Etape& e);
    void agir(const Etape& e);
    void attendre(const Etape& e);

    Form* chercherFenetre(std::string_view nom) const;
    Form& fenetre(const Etape& e);
    Control& controle(const Etape& e);

    void montrerFenetre(const Etape& e);
    void montrerGrille(const Etape& e);
    void montrerImpression();
    void montrerFichier(const Etape& e);
    void reglerHorloge(const Etape& e);
    void montrerQuestionnaire(const Etape& e);
    void partirDe(const Etape& e);
    // Said when the steps run out: at the script's end, or within the starting point's steps.
    std::string finDesEtapes() const;

    std::vector<Etape> etapes_;
    std::size_t suivante_ = 0;
    Environnement env_;
    Instantane instantane_;
    bool demarre_ = false;
    bool termine_ = false;
    HorlogeScenario horloge_{*this};
    bool horlogeFixee_ = false;
    // While "from" plays its steps: that step, its steps (their line the step's) and the next.
    const Etape* depart_ = nullptr;
    std::vector<Etape> etapesDepart_;
    std::size_t suivanteDepart_ = 0;
};

} // namespace pyl::scenario
