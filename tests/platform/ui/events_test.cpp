/*
 * Drives controls through simulated keys and clicks and checks which handlers run, in what order
 * and with what state. A key goes to the form when it previews keys, then to the control, and a
 * handler can change it or set it to 0 before the text box edits its text. Clicks report whether
 * they were accepted: a busy Ui, a hidden or disabled target or a modal form on top can refuse
 * them.
 */
#include "platform/ui/events.h"

#include <gtest/gtest.h>

#include "platform/ui/controls.h"
#include "platform/ui/grid_control.h"
#include "support/scripted_ui.h"

using namespace pyl;

namespace {

struct Fenetre : Form {
    Fenetre() : Form("form1") {}
    CommandButton Command4{*this, "Command4"};
    PictureBox Picture1{*this, "Picture1"};
    TextBox Text2{*this, "Text2"};
    Frame Frame8{*this, "Frame8"};
    CommandButton Command15{*this, "Command15"};
    ControlArray<OptionButton> Option1{*this, "Option1", 2};
    GridControl grille5{*this, "grille5"};
};

// The Ui is declared before the form, so the form is destroyed first, while its Ui still exists.
// The form is shown up front because a hidden one takes no clicks.
struct Fixture : ::testing::Test {
    test::ScriptedUi ui;
    Fenetre f;
    void SetUp() override { ui.show(f); }
};

} // namespace

using Evenements = Fixture;

TEST_F(Evenements, keyPressHandlerChangesOrCancelsTheKey) {
    // The key comes by reference: what the handler leaves in it is what gets typed, and 0 means
    // nothing. The test for k < 32 also catches Return and Backspace.
    f.Text2.onKeyPress = [](int& k) {
        if (k >= 'a' && k <= 'z')
            k -= 32; // typed in capitals
        else if (k == '~' || k < 32)
            k = 0; // refused
    };
    taper(f.Text2, "ab~c\r");
    EXPECT_EQ(f.Text2.text(), "ABC");
    taper(f.Text2, "\b");
    EXPECT_EQ(f.Text2.text(), "ABC") << "Backspace cancelled by the handler too";
}

TEST_F(Evenements, formWithKeyPreviewSeesTheKeyFirst) {
    std::string vu;
    f.setKeyPreview(true);
    f.onKeyPress = [&](int& k) {
        vu += char(k);
        if (k == '5') k = 0;
    };
    // The form zeroes the 5, so this handler does not run for it and vu ends in a single 5. It
    // lowers only a copy of the key, so the box still receives a capital A.
    f.Text2.onKeyPress = [&](int& k) { vu += char(std::tolower(k)); };
    taper(f.Text2, "A5");
    EXPECT_EQ(vu, "Aa5");
    EXPECT_EQ(f.Text2.text(), "A");
}

TEST_F(Evenements, textBoxEditsAsTheOldPlatform) {
    int changements = 0;
    f.Text2.onChange = [&] { ++changements; };
    f.Text2.setMaxLength(3);
    // 4 and 5 are over the limit of three characters: they are dropped and raise no change event.
    taper(f.Text2, "12345");
    EXPECT_EQ(f.Text2.text(), "123");
    f.Text2.setSelStart(0);
    f.Text2.setSelLength(3);
    taper(f.Text2, "9");
    EXPECT_EQ(f.Text2.text(), "9") << "typing replaces the selection";
    appuyerTouche(f.Text2, KeyBack);
    EXPECT_EQ(f.Text2.text(), "");
    // Three digits typed, one replacement of the selection and one Backspace. The replacement
    // counts as one change, not as a deletion plus an insertion.
    EXPECT_EQ(changements, 5);
    f.Text2.setLocked(true);
    taper(f.Text2, "x");
    EXPECT_EQ(f.Text2.text(), "");
}

TEST_F(Evenements, keyDownComesBeforeThePressOfEnter) {
    std::vector<std::string> ordre;
    f.Text2.onKeyDown = [&](int& code, int) { ordre.push_back("down " + std::to_string(code)); };
    f.Text2.onKeyPress = [&](int& k) { ordre.push_back("press " + std::to_string(k)); };
    appuyerTouche(f.Text2, KeyReturn);
    // F2 stands for no character, so only its key-down arrives.
    appuyerTouche(f.Text2, KeyF2);
    EXPECT_EQ(ordre, (std::vector<std::string>{"down 13", "press 13", "down 113"}));
}

