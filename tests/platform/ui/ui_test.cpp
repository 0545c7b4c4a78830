/*
 * Checks the life of a form under its Ui: load, show, modal wait, hide, unload and the end of the
 * program. An unload first asks onQueryUnload, which may cancel it, and only then runs onUnload.
 * Hiding leaves a form loaded, unloading does not, and either one ends a modal show. The rest pins
 * down box answers, enum values kept from the old platform and screen scaling.
 */
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "support/scripted_ui.h"

using namespace pyl;

namespace {

// Offers both ways out of a modal show: Command1 hides the form, Command2 unloads it.
struct Dialogue : Form {
    Dialogue() : Form("Form95") {
        Command1.onClick = [this] { ui()->hide(*this); };
        Command2.onClick = [this] { ui()->unload(*this); };
    }
    CommandButton Command1{*this, "Command1"};
    CommandButton Command2{*this, "Command2"};
};

} // namespace

TEST(Ui, modalShowReturnsOnceTheFormIsHiddenOrUnloaded) {
    for (bool parDechargement : {false, true}) {
        test::ScriptedUi ui;
        Dialogue d;
        std::vector<std::string> ordre;
        ui.modal<Dialogue>("Form95", [&](Dialogue& f) {
            ordre.push_back("action");
            cliquer(parDechargement ? f.Command2 : f.Command1);
        });
        // Returns only after the scripted action has closed the form, which is why "retour" is
        // recorded second.
        EXPECT_TRUE(ui.showModal(d));
        ordre.push_back("retour");
        EXPECT_EQ(ordre, (std::vector<std::string>{"action", "retour"}));
        EXPECT_FALSE(d.visible());
        EXPECT_FALSE(d.modal());
        EXPECT_EQ(d.loaded(), !parDechargement);
    }
}

TEST(Ui, aLoadThatUnloadsItsFormRefusesTheShow) {
    test::ScriptedUi ui;
    Dialogue d;
    d.onLoad = [&] {
        ui.msgBox("Refaire Lots et fichiers dranx-b2");
        // Unloads the form while it is still loading. The script holds a message but no modal
        // step, so trying to show the form after that would fail the test.
        ui.unload(d);
    };
    ui.message("Refaire Lots et fichiers dranx-b2");
    EXPECT_FALSE(ui.showModal(d)) << "no modal step is asked for";
    EXPECT_FALSE(d.loaded());
    EXPECT_FALSE(d.visible());
}

TEST(Ui, queryUnloadCanKeepTheFormLoaded) {
    test::ScriptedUi ui;
    Dialogue d;
    std::vector<std::string> vu;
    d.onQueryUnload = [&](bool& annuler, UnloadMode mode) {
        vu.push_back(mode == UnloadMode::FormCode ? "code" : "menu");
        // True on the first call only, when vu holds one entry. The first unload therefore stops
        // before onUnload, and the second goes through.
        annuler = vu.size() == 1;
    };
    d.onUnload = [&](bool&) { vu.push_back("unload"); };
    ui.show(d);
    // No mode is given, so the handler sees FormCode and records "code".
    EXPECT_FALSE(ui.unload(d));
    EXPECT_TRUE(d.visible());
    EXPECT_TRUE(ui.unload(d, UnloadMode::FormControlMenu));
    EXPECT_EQ(vu, (std::vector<std::string>{"code", "menu", "unload"}));
}

// A form that outlives its Ui (a member declared before the Ui) must not reach it when it goes.
TEST(Ui, aFormUnloadedBeforeItsUiGoesForgetsTheUi) {
    Dialogue d;
    {
        // The inner block ends the Ui's life before the form's.
        test::ScriptedUi ui;
        ui.show(d);
        ui.unload(d);
        EXPECT_EQ(d.ui(), &ui) << "an unloaded form keeps its Ui";
    }
    EXPECT_EQ(d.ui(), nullptr);
}

TEST(Ui, endOfTheProgramRunsTheHookAndUnwindsPastErrorHandlers) {
    test::ScriptedUi ui;
    bool fichiersFermes = false;
    ui.avantFin = [&] { fichiersFermes = true; };
    auto procedureAvecGestionnaire = [&] {
        try {
            ui.endProgram();
        } catch (const std::exception&) {
            ADD_FAILURE() << "an error handler caught the end of the program";
        }
    };
    EXPECT_THROW(procedureAvecGestionnaire(), ProgrammeTermine);
    EXPECT_TRUE(fichiersFermes);
    EXPECT_EQ(ui.transcript().back(), "Fin du programme");
}

TEST(Ui, inputBoxCancelGivesEmptyText) {
    test::ScriptedUi ui;
    ui.saisie("Quel cycle ").defaut("505").annule();
    ui.saisie("Quel cycle ").tape("600");
    // Cancelling gives an empty text, not the default that was offered.
    EXPECT_EQ(ui.inputBox("Quel cycle ", {.defaultText = "505"}), "");
    EXPECT_EQ(ui.inputBox("Quel cycle ", {.defaultText = "505"}), "600");
}

TEST(Ui, messageBoxButtonsKeepTheOldNumbers) {
    EXPECT_EQ(int(MsgBoxResult::OK), 1);
    EXPECT_EQ(int(MsgBoxResult::Yes), 6);
    EXPECT_EQ(int(MsgBoxResult::No), 7);
    EXPECT_EQ(int(MsgBoxButtons::YesNo), 4);
    EXPECT_EQ(int(MsgBoxIcon::Exclamation), 48);
    // Button 2 of a Yes/No box is No.
    EXPECT_EQ(defaultAnswer({.buttons = MsgBoxButtons::YesNo, .defaultButton = 2}),
              MsgBoxResult::No);
}

TEST(Screen, scaleFactorsComeFromTheScreenInTwips) {
    Screen ecran{15360, 11520, 15, 15}; // 1024 x 768
    // 15360 / 9600 and 11520 / 7200 both give 1.6: the screen is measured against 640 x 480 pixels
    // of 15 twips.
    EXPECT_DOUBLE_EQ(ecran.echelleLargeur(), 1.6);
    EXPECT_DOUBLE_EQ(ecran.echelleHauteur(), 1.6);
    EXPECT_DOUBLE_EQ(Screen{}.echelleLargeur(), 1.0);
}
