/*
 * Tests the scripted Ui that other tests rely on. A test lists in advance the boxes and modal
 * forms it expects, with their answers; each one that the code opens is compared with the next
 * step, and a mismatch becomes a test failure. Most tests here provoke such a failure and catch it
 * with EXPECT_NONFATAL_FAILURE, which passes only if one failure with the given text occurs.
 */
#include "support/scripted_ui.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/controls.h"
#include "platform/ui/events.h"

using namespace pyl;

namespace {

// A wrong word brings up a message, empties the box and leaves the form open; the right one
// unloads the form, which ends its modal show.
struct Connexion : Form {
    Connexion() : Form("Form91") {
        Command1.onClick = [this] {
            if (Text2.text() != "SECRET") {
                ui()->msgBox("Mot de passe incorrect");
                Text2.setText("");
                return;
            }
            ui()->unload(*this);
        };
    }
    TextBox Text2{*this, "Text2"};
    CommandButton Command1{*this, "Command1"};
};

} // namespace

TEST(ScriptedUi, aCompleteScriptPasses) {
    test::ScriptedUi ui;
    Connexion f;
    // Steps are used up in the order listed. This action runs inside showModal, and its first
    // click opens the message listed next, so the modal step has to come before that message.
    ui.modal<Connexion>("Form91", [](Connexion& d) {
        taper(d.Text2, "faux");
        cliquer(d.Command1);
        // The handler has emptied the box after the wrong word, so this text stands there alone.
        taper(d.Text2, "SECRET");
        cliquer(d.Command1);
    });
    ui.message("Mot de passe incorrect");
    ui.message("Démarquage terminé"_w).titre("Démarquage"_w).icone(MsgBoxIcon::Information);
    ui.showModal(f);
    ui.msgBox("Démarquage terminé"_w, {.icon = MsgBoxIcon::Information, .title = "Démarquage"_w});
    ui.verifierTermine();
    EXPECT_FALSE(ui.echoue());
    EXPECT_EQ(ui.transcript().front(), "Modale Form91");
}

TEST(ScriptedUi, anUnexpectedMessageFailsNamingIt) {
    test::ScriptedUi ui;
    MsgBoxResult r{};
    EXPECT_NONFATAL_FAILURE(r = ui.msgBox("Période ajoutée"_w, {.buttons = MsgBoxButtons::YesNo}),
                            "message inattendu \"Période ajoutée\"");
    EXPECT_EQ(r, MsgBoxResult::Yes) << "the default button lets the code go on";
}

TEST(ScriptedUi, aMessageWhoseTextDiffersFails) {
    test::ScriptedUi ui;
    ui.message("Aucune facture");
    // Only the trailing space differs. The step is used up all the same, so none remains
    // afterwards.
    EXPECT_NONFATAL_FAILURE(ui.msgBox("Aucune facture "),
                            "message \"Aucune facture \" au lieu de \"Aucune facture\"");
    EXPECT_EQ(ui.etapesRestantes(), 0u);
}

TEST(ScriptedUi, aWrongTitleOrAnAnswerTheBoxLacksFails) {
    {
        test::ScriptedUi ui;
        ui.message("Aucune facture").titre("FACTURATION ");
        EXPECT_NONFATAL_FAILURE(ui.msgBox("Aucune facture", {.title = "FACTURATION"}),
                                "titre \"FACTURATION\" au lieu de \"FACTURATION \"");
    }
    {
        test::ScriptedUi ui;
        // A box asked for without options has no Yes button to press.
        ui.message("Aucune facture").repond(MsgBoxResult::Yes);
        EXPECT_NONFATAL_FAILURE(ui.msgBox("Aucune facture"), "pas de bouton Yes");
    }
}

TEST(ScriptedUi, aModalFormLeftShownFailsAndIsHidden) {
    test::ScriptedUi ui;
    Connexion f;
    // The action does nothing, so the form is still shown when it returns. showModal must then
    // report that and hide the form instead of waiting for ever.
    ui.modal("Form91", [](Form&) {});
    EXPECT_NONFATAL_FAILURE(ui.showModal(f), "Form91 reste affichée");
    EXPECT_FALSE(f.visible());
}

TEST(ScriptedUi, aModalFormWithoutScriptFails) {
    test::ScriptedUi ui;
    Connexion f;
    // Puts a step of another kind next in line, so the failure can name both what came and what
    // was expected.
    ui.message("Mot de passe incorrect");
    EXPECT_NONFATAL_FAILURE(ui.showModal(f),
                            "fenêtre modale inattendue Form91 ; attendu : message");
}

TEST(ScriptedUi, aScriptNotUsedUpFails) {
    test::ScriptedUi ui;
    ui.saisie("Quel cycle ").tape("505");
    EXPECT_NONFATAL_FAILURE(ui.verifierTermine(), "restent :\n  saisie \"Quel cycle \"");
}

TEST(ScriptedUi, afterAFailureABoxAskedInALoopCannotHangTheTest) {
    test::ScriptedUi ui;
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                // The loop has no exit of its own: only an exception from the Ui ends it. The
                // boxes asked after the first failure must not add failures, since the macro
                // accepts exactly one.
                for (;;) ui.inputBox("Premier numéro de lot"_w);
            } catch (const std::runtime_error&) {
            }
        },
        "saisie inattendue");
}
