/*
 * Exercises control arrays and the rules shared by controls, on one small form. Elements loaded at
 * run time copy element 0, join the form's control list and run handlers held by the array, which
 * receive the element's index. The remaining tests need no Ui: they cover misuse exceptions,
 * change stamps and the containers a control accepts.
 */
#include "platform/ui/control.h"

#include <gtest/gtest.h>

#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/form.h"
#include "support/scripted_ui.h"

using namespace pyl;

namespace {

// Members are built before the constructor body runs, so the body can already place Picture1(0)
// inside Frame1. Picture1 begins with element 0 alone, Option1 with elements 0 to 2.
struct Menu : Form {
    Menu() : Form("form1") {
        Picture1[0].move(250, 800, 2125, 420);
        Picture1[0].setContainer(&Frame1);
        Picture1[0].setToolTipText("tuile");
    }
    Frame Frame1{*this, "Frame1"};
    ControlArray<PictureBox> Picture1{*this, "Picture1"};
    ControlArray<OptionButton> Option1{*this, "Option1", 3};
};

} // namespace

TEST(ControlArray, growsAtRunTimeWithCopiesOfElementZeroInvisible) {
    test::ScriptedUi ui;
    Menu f;
    ui.show(f);
    // Loads 1 to 11 beside element 0, hence 12 elements and an upper bound of 11.
    for (int t = 1; t < 12; ++t) f.Picture1.load(t);

    EXPECT_EQ(f.Picture1.count(), 12);
    EXPECT_EQ(f.Picture1.upperBound(), 11);
    PictureBox& tuile = f.Picture1[11];
    EXPECT_EQ(tuile.name(), "Picture1");
    EXPECT_EQ(tuile.index(), 11);
    EXPECT_FALSE(tuile.visible());
    EXPECT_EQ(tuile.width(), 2125);
    EXPECT_EQ(tuile.top(), 800);
    EXPECT_EQ(tuile.container(), &f.Frame1);
    EXPECT_EQ(tuile.toolTipText(), "tuile");
    EXPECT_EQ(f.find("PICTURE1", 11), &tuile);
    EXPECT_EQ(f.controls().back(), &tuile) << "new elements come last for the renderer";
}

TEST(ControlArray, elementsRunTheArrayHandlersWithTheirIndex) {
    test::ScriptedUi ui;
    Menu f;
    ui.show(f);
    f.Picture1.load(5).setVisible(true);
    std::vector<int> clics;
    f.Picture1.onMouseDown = [&](int index, int button, int, double, double) {
        // Packs index and button into one number, so a wrong value of either one shows up.
        clics.push_back(index * 10 + button);
    };
    cliquer(f.Picture1[5]);
    appuyerSouris(f.Picture1[0], RightButton);
    EXPECT_EQ(clics, (std::vector<int>{5 * 10 + LeftButton, 0 * 10 + RightButton}));
}

TEST(ControlArray, misuseIsAnErrorOfTheCaller) {
    Menu f;
    EXPECT_THROW(f.Option1[3], std::out_of_range);
    EXPECT_THROW(f.Option1.load(2), std::logic_error) << "drawn at design time";
    EXPECT_THROW(f.Option1.unload(0), std::logic_error) << "design elements stay";
    // Index 3 is the first one free after the design elements 0 to 2, so it may be loaded and
    // unloaded again.
    f.Option1.load(3);
    f.Option1.unload(3);
    EXPECT_FALSE(f.Option1.exists(3));
    EXPECT_EQ(f.Option1.count(), 3);
}

TEST(Control, everySetterStampsTheControlForTheRenderer) {
    Menu f;
    // The newest stamp so far. A change must give the control a greater one, while the untouched
    // Picture1(0) stays at or below it.
    std::uint64_t vu = lastModelStamp();
    EXPECT_LE(f.Frame1.version(), vu);
    f.Frame1.setBackColor(0x8080FF);
    EXPECT_GT(f.Frame1.version(), vu);
    EXPECT_LE(f.Picture1[0].version(), vu);
}

TEST(Control, containersMustBeFramesOrPictureBoxesOfTheSameForm) {
    Menu f, autre;
    // Right form but wrong kind of container; the next line has the right kind on the wrong form.
    EXPECT_THROW(f.Option1[0].setContainer(&f.Option1[1]), std::invalid_argument);
    EXPECT_THROW(f.Option1[0].setContainer(&autre.Frame1), std::invalid_argument);
    EXPECT_THROW(f.Frame1.setContainer(&f.Picture1[0]), std::invalid_argument)
        << "Picture1(0) stands in Frame1: a loop";
}
