/*
 * Shows the demo window through the Qt interface and checks both directions: what the form's model
 * holds appears in the widgets, and mouse, keyboard and widget signals reach the model and its
 * handlers. The fixture shows a fresh window for each test. Changes made by a handler during an
 * event appear once that event is done, while a test that changes the model directly calls
 * afterHandler before looking at the widgets. Expected texts are UTF-8 turned into Qt strings,
 * whereas the model holds Windows-1252.
 */
#include "desktop/form_renderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "desktop/control_widgets.h"
#include "desktop/demo_form.h"
#include "desktop/qt_style.h"
#include "desktop/qt_ui.h"
#include "platform/text/windows1252.h"
#include "platform/ui/events.h"
#include "platform/ui/picture.h"
#include "support/test_support.h"

namespace pyl {
namespace {

// Each instance has the same signature, so its address fits the function pointer in the table of
// cases. A null widget gives false, and dynamic_cast works for widget classes without the Q_OBJECT
// macro.
template <class W> bool est(QWidget* w) {
    return dynamic_cast<W*>(w) != nullptr;
}

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Key presses as a keyboard gives them, accented letters included.
void taperAuClavier(QWidget* w, const QString& texte) {
    // Qt's key codes for Latin letters are their upper-case code points, so "é" is sent as the key
    // of "É"; the text of the event carries the letter really typed.
    for (QChar c : texte)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

class FormRendererTest : public ::testing::Test {
  protected:
    FormRendererTest() {
        // The files must exist before the window is shown, since its load handler points the file
        // list at this folder. They are written in reverse order so that sorting by name can be
        // seen.
        test::ecrireOctets(dossier.chemin() / "b.txt", "b");
        test::ecrireOctets(dossier.chemin() / "a.txt", "a");
        ui.show(demo);
    }

    // A missing or different widget is recorded as a failure with the control's name, but the test
    // goes on with a null pointer.
    template <class W> W* vue(const Control& c) {
        W* w = qobject_cast<W*>(ui.widget(c));
        EXPECT_NE(w, nullptr) << c.name();
        return w;
    }

    // The order of these members matters: the folder is made before the form that takes its path,
    // and is destroyed after the form and the interface.
    test::DossierTemporaire dossier;
    QtUi ui;
    FenetreDemo demo{dossier.chemin()};
};

TEST_F(FormRendererTest, everyControlKindBecomesItsWidgetPlacedInPixels) {
    struct Cas {
        const Control& controle;
        bool (*estSonWidget)(QWidget*);
    } cas[] = {
        {demo.Command1, est<QPushButton>},      {demo.Label1, est<QLabel>},
        {demo.Text1, est<QLineEdit>},           {demo.Text2, est<QPlainTextEdit>},
        {demo.Combo1, est<QComboBox>},          {demo.List1, est<QListWidget>},
        {demo.File1, est<QListWidget>},         {demo.Option1[1], est<QRadioButton>},
        {demo.Check1, est<QCheckBox>},          {demo.Frame1, est<QGroupBox>},
        {demo.Picture1, est<PictureBoxWidget>}, {demo.Image1, est<QLabel>},
        {demo.Line1, est<LineWidget>},          {demo.Shape1, est<ShapeWidget>},
        {demo.ProgressBar1, est<QProgressBar>}, {demo.DTPicker1, est<QDateEdit>},
        {demo.grille1, est<QTableView>},
    };
    for (auto& c : cas) EXPECT_TRUE(c.estSonWidget(ui.widget(c.controle))) << c.controle.name();
    // A timer has nothing to draw, so it has no widget.
    EXPECT_EQ(ui.widget(demo.Timer1), nullptr);

    // 15 twips a pixel at 96 dots an inch.
    ASSERT_EQ(ui.screen().twipsPerPixelX, 15);
    // 240, 540, 1800 and 255 twips divided by 15 give 16, 36, 120 and 17 pixels.
    EXPECT_EQ(ui.widget(demo.Label2)->geometry(), QRect(16, 36, 120, 17));
    EXPECT_EQ(ui.fenetre(demo)->size(), QSize(600, 440));
    // An option in a frame is placed within the frame.
    EXPECT_EQ(ui.widget(demo.Option1[2])->parentWidget(), ui.widget(demo.Frame1));
    // The third option is at 180 and 300 + 2 * 360 = 1020 twips in the frame: 12 and 68 pixels.
    EXPECT_EQ(ui.widget(demo.Option1[2])->pos(), QPoint(12, 68));
}

TEST_F(FormRendererTest, frenchTextsShowWithTheirAccents) {
    EXPECT_EQ(vue<QLabel>(demo.Label1)->text(), u("Facturation des séjours — février 2026"));
    EXPECT_EQ(ui.fenetre(demo)->windowTitle(), u("Facturation — démonstration"));
    EXPECT_EQ(vue<QLineEdit>(demo.Text1)->text(), u("Hélène Lefèvre"));
    // The model separates lines with CR LF; Qt gives back a single line feed.
    EXPECT_EQ(vue<QPlainTextEdit>(demo.Text2)->toPlainText(), u("Première ligne\nDeuxième ligne"));
    EXPECT_EQ(vue<QLineEdit>(demo.Text3)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(vue<QComboBox>(demo.Combo1)->currentText(), u("Février"));
    EXPECT_EQ(vue<QListWidget>(demo.List1)->item(2)->text(), u("Réglée"));
    EXPECT_EQ(vue<QListWidget>(demo.File1)->count(), 2);
    EXPECT_EQ(vue<QListWidget>(demo.File1)->item(0)->text(), "a.txt");
    EXPECT_EQ(vue<QGroupBox>(demo.Frame1)->title(), u("Mode de règlement"));
    EXPECT_EQ(vue<QDateEdit>(demo.DTPicker1)->date(), QDate(2026, 2, 14));
    // The widget counts in hundredths of the model's unit, so 40 becomes 4000.
    EXPECT_EQ(vue<QProgressBar>(demo.ProgressBar1)->value(), 4000);
}

TEST_F(FormRendererTest, gridShowsCellsColoursWidthsSpansAndTheCurrentCell) {
    auto* g = vue<QTableView>(demo.grille1);
    auto* m = g->model();
    EXPECT_EQ(m->index(0, 3).data().toString(), u("État"));
    EXPECT_EQ(m->index(3, 0).data().toString(), u("Gaëtan Mercier"));
    const Grid& grille = demo.grille1.grid();
    EXPECT_EQ(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(),
              versQColor(grille.fixedBackColour()));
    // The model's 0x0000C0 has red in its low byte, while QColor takes red first.
    EXPECT_EQ(m->index(3, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(0xC0, 0, 0));
    // 2400 twips at 15 a pixel.
    EXPECT_EQ(g->columnWidth(0), 160);
    // "Hélène Lefèvre" on rows 1 and 2 of a merged column is one block.
    EXPECT_EQ(g->rowSpan(1, 0), 2);
    EXPECT_EQ(g->rowSpan(3, 0), 1);
    EXPECT_EQ(g->currentIndex(), m->index(1, 1));

    demo.grille1.grid().setTextMatrix(2, 3, "Réglée"_w);
    demo.grille1.grid().setColumnWidth(2, 0);
    // The two changes above were made outside any handler, so the refresh that follows a handler
    // is called by hand.
    ui.afterHandler();
    EXPECT_EQ(m->index(2, 3).data().toString(), u("Réglée"));
    // A width of 0 hides the column instead of leaving a thin one.
    EXPECT_TRUE(g->isColumnHidden(2));
}

TEST_F(FormRendererTest, aClickRunsTheHandlerAndWhatItChangesShows) {
    int clics = 0;
    // The handler changes two other controls; both must show it after the click without a call to
    // afterHandler.
    demo.Command1.onClick = [&] {
        ++clics;
        demo.Label2.setCaption("Réglée"_w);
        demo.Command2.setEnabled(false);
    };
    QTest::mouseClick(vue<QPushButton>(demo.Command1), Qt::LeftButton);
    EXPECT_EQ(clics, 1);
    EXPECT_EQ(vue<QLabel>(demo.Label2)->text(), u("Réglée"));
    EXPECT_FALSE(ui.widget(demo.Command2)->isEnabled());
    // The click also makes the button the form's active control.
    EXPECT_EQ(demo.activeControl(), &demo.Command1);

    // A label has its click too.
    int clicsLabel = 0;
    demo.Label1.onClick = [&] { ++clicsLabel; };
    QTest::mouseClick(ui.widget(demo.Label1), Qt::LeftButton);
    EXPECT_EQ(clicsLabel, 1);
}

TEST_F(FormRendererTest, aLongOperationLetsEventsRunButRefusesASecondStart) {
    std::vector<std::string> suivi;
    demo.Command1.setRefusedWhileBusy(true);
    demo.Command1.onClick = [&] {
        suivi.push_back("début");
        // Marks the interface as busy until the handler returns and this object is destroyed.
        OperationEnCours operation(ui);
        // The person clicks again, and on another button, while the work lets events run.
        QTimer::singleShot(0, [&] {
            QTest::mouseClick(ui.widget(demo.Command1), Qt::LeftButton);
            QTest::mouseClick(ui.widget(demo.Command2), Qt::LeftButton);
        });
        for (int i = 0; i < 5; ++i) {
            demo.ProgressBar1.setValue(i * 25);
            ui.doEvents();
        }
        // The last step sets 4 * 25 = 100, and the widget already shows it as 10000 while the
        // handler is still running.
        EXPECT_EQ(qobject_cast<QProgressBar*>(ui.widget(demo.ProgressBar1))->value(), 10000);
        suivi.push_back("fin");
    };
    demo.Command2.onClick = [&] { suivi.push_back("Command2"); };
    QTest::mouseClick(ui.widget(demo.Command1), Qt::LeftButton);
    // A second "début" would mean that Command1 had started again. Command2 isn't marked as
    // refused while busy, so its click runs in the middle.
    EXPECT_EQ(suivi, (std::vector<std::string>{"début", "Command2", "fin"}));
}

TEST_F(FormRendererTest, picturesShowFromTheirFilesAndAMissingOneShowsNothing) {
    QImage rouge(40, 20, QImage::Format_RGB32);
    rouge.fill(Qt::red);
    auto bmp = dossier.chemin() / "fond.bmp";
    ASSERT_TRUE(rouge.save(QString::fromStdString(bmp.string()), "BMP"));
    demo.setPicture(loadPicture(bmp));
    demo.Image1.setPicture(loadPicture(bmp));
    ui.afterHandler();
    EXPECT_EQ(vue<QLabel>(demo.Image1)->pixmap().size(), QSize(40, 20));
    // The image takes the size of its picture, replacing the 480 twips set by the form.
    EXPECT_EQ(demo.Image1.width(), 600); // 40 pixels of 15 twips
    QImage fenetre = ui.fenetre(demo)->grab().toImage();
    // This pixel is in the window's corner, outside the controls, so it shows the background
    // picture.
    EXPECT_EQ(fenetre.pixelColor(5, 5), QColor(Qt::red));

    // The picture has a size but its file doesn't exist.
    Picture absente{dossier.chemin() / "absente.jpg", 600, 300};
    demo.Image1.setPicture(absente);
    demo.setPicture(absente);
    ui.afterHandler();
    EXPECT_TRUE(vue<QLabel>(demo.Image1)->pixmap().isNull());
    // The earlier red background must go too, not stay because the new file can't be read.
    EXPECT_NE(ui.fenetre(demo)->grab().toImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(FormRendererTest, windowsTakeTheBorderTheirModelSays) {
    EXPECT_FALSE(ui.fenetre(demo)->windowFlags() & Qt::FramelessWindowHint);
    demo.setBorderStyle(BorderStyle::None);
    ui.afterHandler();
    EXPECT_TRUE(ui.fenetre(demo)->windowFlags() & Qt::FramelessWindowHint);
    // Qt hides a window when its flags change, so it has to be shown again afterwards.
    EXPECT_TRUE(ui.fenetre(demo)->isVisible());
    demo.setBorderStyle(BorderStyle::FixedDialog);
    ui.afterHandler();
    EXPECT_EQ(ui.fenetre(demo)->windowType(), Qt::Dialog);
}

TEST_F(FormRendererTest, keysOfAWindowWithoutAFocusedControlGoToTheForm) {
    std::vector<int> touches;
    demo.onKeyDown = [&](int& k, int) { touches.push_back(k); };
    QWidget* f = ui.fenetre(demo);
    // The focus goes to the window itself, so that no control takes the key first.
    f->setFocus();
    QTest::keyClick(f, Qt::Key_F5);
    // The handler gets the form's own key code, not Qt's.
    EXPECT_EQ(touches, std::vector<int>{KeyF5});
}

TEST_F(FormRendererTest, typingReachesTheTextBoxAsWindows1252ThroughItsKeyHandlers) {
    auto* t = vue<QLineEdit>(demo.Text1);
    demo.Text1.setText("");
    ui.afterHandler();
    std::vector<int> touches;
    int changements = 0;
    // The code is passed by reference: what the handler leaves in it is the character inserted.
    demo.Text1.onKeyPress = [&](int& k) {
        touches.push_back(k);
        // The range covers unaccented letters alone, so "é" stays lower-case and "réglée" becomes
        // "RéGLéE".
        if (k >= 'a' && k <= 'z') k -= 32; // the forms upper-case as the user types
    };
    // Attached after the text was emptied, so the count starts with the typing: six letters, six
    // changes.
    demo.Text1.onChange = [&] { ++changements; };
    t->setFocus();
    taperAuClavier(t, u("réglée"));
    EXPECT_EQ(demo.Text1.text(), std::string("RéGLéE"_w));
    EXPECT_EQ(t->text(), u("RéGLéE"));
    // These are the codes before the handler changed them; 0xE9 is "é" in Windows-1252.
    EXPECT_EQ(touches, (std::vector<int>{'r', 0xE9, 'g', 'l', 0xE9, 'e'}));
    EXPECT_EQ(changements, 6);

    // Editing keys act at the caret.
    QTest::keyClick(t, Qt::Key_Home);
    QTest::keyClick(t, Qt::Key_Delete);
    QTest::keyClick(t, Qt::Key_End);
    QTest::keyClick(t, Qt::Key_Backspace);
    // Home then Delete removes the "R", End then Backspace the final "E".
    EXPECT_EQ(demo.Text1.text(), std::string("éGLé"_w));

    // A multi-line box takes Enter as CR LF.
    auto* t2 = vue<QPlainTextEdit>(demo.Text2);
    demo.Text2.setText("ab"_w);
    ui.afterHandler();
    t2->setFocus();
    QTest::keyClick(t2, Qt::Key_Return);
    taperAuClavier(t2, u("é"));
    EXPECT_EQ(demo.Text2.text(), std::string("ab\r\né"_w));
}

TEST_F(FormRendererTest, optionsAndChecksShowTheModelsValue) {
    QTest::mouseClick(ui.widget(demo.Option1[2]), Qt::LeftButton);
    EXPECT_TRUE(demo.Option1[2].value());
    // Choosing one option clears the one that was set, in the model as well as on screen.
    EXPECT_FALSE(demo.Option1[0].value());
    EXPECT_FALSE(vue<QRadioButton>(demo.Option1[0])->isChecked());
    EXPECT_TRUE(vue<QRadioButton>(demo.Option1[2])->isChecked());

    // A handler that puts the option back wins over the widget.
    demo.Option1.onClick = [&](int i) {
        // Setting option 2 from within the click on option 1 clears option 1, though Qt has
        // already checked its button.
        if (i == 1) demo.Option1[2].setValue(true);
    };
    QTest::mouseClick(ui.widget(demo.Option1[1]), Qt::LeftButton);
    EXPECT_FALSE(vue<QRadioButton>(demo.Option1[1])->isChecked());
    EXPECT_TRUE(vue<QRadioButton>(demo.Option1[2])->isChecked());

    QTest::mouseClick(ui.widget(demo.Check1), Qt::LeftButton);
    EXPECT_EQ(demo.Check1.value(), CheckValue::Checked);
    demo.Check1.setValue(CheckValue::Grayed);
    ui.afterHandler();
    // The third state of the model is Qt's partly checked one.
    EXPECT_EQ(vue<QCheckBox>(demo.Check1)->checkState(), Qt::PartiallyChecked);
}

TEST_F(FormRendererTest, listComboGridAndDateChoicesReachTheModel) {
    int clics = 0;
    demo.List1.onClick = [&] { ++clics; };
    auto* l = vue<QListWidget>(demo.List1);
    // Item views receive the mouse on their viewport, so the click goes there, at the middle of
    // the third item.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(2)).center());
    EXPECT_EQ(demo.List1.listIndex(), 2);
    EXPECT_EQ(demo.List1.text(), std::string("Réglée"_w));
    EXPECT_EQ(clics, 1);
    EXPECT_TRUE(l->item(2)->isSelected());

    // Qt emits this signal for a choice by the user, not for an index set by code, so the test
    // emits it itself.
    emit vue<QComboBox>(demo.Combo1)->activated(2);
    EXPECT_EQ(demo.Combo1.listIndex(), 2);
    EXPECT_EQ(demo.Combo1.text(), "Mars");

    std::vector<std::string> suivi;
    demo.grille1.onLeaveCell = [&] { suivi.push_back("quitte"); };
    demo.grille1.onEnterCell = [&] { suivi.push_back("entre"); };
    demo.grille1.onClick = [&] {
        suivi.push_back("clic " + std::to_string(demo.grille1.grid().row()));
    };
    auto* g = vue<QTableView>(demo.grille1);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->visualRect(g->model()->index(3, 2)).center());
    // The grid leaves the old cell, enters the new one, then reports the click; by then the
    // current row is already 3.
    EXPECT_EQ(suivi, (std::vector<std::string>{"quitte", "entre", "clic 3"}));
    EXPECT_EQ(demo.grille1.grid().col(), 2);
    EXPECT_EQ(g->currentIndex(), g->model()->index(3, 2));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(demo.grille1.grid().row(), 2);
    QTest::keyClick(g, Qt::Key_Up);
    QTest::keyClick(g, Qt::Key_Up); // the fixed row is never current
    // From row 3, the first two presses lead to rows 2 and 1, and the third changes nothing.
    EXPECT_EQ(demo.grille1.grid().row(), 1);

    int changes = 0;
    demo.DTPicker1.onChange = [&] { ++changes; };
    // setDate emits Qt's change signal as an edit by the user would.
    vue<QDateEdit>(demo.DTPicker1)->setDate(QDate(2026, 3, 1));
    EXPECT_EQ(demo.DTPicker1.value(), std::chrono::year(2026) / 3 / 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(FormRendererTest, arrayElementsLoadedAndUnloadedAtRunTimeComeAndGo) {
    demo.Command1.onClick = [&] {
        // The form has options 0 to 2, so index 3 creates a new element while the window is shown.
        auto& o = demo.Option1.load(3);
        o.setCaption("Prélèvement"_w);
        o.move(180, 1380, 2000, 300);
        o.setVisible(true);
    };
    QTest::mouseClick(ui.widget(demo.Command1), Qt::LeftButton);
    auto* nouvelle = vue<QRadioButton>(demo.Option1[3]);
    ASSERT_NE(nouvelle, nullptr);
    EXPECT_EQ(nouvelle->text(), u("Prélèvement"));
    // The handler names no container, yet the new option lands in the same frame as the others.
    EXPECT_EQ(nouvelle->parentWidget(), ui.widget(demo.Frame1));
    EXPECT_TRUE(nouvelle->isVisibleTo(ui.fenetre(demo)));

    demo.Command1.onClick = [&] { demo.Option1.unload(3); };
    // QPointer becomes null when the widget is deleted, so it can be tested afterwards, unlike a
    // plain pointer.
    QPointer<QRadioButton> ancienne = nouvelle;
    QTest::mouseClick(ui.widget(demo.Command1), Qt::LeftButton);
    // Just after the click, the widget may be gone or merely hidden, as its deletion can wait for
    // the event to end.
    EXPECT_TRUE(!ancienne || !ancienne->isVisible());
    QTest::qWait(10); // the widget goes once no act runs
    EXPECT_TRUE(ancienne.isNull());
}

TEST_F(FormRendererTest, theRenderedWindowGrabsToAPicture) {
    // Lets pending layout and paint events run before the window is captured.
    QTest::qWait(50);
    QPixmap image = ui.fenetre(demo)->grab();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(600, 440));
    // The picture stays in the build folder after the test, and a later run overwrites it.
    auto fichier = std::filesystem::path(PYL_BUILD_DIR) / "fenetre_demo.png";
    EXPECT_TRUE(image.save(QString::fromStdString(fichier.string()), "PNG"));
}

} // namespace
} // namespace pyl
