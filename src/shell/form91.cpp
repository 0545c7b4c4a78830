/*
 * Takes the user from an empty login dialog to the main window, or back out of it. The constructor
 * fixes plain positions and binds the events; Form_Load then tries the background picture and lets
 * disposer recompute the layout from the start-up window's size and the two scale factors. OK and
 * Enter in the password box both run Command1_Click, which saves the chosen target, has
 * etablirContexte fill the shared Programme's connexion and check the account, and opens form1
 * once that returns true. A refusal shows its own message and leaves the dialog open for another
 * try.
 */
#include "shell/form91.h"

#include <utility>

#include "platform/files/atomic_replace.h"
#include "platform/files/clock.h"
#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "platform/ui/picture.h"
#include "records/data_paths.h"
#include "records/login_context.h"
#include "shell/messages.h"
#include "shell/programme.h"

namespace pyl {

namespace {

constexpr double kLargeurListe = 3600; // twips, not scaled
constexpr std::string_view kProcedureOK = "form91.Command1_Click";

// A missing file and a missing folder on the way to it count alike as absent.
bool estAbsent(const FileError& e) {
    return e.numero() == ErreurFichierAbsent || e.numero() == ErreurCheminAbsent;
}

// OK passes over an access error (75) and goes on with its next step: an existing folder, a
// last-target file that cannot be written here.
template <class F> void saufErreurAcces(F&& f) {
    // A passed-over error abandons the rest of f, so one call should wrap one step. FileErrors
    // with another number, and other exception types, go on to the caller.
    try {
        std::forward<F>(f)();
    } catch (const FileError& e) {
        if (e.numero() != ErreurAcces) throw;
    }
}

void creerDossier(const std::string& dossier) {
    saufErreurAcces([&] { creerDossiers(dossier); });
}

} // namespace

// These positions hold if Form_Load stops at a picture error; otherwise disposer replaces several
// of them. Command1 gets its tab index only there.
Form91::Form91(Programme& programme) : Form("Form91"), p_(programme) {
    setCaption("Connexion");
    setBorderStyle(BorderStyle::None);
    setControlBox(false);
    setShowInTaskbar(false);
    move(0, 0, 5800, 4300);

    Label1.setCaption("Utilisateur :");
    Label1.move(50, 700, 1100, 315);
    Text1.move(1200, 700, kLargeurListe, 315);
    Text1.setTabIndex(1);
    Label2.setCaption("Mot de passe :");
    Label2.move(50, 1200, 1100, 315);
    Text2.move(1200, 1200, kLargeurListe, 315);
    Text2.setPasswordChar('*');
    Text2.setTabIndex(2);
    Label3.setCaption("Cible :");
    Label3.move(50, 1700, 1100, 315);
    Combo1.move(1200, 1700, kLargeurListe, 315);
    Combo1.setStyle(ComboStyle::DropdownList);
    Combo1.setForeColor(Rouge);
    Combo1.setTabIndex(3);
    Command1.setCaption("OK");
    Command1.move(1200, 2600, 1200, 400);
    Command2.setCaption("Annuler");
    Command2.move(3900, 2600, 1200, 400);
    Command2.setTabIndex(4);
    Command3.setCaption("Cibles");
    Command3.move(4900, 1700, 600, 315);
    Command3.setTabIndex(5);
    Label4.move(2600, 2600, 600, 400);
    Label4.setAlignment(TextAlignment::Center);
    Bar1.move(100, 3600, 5600, 250);

    onLoad = [this] { Form_Load(); };
    Command1.onClick = [this] { Command1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command3.onMouseDown = [this](int button, int shift, double x, double y) {
        Command3_MouseDown(button, shift, x, y);
    };
    Text1.onKeyPress = [this](int& keyAscii) { Text1_KeyPress(keyAscii); };
    Text2.onKeyPress = [this](int& keyAscii) { Text2_KeyPress(keyAscii); };
}

void Form91::Form_Load() {
    Bar1.setVisible(false);
    for (Label* l : {&Label1, &Label2, &Label3}) l->setForeColor(Noir);
    // Set before the two text boxes, which copy their width from Combo1.
    Combo1.setWidth(kLargeurListe);
    Text1.setWidth(Combo1.width());
    Text2.setWidth(Combo1.width());

    auto fichierImage = p_.reglages.dossierProgramme / "winlogo1.bmp";
    const Screen& ecran = p_.ui.screen();
    // An access error (75) falls through to disposer, so the dialog is laid out without its
    // picture. Other file errors show a message and return before disposer, which also leaves the
    // user name unfilled.
    try {
        setPicture(loadPicture(fichierImage, ecran.twipsPerPixelX, ecran.twipsPerPixelY));
    } catch (const FileError& e) {
        // Past a message the dialog is shown with the layout reached so far.
        if (estAbsent(e)) {
            p_.ui.msgBox(messageAbsent(nomDepuisHote(fichierImage.string()), "Form91_Load"));
            return;
        }
        if (e.numero() != ErreurAcces) {
            p_.ui.msgBox(
                messageErreurGrave(e.numero(), descriptionErreur(e.numero()), "form91_load"),
                {.icon = MsgBoxIcon::Critical});
            return;
        }
    }
    disposer();
}

// Positions derive from Combo1, so its width must be set before this runs. With a width scale of
// 1, Command3 goes to 1200 + 3600 + 100 = 4900 and Command2 to 1200 + 3600 - 1200 + 300 = 3900,
// the constructor's own values.
void Form91::disposer() {
    const double EH = p_.EchelleHauteur, EL = p_.EchelleLargeur;
    const Form& demarrage = p_.form0;
    const Screen& ecran = p_.ui.screen();
    setWidth(demarrage.width() - 200 * EL);
    setHeight(demarrage.height() - 200 * EH);
    // Centring uses the new width and height, so it follows both size changes.
    move((ecran.width - width()) / 2, (ecran.height - height()) / 2);

    Command3.move(Combo1.left() + Combo1.width() + 100 * EL, Combo1.top());
    Command3.setCaption("Cibles");
    Command1.setLeft(Combo1.left());
    Command2.setLeft(Combo1.left() + Combo1.width() - Command2.width() + 300);
    Text1.setLeft(Combo1.left());
    Text2.setLeft(Combo1.left());
    Label1.setTop(Text1.top());
    Label2.setTop(Text2.top());
    Label3.setTop(Combo1.top() + 50 * EH);

    Text1.setText(p_.reglages.utilisateur);
    // The user name is offered from the settings, but the password has to be typed at each load.
    Text2.setText("");

    Label4.setCaption(std::to_string(horloge().maintenant().date.annee));
    Label4.move((width() - 600 * EL) / 2, Command1.top(), 600 * EL, Command1.height());
    Label4.setBackColor(Blanc);
    Label4.setFontSize(16);
    Label4.setForeColor(Magenta);
    Command1.setTabIndex(0);
}

void Form91::Command1_Click() {
    // What the error boxes name: the last-target file until it is written, then "ok1".
    std::string piege;
    try {
        // A negative index means no line is selected; it is tested before list() is asked for that
        // line.
        if (Combo1.listIndex() < 0) {
            p_.ui.msgBox("Sélectionner une cible"_w);
            return;
        }
        std::string ligne = Combo1.list(Combo1.listIndex());
        piege = p_.dossierBasic() + "ZZpilQBT." + p_.NumeroPoste;
        // Written before the context and the account are checked, so a target stays remembered
        // even when its login is refused.
        saufErreurAcces([&] { remplacerFichier(piege, ligne + "\r\n"); });
        piege = "ok1";
        // etablirContexte has already told the user why. A file error it raises while making
        // folders lands in the catch below and is shown with "ok1".
        if (!etablirContexte()) return;
    } catch (const FileError& e) {
        if (estAbsent(e))
            p_.ui.msgBox(messageAbsent(piege, kProcedureOK));
        else
            p_.ui.msgBox(piege + "  " + messageErreurGrave(e.numero(), kProcedureOK),
                         {.icon = MsgBoxIcon::Critical});
        return;
    }
    // Reached only when every step has passed. p_ is still read after the unload, so this object
    // has to outlive it.
    p_.ui.unload(*this);
    p_.ui.show(p_.form1);
    p_.ui.setHourglass(false);
}

bool Form91::etablirContexte() {
    ContexteCible cible = contexteDeCible(p_.connexion, Combo1.list(Combo1.listIndex()),
                                          p_.TableCibles, p_.SuffixeAppli);
    // Stored before the refusal is examined: after a refused target or password, connexion already
    // describes the new choice.
    p_.connexion = cible.connexion;
    switch (cible.refus) {
    case RefusContexte::Aucun:
        break;
    case RefusContexte::TiretAbsent:
        p_.ui.msgBox("Erreur manque -");
        // There is no break here or after the next endProgram; both cases count on that call not
        // returning.
        p_.ui.endProgram();
    case RefusContexte::LieuAbsent:
        p_.ui.msgBox("Site absent C E ????");
        p_.ui.endProgram();
    case RefusContexte::SiteIncorrect:
        p_.ui.msgBox(messageNomIncorrect("Site", cible.valeurRefusee));
        return false;
    case RefusContexte::ExtensionIncorrecte:
        p_.ui.msgBox(messageNomIncorrect("Extension", cible.valeurRefusee));
        return false;
    case RefusContexte::TypeIncorrect:
        p_.ui.msgBox("VOIR LETTRE C ou H");
        return false;
    }

    // The account before any folder: a refused login leaves nothing behind.
    if (!p_.reglages.compteConfigure()) {
        p_.ui.msgBox("Aucun compte de connexion n'est configuré pour cette installation"_w);
        return false;
    }
    // On a mismatch only the password is cleared and given the focus; the user name and target
    // stay for the next attempt.
    if (!verifierCompte(p_.reglages, Text1.text(), Text2.text())) {
        p_.ui.msgBox("Mot de passe incorrect");
        Text2.setText("");
        Text2.setFocus();
        return false;
    }
    // A drive letter's data root is made by the target editor's folder tree, not here.
    if (!cible.lecteur) creerRacine(cible.lieu, cible.racine);
    return true;
}

// Each folder has its own access-error guard, so a lieu that already exists does not keep racine
// from being made.
void Form91::creerRacine(const std::string& lieu, const std::string& racine) {
    creerDossier(lieu);
    creerDossier(racine);
}

void Form91::Command2_Click() {
    p_.ui.setHourglass(false);
    p_.ui.endProgram();
}

// Acts on the mouse press, whatever the button or position. The dialog goes first, then form0 is
// shown with its grid and its Command1_Click is called directly, as if that button had been
// pressed.
void Form91::Command3_MouseDown(int, int, double, double) {
    p_.ui.unload(*this);
    p_.ui.show(p_.form0);
    p_.form0.Grid1.setVisible(true);
    p_.form0.Command1_Click();
}

void Form91::Text1_KeyPress(int& keyAscii) {
    if (keyAscii != KeyReturn) return;
    // Zeroing the code, passed by reference, swallows the Enter key.
    keyAscii = 0;
    Text2.setFocus();
}

// Enter here is the same as OK, so a missing target is reported in the same way.
void Form91::Text2_KeyPress(int& keyAscii) {
    if (keyAscii != KeyReturn) return;
    keyAscii = 0;
    Command1_Click();
}

} // namespace pyl
