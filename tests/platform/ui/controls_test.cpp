/*
 * Checks the state rules of the single controls, mostly by calling setters directly with no Ui and
 * no events. Each test builds its own form, changes one control and reads back what the control
 * made of it: clamped values, a selection that moves, a recorded drawing. The file list tests work
 * on real temporary folders, and set a pattern and then a path to fill the list.
 */
#include "platform/ui/controls.h"

#include <gtest/gtest.h>

#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/text/windows1252.h"
#include "platform/ui/form.h"
#include "support/test_support.h"

using namespace pyl;

namespace {

// Option1 is moved into Frame8 while Option3 stays directly on the form, which gives two separate
// groups of options.
struct Fenetre : Form {
    Fenetre() : Form("form1") {
        for (int i = 0; i < 3; ++i) Option1[i].setContainer(&Frame8);
    }
    Frame Frame8{*this, "Frame8"};
    ControlArray<OptionButton> Option1{*this, "Option1", 3};
    OptionButton Option3{*this, "Option3"};
    ListBox List3{*this, "List3"};
    TextBox Text1{*this, "Text1"};
    ProgressBar Bar1{*this, "Bar1"};
    PictureBox Picture4{*this, "Picture4"};
    FileListBox File1{*this, "File1"};
};

} // namespace

TEST(OptionButton, optionsOfOneContainerAreExclusive) {
    Fenetre f;
    f.Option3.setValue(true);
    f.Option1[0].setValue(true);
    f.Option1[2].setValue(true);
    EXPECT_FALSE(f.Option1[0].value());
    EXPECT_TRUE(f.Option1[2].value());
    EXPECT_TRUE(f.Option3.value()) << "another container";
    f.Option1[2].setValue(false);
    EXPECT_FALSE(f.Option1[0].value()) << "turning one off turns no other on";
}

TEST(ListBox, sortedListKeepsTheOldCaseInsensitiveStableOrder) {
    Fenetre f;
    f.List3.setSorted(true);
    for (std::string_view s :
         {"b", "A", "a", "B", "\xE9t\xE9", "\xC9T\xC9", "Z", "200311 05", "2003 1"})
        f.List3.addItem(s);
    // Items equal but for case keep the order they were added in: b before B, A before a. A space
    // sorts below the digit 1, so "2003 1" precedes "200311 05". Accented letters are folded as
    // well: without that, byte C9 would come before E9.
    std::vector<std::string> attendu = {"2003 1", "200311 05", "A",         "a",        "b",
                                        "B",      "Z",         "\xE9t\xE9", "\xC9T\xC9"};
    EXPECT_EQ(f.List3.items(), attendu);
}

TEST(ListBox, selectionFollowsItemsAddedAndRemoved) {
    Fenetre f;
    f.List3.addItem("un");
    f.List3.addItem("deux");
    f.List3.setListIndex(1);
    EXPECT_EQ(f.List3.text(), "deux");
    // Inserting at index 0 pushes the selected "deux" from 1 to 2, and the selection goes with it.
    f.List3.addItem("zéro"_w, 0);
    EXPECT_EQ(f.List3.listIndex(), 2);
    // This removes the selected item itself, so the selection drops to -1 instead of passing to a
    // neighbour.
    f.List3.removeItem(2);
    EXPECT_EQ(f.List3.listIndex(), -1);
    EXPECT_EQ(f.List3.text(), "");
    EXPECT_EQ(f.List3.list(7), "") << "outside the list reads empty";
}

TEST(TextBox, selectionIsReplacedAndKeptWithinTheText) {
    Fenetre f;
    f.Text1.setText("502");
    EXPECT_EQ(f.Text1.selStart(), 3) << "the caret after the text";
    f.Text1.setSelStart(0);
    // 99 is cut to the three characters that follow position 0.
    f.Text1.setSelLength(99);
    EXPECT_EQ(f.Text1.selLength(), 3);
    // Replaces the whole selection and leaves the caret behind the inserted text, at 3.
    f.Text1.setSelText("503");
    EXPECT_EQ(f.Text1.text(), "503");
    EXPECT_EQ(f.Text1.selStart(), 3);
}

