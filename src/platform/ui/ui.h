// The Ui service: everything a person answers or sees happen goes through it. Message boxes
// (buttons, icon, title, the button pressed with the old numeric values), input boxes (Cancel
// gives empty text), the forms' life (load, show, modal show, hide, unload, with their
// handlers), letting pending events run, the hourglass, the beep, the timers and the end of the
// program. The state of the forms is kept here; an implementation (Qt, headless, scripted)
// supplies the boxes, the modal wait and the event pump.
//
// Ending the program runs the hook avantFin (the program closes its files there), then throws
// ProgrammeTermine, which unwinds to the top. It is on purpose not a std::exception, so that no
// error handler of a procedure catches it by mistake: only the top (main, a test) catches it.
//
// Busy: while an OperationEnCours lives, the Ui is busy; the dispatch of events.h refuses the
// clicks on controls marked refusedWhileBusy, so pending events run by a long operation never
// start a second one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/screen.h"

namespace pyl {

class Form;
class Timer;

enum class MsgBoxButtons : int {
    OKOnly = 0,
    OKCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
};

enum class MsgBoxIcon : int {
    None = 0,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};

enum class MsgBoxResult : int {
    OK = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
};

struct MsgBoxOptions {
    MsgBoxButtons buttons = MsgBoxButtons::OKOnly;
    MsgBoxIcon icon = MsgBoxIcon::None;
    std::optional<std::string> title; // none: the program's own title
    int defaultButton = 1;            // 1 to 3, the button Enter presses
};

struct MessageBoxRequest {
    std::string text;
    MsgBoxOptions options;
};

struct InputBoxOptions {
    std::optional<std::string> title;
    std::string defaultText;
    std::optional<double> left, top; // twips on the screen; none: centred
};

struct InputBoxRequest {
    std::string prompt;
    InputBoxOptions options;
};

// The buttons a box offers, in order, and the one Enter presses.
std::vector<MsgBoxResult> offeredButtons(MsgBoxButtons buttons);
MsgBoxResult defaultAnswer(const MsgBoxOptions& options);
std::string_view resultName(MsgBoxResult result);
std::string_view buttonsName(MsgBoxButtons buttons);
std::string_view iconName(MsgBoxIcon icon);

class ProgrammeTermine {
  public:
    const char* what() const noexcept { return "fin du programme"; }
};

class Ui {
  public:
    Ui();
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;
    virtual ~Ui();

    MsgBoxResult msgBox(std::string_view text, const MsgBoxOptions& options = {});
    std::string inputBox(std::string_view prompt, const InputBoxOptions& options = {});

    // Runs the load handler once; false when the form unloaded itself there (refused).
    bool load(Form& form);
    // Loads when needed, then shows; false when the load refused.
    bool show(Form& form);
    // Shows and returns once the form is hidden or unloaded; false when the load refused.
    bool showModal(Form& form);
    void hide(Form& form);
    // Runs the query-unload and unload handlers; false when one of them cancelled.
    bool unload(Form& form, UnloadMode mode = UnloadMode::FormCode);

    // Lets pending events run (the renderer first brings its widgets in step).
    void doEvents();
    void setHourglass(bool on);
    bool hourglass() const { return hourglass_; }
    void beep();

    // Runs avantFin, then throws ProgrammeTermine.
    [[noreturn]] void endProgram();
    std::function<void()> avantFin;

    bool busy() const { return busy_ > 0; }

    const Screen& screen() const { return screen_; }
    void setScreen(const Screen& screen) { screen_ = screen; }

    // Loaded forms in load order, the modal ones innermost last.
    const std::vector<Form*>& loadedForms() const { return loaded_; }
    const std::vector<Form*>& modalForms() const { return modals_; }
    // The user can act on a form that is shown, when no modal form stands above it.
    bool acceptsInput(const Form& form) const;
    // The timers that run now: enabled, interval above 0, on a loaded form.
    std::vector<Timer*> runningTimers() const;

    // Called after every handler that the dispatch ran: a renderer syncs its widgets here.
    virtual void afterHandler() {}

  protected:
    virtual MsgBoxResult presentMessage(const MessageBoxRequest& request) = 0;
    // The text typed, or none for Cancel.
    virtual std::optional<std::string> presentInput(const InputBoxRequest& request) = 0;
    // Returns once the form is no longer shown (hidden or unloaded).
    virtual void runModal(Form& form) = 0;
    virtual void pumpEvents() = 0;

    virtual void formShown(Form&) {}
    virtual void formHidden(Form&) {}
    virtual void formUnloaded(Form&) {}
    virtual void beeped() {}
    virtual void hourglassChanged(bool) {}
    virtual void programEnding() {}

  private:
    friend class Form;
    friend class OperationEnCours;
    void oublier(Form& form);

    int busy_ = 0;
    bool hourglass_ = false;
    Screen screen_;
    std::vector<Form*> loaded_;
    std::vector<Form*> modals_;
    // Every form this Ui has loaded and that still exists, loaded now or not: a form keeps its
    // Ui after an unload and must forget it when the Ui goes first.
    std::vector<Form*> known_;
};

// The Ui is busy for the guard's life (guards nest).
class OperationEnCours {
  public:
    explicit OperationEnCours(Ui& ui) : ui_(ui) { ++ui_.busy_; }
    ~OperationEnCours() { --ui_.busy_; }
    OperationEnCours(const OperationEnCours&) = delete;
    OperationEnCours& operator=(const OperationEnCours&) = delete;

  private:
    Ui& ui_;
};

} // namespace pyl