TEST_F(Evenements, clickOfAControlMarkedRefusedWhileBusyIsRefused) {
    int validations = 0;
    f.Command4.setRefusedWhileBusy(true);
    f.Command4.onClick = [&] { ++validations; };
    bool accepte = true;
    f.Picture1.onMouseDown = [&](int, int, double, double) {
        // The Ui is busy while this object lives. The posted click runs inside doEvents, hence
        // before the object goes out of scope, and is refused. Once the handler has returned, the
        // same click is accepted.
        OperationEnCours operation(ui);
        ui.post([&] { accepte = cliquer(f.Command4); });
        ui.doEvents();
    };
    cliquer(f.Picture1);
    EXPECT_FALSE(accepte);
    EXPECT_EQ(validations, 0);
    EXPECT_FALSE(ui.busy());
    EXPECT_TRUE(cliquer(f.Command4));
    EXPECT_EQ(validations, 1);
}

TEST_F(Evenements, controlsOutOfReachTakeNoClick) {
    int clics = 0;
    f.Command15.onClick = [&] { ++clics; };
    f.Command15.setContainer(&f.Frame8);
    f.Frame8.setVisible(false);
    EXPECT_FALSE(cliquer(f.Command15)) << "in a hidden frame";
    // Each obstacle is lifted before the next is set up, so that every refusal here has one cause.
    f.Frame8.setVisible(true);
    f.Command15.setEnabled(false);
    EXPECT_FALSE(cliquer(f.Command15));
    f.Command15.setEnabled(true);
    ui.hide(f);
    EXPECT_FALSE(cliquer(f.Command15)) << "on a hidden form";
    EXPECT_EQ(clics, 0);
}

TEST_F(Evenements, optionButtonClicksOnlyWhenItTurnsOn) {
    std::vector<int> clics;
    f.Option1.onClick = [&](int i) { clics.push_back(i); };
    cliquer(f.Option1[1]);
    // The option is already on, so this click raises no event. The next one turns it off through
    // the group, again without an event for it.
    cliquer(f.Option1[1]);
    cliquer(f.Option1[0]);
    EXPECT_EQ(clics, (std::vector<int>{1, 0}));
    EXPECT_FALSE(f.Option1[1].value());
}

TEST_F(Evenements, gridCellClickMakesTheCellCurrentBeforeTheHandlers) {
    Grid& g = f.grille5.grid();
    g.setRows(4);
    g.setCols(4);
    g.setFixedRows(1);
    g.select(1, 1, 1, 1);
    std::vector<std::string> ordre;
    // Reads the current cell at the moment of the call, so the leave handler still sees the old
    // cell and the enter handler the new one.
    auto cellule = [&] { return std::to_string(g.row()) + "," + std::to_string(g.col()); };
    f.grille5.onLeaveCell = [&] { ordre.push_back("leave " + cellule()); };
    f.grille5.onEnterCell = [&] { ordre.push_back("enter " + cellule()); };
    f.grille5.onMouseDown = [&](int, int, double, double) {
        ordre.push_back("down " + cellule() + " mouse " + std::to_string(f.grille5.mouseRow()) +
                        "," + std::to_string(f.grille5.mouseCol()));
    };
    f.grille5.onClick = [&] { ordre.push_back("click"); };
    f.grille5.onDblClick = [&] { ordre.push_back("dblclick"); };

    doubleCliquerCellule(f.grille5, 2, 3);
    // Row 0 is fixed: the mouse position reads 0,2 but the current cell stays 2,3, so no leave or
    // enter event comes.
    cliquerCellule(f.grille5, 0, 2); // the title row stays where it is
    EXPECT_EQ(ordre,
              (std::vector<std::string>{"leave 1,1", "enter 2,3", "down 2,3 mouse 2,3", "click",
                                        "dblclick", "down 2,3 mouse 0,2", "click"}));
}

TEST_F(Evenements, aModalFormTakesAllInputFromTheFormsBelow) {
    Fenetre dialogue;
    // Starts as true, so the test also fails if the step below never runs.
    bool clicSousLaModale = true;
    ui.modal("form1", [&](Form&) {
        clicSousLaModale = cliquer(f.Command4);
        // The step has to hide the dialogue itself, as the scripted Ui reports a modal form left
        // shown as a failure.
        ui.hide(dialogue);
    });
    ui.showModal(dialogue);
    EXPECT_FALSE(clicSousLaModale);
}