TEST(ProgressBar, valueStaysWithinItsBounds) {
    Fenetre f;
    f.Bar1.setMin(1);
    f.Bar1.setMax(10);
    f.Bar1.setValue(11);
    EXPECT_EQ(f.Bar1.value(), 10);
    f.Bar1.setValue(0);
    EXPECT_EQ(f.Bar1.value(), 1);
    // The maximum now lies below the minimum of 1. The maximum wins, so the value reads 0.
    f.Bar1.setMax(0); // an empty run
    EXPECT_EQ(f.Bar1.value(), 0);
}

TEST(PictureBox, recordsTextAndLinesAndMovesDownAfterPrinting) {
    Fenetre f;
    f.Picture4.setForeColor(0xFFFFFF);
    f.Picture4.setFontSize(16);
    f.Picture4.setCurrentX(1200);
    f.Picture4.setCurrentY(800);
    f.Picture4.print(".::  FACTURATION ::.  2026");
    EXPECT_EQ(f.Picture4.currentX(), 0);
    // The line height is 16 points of 20 twips, times 1.2: 384, so Y goes from 800 to 1184.
    EXPECT_DOUBLE_EQ(f.Picture4.currentY(), 800 + 16 * 20 * 1.2);
    f.Picture4.line(1200, 1100, 2500, 1100);
    ASSERT_EQ(f.Picture4.drawing().size(), 2u);
    // The record keeps the position from before the move, with the font and colour in force at the
    // time of printing.
    const DrawOp& texte = f.Picture4.drawing()[0];
    EXPECT_EQ(texte.kind, DrawOp::Kind::Text);
    EXPECT_EQ(texte.x1, 1200);
    EXPECT_EQ(texte.y1, 800);
    EXPECT_EQ(texte.font.size, 16);
    EXPECT_EQ(texte.color, 0xFFFFFFu);
    EXPECT_EQ(f.Picture4.drawing()[1].kind, DrawOp::Kind::Line);
    f.Picture4.cls();
    EXPECT_TRUE(f.Picture4.drawing().empty());
    EXPECT_EQ(f.Picture4.currentY(), 0);
}

// Case is ignored, a star takes any run of characters, dots included, and a question mark takes
// one. So "a?" fails on "abc", where the c is left over.
TEST(FileListBox, wildcardsMatchAsWindowsDoes) {
    struct Cas {
        std::string_view nom, motif;
        bool attendu;
    } cas[] = {
        {"AD202311.CMP", "ad*.*", true},
        {"AD2020", "ad*.*", true}, // ".*" takes no extension
        {"note.txt", "ad*.*", false},
        {"abc", "a?c", true},
        {"abc", "a?", false},
        {"x.y.z", "*.z", true},
        {"inout512.CMP", "INOUT*", true},
        {"fichier", "*.*", true},
    };
    for (auto [nom, motif, attendu] : cas)
        EXPECT_EQ(correspondMotif(nom, motif), attendu) << nom << " ~ " << motif;
}

TEST(FileListBox, listsTheMatchingFilesOfAHostFolderSorted) {
    test::DossierTemporaire d;
    for (auto nom : {"ad202402.cmp", "AD202311.CMP", "AD2020", "note.txt"})
        test::ecrireOctets(d.chemin() / nom, "x");
    // The folder's name fits the pattern, so its absence from the list shows that directories are
    // left out.
    std::filesystem::create_directory(d.chemin() / "ADX.D");
    Fenetre f;
    f.File1.setPattern("ad*.*");
    f.File1.setPath(d.chemin());
    EXPECT_EQ(f.File1.items(),
              (std::vector<std::string>{"AD2020", "AD202311.CMP", "ad202402.cmp"}));
    f.File1.setListIndex(1);
    EXPECT_EQ(f.File1.fileName(), "AD202311.CMP");

    try {
        f.File1.setPath(d.chemin() / "absent");
        // FAIL records the failure and leaves the test. Without it, a call that throws nothing
        // would pass unnoticed.
        FAIL() << "a missing folder";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurCheminAbsent);
        EXPECT_NE(e.chemin().find("absent"), std::string::npos);
    }
}

TEST(FileListBox, aDanglingLinkInTheFolderIsNoAccessError) {
    test::DossierTemporaire d;
    // The target is never created, so the link leads nowhere. It must be left out of the list
    // without raising an error.
    std::filesystem::create_symlink(d.chemin() / "disparu.cmp", d.chemin() / "AD202401.CMP");
    Fenetre f;
    f.File1.setPattern("ad*.*");
    EXPECT_NO_THROW(f.File1.setPath(d.chemin()));
    EXPECT_TRUE(f.File1.items().empty());
}
