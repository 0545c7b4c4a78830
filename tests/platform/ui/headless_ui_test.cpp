/*
 * Checks the Ui that runs without a screen, where time and events move only when a test asks.
 * Calling advanceTime makes the timers of loaded forms tick at their due times, and doEvents runs
 * what was posted. Boxes take their answers from the script and leave lines in a transcript.
 */
#include "platform/ui/headless_ui.h"

#include <gtest/gtest.h>

#include "platform/ui/controls.h"
#include "support/scripted_ui.h"

using namespace pyl;

namespace {

// Timer1 is off until the form loads, and its handler turns it off again, so each enabling gives
// one tick.
struct Demarrage : Form {
    Demarrage() : Form("form0") {
        Timer1.setEnabled(false);
        Timer1.setInterval(255);
        onLoad = [this] { Timer1.setEnabled(true); };
        Timer1.onTimer = [this] {
            Timer1.setEnabled(false); // the tick runs once
            ++ticks;
        };
    }
    Timer Timer1{*this, "Timer1"};
    Timer Timer2{*this, "Timer2"};
    int ticks = 0;
};

} // namespace

TEST(HeadlessUi, timersTickWhenTheirIntervalHasPassed) {
    test::ScriptedUi ui;
    Demarrage f;
    // This second is not credited to the timer later: once the form is shown, the full 255 ms
    // still have to pass.
    ui.advanceTime(1000);
    EXPECT_EQ(f.ticks, 0) << "a form not loaded runs no timer";
    ui.show(f);
    ui.advanceTime(254);
    EXPECT_EQ(f.ticks, 0);
    ui.advanceTime(1);
    EXPECT_EQ(f.ticks, 1);
    ui.advanceTime(10000);
    EXPECT_EQ(f.ticks, 1);
    f.Timer1.setEnabled(true); // enabled again: counts from now
    ui.advanceTime(254);
    EXPECT_EQ(f.ticks, 1);
    ui.advanceTime(1);
    EXPECT_EQ(f.ticks, 2);
}

TEST(HeadlessUi, aRepeatingTimerTicksAtEachInterval) {
    test::ScriptedUi ui;
    Demarrage f;
    std::vector<long long> instants;
    f.Timer2.setInterval(100);
    f.Timer2.onTimer = [&] { instants.push_back(ui.now()); };
    ui.show(f);
    ui.advanceTime(350);
    // During a tick the clock reads the time the tick was due, not the 350 where the advance ends.
    // The last 50 ms are too short for a fourth tick.
    EXPECT_EQ(instants, (std::vector<long long>{100, 200, 300}));
    ui.unload(f);
    ui.advanceTime(1000);
    EXPECT_EQ(instants.size(), 3u);
}

TEST(HeadlessUi, postedEventsRunAtTheNextPumpInOrder) {
    test::ScriptedUi ui;
    std::vector<int> ordre;
    ui.post([&] {
        ordre.push_back(1);
        // Posted while the queue is being pumped, so it waits for the next pump, and 3 is missing
        // from the first result.
        ui.post([&] { ordre.push_back(3); });
    });
    ui.post([&] { ordre.push_back(2); });
    ui.doEvents();
    EXPECT_EQ(ordre, (std::vector<int>{1, 2}));
    ui.doEvents();
    EXPECT_EQ(ordre, (std::vector<int>{1, 2, 3}));
}

TEST(HeadlessUi, transcriptTellsWhatAPersonSaw) {
    test::ScriptedUi ui;
    ui.message("Fichier  <<x>>  vide")
        .titre("FACTURATION ")
        .boutons(MsgBoxButtons::YesNo)
        .repond(MsgBoxResult::No);
    ui.saisie("Premier cycle\r\nexemple").tape("505");
    ui.msgBox("Fichier  <<x>>  vide", {.buttons = MsgBoxButtons::YesNo,
                                       .icon = MsgBoxIcon::Information,
                                       .title = "FACTURATION "});
    ui.inputBox("Premier cycle\r\nexemple", {.defaultText = "1"});
    ui.beep();
    // Line breaks inside a text are written as escapes, which keeps one box on one transcript
    // line.
    EXPECT_EQ(
        ui.transcriptUtf8(),
        "Message \"Fichier  <<x>>  vide\" [titre \"FACTURATION \", YesNo, Information] -> No\n"
        "Saisie \"Premier cycle\\r\\nexemple\" [défaut \"1\"] -> \"505\"\n"
        "Bip\n");
}
