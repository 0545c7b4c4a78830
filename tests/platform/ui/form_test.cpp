/*
 * Checks how a form looks up its controls and what unloading does to them. What the constructor
 * sets is the design; an unload returns to it and drops array elements loaded since, while the
 * form object itself lives on and can be loaded again.
 */
#include "platform/ui/form.h"

#include <gtest/gtest.h>

#include "platform/ui/controls.h"
#include "support/scripted_ui.h"

using namespace pyl;

namespace {

struct Dialogue : Form {
    Dialogue() : Form("Form95") {
        setCaption("Paramètres"_w);
        Text1.setText("Pour modifier");
    }
    TextBox Text1{*this, "Text1"};
    ControlArray<Label> Label1{*this, "Label1"};
};

} // namespace

TEST(Form, findsItsControlsByNameWhateverTheCase) {
    Dialogue f;
    EXPECT_EQ(f.find("text1"), &f.Text1);
    EXPECT_EQ(f.find("LABEL1", 0), &f.Label1[0]);
    EXPECT_EQ(f.find("Label1"), nullptr) << "an array element needs its index";
    EXPECT_EQ(f.find("Text9"), nullptr);
}

TEST(Form, anUnloadPutsTheDesignBackAndDropsRunTimeElements) {
    test::ScriptedUi ui;
    Dialogue f;
    // Changes made from here on are the ones the unload must undo.
    ui.load(f);
    f.setCaption("autre");
    f.Text1.setText("saisi");
    f.Text1.setBackColor(0x00FFFF);
    f.Label1.load(1);
    f.Label1.load(2);

    ASSERT_TRUE(ui.unload(f));
    EXPECT_EQ(f.caption(), std::string("Paramètres"_w));
    EXPECT_EQ(f.Text1.text(), "Pour modifier");
    EXPECT_EQ(f.Text1.backColor(), SystemWindow);
    EXPECT_EQ(f.Label1.count(), 1);
    ASSERT_TRUE(ui.load(f));
    // Works only if the unload really removed element 1.
    EXPECT_NO_THROW(f.Label1.load(1)) << "the element can be loaded again";
}
