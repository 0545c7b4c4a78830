// A Ui without widgets, for the scripted Ui of the tests and for a scenario runner: the forms'
// states as the Ui keeps them, events posted to run at the next pump (doEvents or a modal
// wait), a simulated clock for the timers, and a transcript of what a person would have seen
// (messages and their answers, input boxes, modal forms, beeps, the end of the program).
// A derived class answers the boxes and acts on modal forms. A modal form that stays shown
// once its action is done and no posted event is left is a fault: by default a logic_error.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace pyl {

class HeadlessUi : public Ui {
  public:
    HeadlessUi();
    ~HeadlessUi() override;

    // Runs at the next pump, after the events posted before it.
    void post(std::function<void()> event);
    // Runs the events waiting now (those they post wait for the next pump); false when none.
    bool runPostedEvents();

    // Moves the simulated clock on and runs, in time order, every timer tick that falls due.
    void advanceTime(long long milliseconds);
    long long now() const { return now_; }

    // One line per thing seen, Windows-1252; CR and LF written as \r and \n.
    const std::vector<std::string>& transcript() const { return transcript_; }
    std::string transcriptUtf8() const;

  protected:
    MsgBoxResult presentMessage(const MessageBoxRequest& request) final;
    std::optional<std::string> presentInput(const InputBoxRequest& request) final;
    void runModal(Form& form) override;
    void pumpEvents() override;
    void beeped() override;
    void programEnding() override;

    virtual MsgBoxResult answerMessage(const MessageBoxRequest& request) = 0;
    virtual std::optional<std::string> answerInput(const InputBoxRequest& request) = 0;
    // What is done once the form is shown modally (before posted events run).
    virtual void actOnModal(Form&) {}
    // The form stays shown with nothing left to do. The form is hidden afterwards.
    virtual void modalStuck(Form& form);

    void record(std::string line);
    // Drops the lines from that index on: what a scenario's starting point went through.
    void forgetTranscriptFrom(std::size_t line);
    // A text quoted for the transcript, CR and LF made visible.
    static std::string quoted(std::string_view text);

  private:
    struct Armement {
        std::uint64_t stamp;
        long long due;
    };
    std::vector<std::function<void()>> posted_;
    std::vector<std::string> transcript_;
    long long now_ = 0;
    std::map<Timer*, Armement> armed_;
};

} // namespace pyl
