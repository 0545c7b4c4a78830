/*
 * Drives QtUi against real Qt widgets: message and input boxes, modal forms, timers, and the ways
 * a program run by lancer comes to an end. A box or modal form blocks its caller in a nested event
 * loop, so a test must arm quandBoite before the call that opens it. The answer then runs inside
 * that loop, copies what it sees into locals of the test, and closes the box so that the blocked
 * call can return and the test can compare.
 */
#include "desktop/qt_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

#include "desktop/launcher.h"
#include "platform/text/windows1252.h"
#include "platform/ui/controls.h"

namespace pyl {
namespace {

class Fenetre : public Form {
  public:
    Fenetre() : Form("Form95") { move(0, 0, 3000, 2000); }
    CommandButton Command1{*this, "Command1"};
    Timer Timer1{*this, "Timer1"};
};

// Runs `reponse` on the next box that opens (a message, an input box, a modal form).
void quandBoite(std::function<void(QWidget*)> reponse) {
    // On the heap because the polling goes on after this function has returned; the timer disposes
    // of itself once it has answered.
    auto* sonde = new QTimer;
    QObject::connect(sonde, &QTimer::timeout, [sonde, reponse] {
        if (QWidget* boite = QApplication::activeModalWidget()) {
            // Stopped before the answer runs: an answer may spin the event loop itself, as the
            // timer test does with qWait, and a timer still running would then answer the same box
            // again.
            sonde->stop();
            // Deferred, since the lambda being executed belongs to this timer's own connection.
            sonde->deleteLater();
            reponse(boite);
        }
    });
    sonde->start(5);
}

QAbstractButton* bouton(QMessageBox* boite, const QString& texte) {
    // The whole label must match, so the caller gives the French text exactly as the button shows
    // it.
    for (QAbstractButton* b : boite->buttons())
        if (b->text() == texte) return b;
    return nullptr;
}

TEST(QtUi, theScreenIsTheRealOneInTwips) {
    QtUi ui;
    QScreen* ecran = QGuiApplication::primaryScreen();
    // A twip is 1/1440 inch: at 96 dots per inch a pixel is 15 twips.
    double parPixel = 1440.0 / ecran->logicalDotsPerInchX();
    EXPECT_EQ(ui.screen().twipsPerPixelX, parPixel);
    // The scales are relative to a 9600 by 7200 twip screen. At 15 twips per pixel, 1920 by 1080
    // gives 28800 / 9600 = 3 and 16200 / 7200 = 2.25.
    EXPECT_EQ(ui.screen().echelleLargeur(), ecran->geometry().width() * parPixel / 9600);
    EXPECT_EQ(ui.screen().echelleHauteur(), ecran->geometry().height() * parPixel / 7200);
}

TEST(QtUi, messageBoxesShowTheTextInFrenchAndGiveTheButtonPressed) {
    QtUi ui("Facturation");
    QString texte, titre, boutons;
    QMessageBox::Icon icone{};
    quandBoite([&](QWidget* w) {
        auto* boite = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(boite, nullptr);
        texte = boite->text();
        titre = boite->windowTitle();
        icone = boite->icon();
        for (QAbstractButton* b : boite->buttons()) boutons += b->text() + "|";
        bouton(boite, "Non")->click();
    });
    MsgBoxOptions options;
    options.buttons = MsgBoxButtons::YesNo;
    options.icon = MsgBoxIcon::Question;
    // The CR LF pair must reach the box as a single line feed, and the accented text as proper
    // Unicode.
    auto r = ui.msgBox("Voulez-vous effacer tous les marquages ?\r\nCycle réglé"_w, options);
    EXPECT_EQ(r, MsgBoxResult::No);
    EXPECT_EQ(texte, QString::fromUtf8("Voulez-vous effacer tous les marquages ?\nCycle réglé"));
    EXPECT_EQ(titre, "Facturation");
    EXPECT_EQ(icone, QMessageBox::Question);
    // Tested by presence and not by position, because Qt orders the buttons according to the
    // platform's style.
    EXPECT_TRUE(boutons.contains("Oui|") && boutons.contains("Non|")) << boutons.toStdString();
}

TEST(QtUi, inputBoxesGiveTheTextTypedAndEmptyTextOnCancel) {
    QtUi ui;
    QString defaut;
    quandBoite([&](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(d, nullptr);
        // Read before the next line overwrites it, to prove that defaultText was in the field when
        // the box opened.
        defaut = d->textValue();
        d->setTextValue(QString::fromUtf8("Février"));
        d->accept();
    });
    InputBoxOptions options;
    options.defaultText = "999";
    EXPECT_EQ(ui.inputBox("Cycle :", options), std::string("Février"_w));
    EXPECT_EQ(defaut, "999");

    quandBoite([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    // The default is still "999" here, so an empty result shows that cancelling does not fall back
    // on it.
    EXPECT_EQ(ui.inputBox("Cycle :", options), "");
}

TEST(QtUi, aModalFormWaitsUntilItsHandlerHidesIt) {
    QtUi ui;
    Fenetre f;
    f.Command1.move(120, 120, 1200, 375);
    f.Command1.onClick = [&] { ui.hide(f); };
    Qt::WindowModality modalite = Qt::NonModal;
    quandBoite([&](QWidget* w) {
        modalite = w->windowModality();
        // The click is sent while showModal is waiting; its handler hides the form, and that is
        // what ends the wait.
        QTest::mouseClick(ui.widget(f.Command1), Qt::LeftButton);
    });
    EXPECT_TRUE(ui.showModal(f));
    EXPECT_EQ(modalite, Qt::ApplicationModal);
    EXPECT_FALSE(f.visible());
    // The form's own state and the real Qt window must agree.
    EXPECT_FALSE(ui.fenetre(f)->isVisible());
}

TEST(QtUi, timersTickThroughQtButNotWhileABoxIsOpen) {
    QtUi ui;
    Fenetre f;
    int tics = 0, ticsPendantBoite = 0;
    bool boite = false;
    f.Timer1.setInterval(10);
    f.Timer1.onTimer = [&] {
        ++tics;
        // The first tick passes here before boite is set, so it does not count itself; only a tick
        // arriving during the box would.
        if (boite) ++ticsPendantBoite;
        if (tics == 1) {
            boite = true;
            quandBoite([](QWidget* w) {
                // Six intervals of 10 ms go by with the box open, time enough for a timer that was
                // not held back to tick.
                QTest::qWait(60);
                static_cast<QMessageBox*>(w)->buttons().first()->click();
            });
            ui.msgBox("Attente");
            boite = false;
        }
        // Disabled from within its own handler; the 50 ms wait further down then leaves room for
        // five more ticks, and none may come.
        if (tics == 3) f.Timer1.setEnabled(false);
    };
    ui.show(f);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tics >= 3; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(tics, 3);
    EXPECT_EQ(ticsPendantBoite, 0);
}

TEST(QtUi, theEndOfTheProgramStopsTheWaitsAndLancerReturns) {
    QtUi ui;
    Fenetre f;
    bool fermeture = false, apresModale = false;
    ui.avantFin = [&] { fermeture = true; };
    f.Timer1.setInterval(10);
    // Ends the program from inside the modal wait. Control must not come back to the statement
    // after showModal, which is why apresModale stays false.
    f.Timer1.onTimer = [&] { ui.endProgram(); };
    int code = lancer(ui, [&] {
        ui.showModal(f);
        apresModale = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ui.termine());
    EXPECT_TRUE(fermeture);
    EXPECT_FALSE(apresModale);
}

TEST(QtUi, lancerReturnsOnceTheLastFormIsUnloaded) {
    QtUi ui;
    Fenetre f;
    f.Command1.move(120, 120, 1200, 375);
    f.Command1.onClick = [&] { ui.unload(f); };
    // Scheduled beforehand because lancer keeps control until the form is gone; the click is
    // delivered by the loop it runs.
    QTimer::singleShot(20, [&] { QTest::mouseClick(ui.widget(f.Command1), Qt::LeftButton); });
    EXPECT_EQ(lancer(ui, [&] { ui.show(f); }), 0);
    EXPECT_FALSE(f.loaded());
    // Unloading the last form makes lancer return without marking the program as ended, unlike
    // endProgram.
    EXPECT_FALSE(ui.termine());
}

TEST(QtUi, anErrorNoHandlerCaughtIsShownAndEndsTheProgram) {
    QtUi ui;
    Fenetre f;
    bool fermeture = false;
    ui.avantFin = [&] { fermeture = true; };
    f.Command1.move(120, 120, 1200, 375);
    f.Command1.onClick = [] { throw std::runtime_error("disque plein"); };
    ui.show(f);
    QString texte;
    quandBoite([&](QWidget* w) {
        auto* boite = qobject_cast<QMessageBox*>(w);
        texte = boite->text();
        EXPECT_EQ(boite->icon(), QMessageBox::Critical);
        boite->buttons().first()->click();
    });
    // The exception thrown by the handler does not reach this call: it becomes a critical box,
    // answered by the function armed above, and then the program ends through the same avantFin
    // hook as endProgram.
    QTest::mouseClick(ui.widget(f.Command1), Qt::LeftButton);
    EXPECT_TRUE(texte.contains("disque plein")) << texte.toStdString();
    EXPECT_TRUE(ui.termine());
    EXPECT_TRUE(fermeture);
}

} // namespace
} // namespace pyl
