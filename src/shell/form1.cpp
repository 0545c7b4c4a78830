/*
 * Builds the main billing window and gives its validate button a different action for each screen
 * state. The constructor nests the controls in frames and connects the events, some of them to
 * hooks or functions of the menu. The handlers share p_.EtatEcran, which the menu's steps and this
 * window must keep in line with what is on screen: Command4_Click chooses its branch by it, and
 * listing a cycle's B2 files moves it from 35 to 21, so that the next click resets the window. The
 * resets themselves leave EtatEcran unchanged.
 */
#include "shell/form1.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/files/file_system.h"
#include "platform/files/open_file.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"
#include "platform/text/windows1252.h"
#include "records/b2_file_list.h"
#include "records/cycle_guide.h"
#include "records/data_paths.h"
#include "shell/main_menu.h"
#include "shell/programme.h"

namespace pyl {

namespace {

constexpr Colour CouleurJaune = 0x00FFFF;

// Takes base pointers so that grids, lists, buttons and frames can be hidden in one call.
void cacher(std::initializer_list<Control*> controles) {
    for (Control* c : controles) c->setVisible(false);
}

} // namespace

Form1::Form1(Programme& programme) : Form("form1"), p_(programme) {
    setCaption("Facturation");
    setBorderStyle(BorderStyle::None);
    setControlBox(false);
    setShowInTaskbar(false);

    for (Control* c :
         std::initializer_list<Control*>{&Image5, &grid10, &Grid21, &grid98, &grid99, &grid45,
                                         &grid55, &Grid9, &File1, &List2, &List3, &List4, &Grid51})
        c->setVisible(false);
    // A sorted list places each added item by its text, so an item's position does not tell when
    // it was added.
    for (ListBox* l : {&List2, &List3, &List4}) l->setSorted(true);

    // A control is placed relative to its container, which is why the B2 listing centres grille6
    // on the width of Frame3 and not on that of the window.
    for (Control* c : std::initializer_list<Control*>{
             &Image7,    &Picture4,  &Label3,    &Text3,     &cmdPlus,   &cmdMoins,  &grille0,
             &grille1,   &grille4,   &grille5,   &grille6,   &grille8,   &Grid1,     &Grid2,
             &Text1,     &List1,     &List5,     &Liste1,    &Label1,    &Label2,    &Bar1,
             &Picture2,  &Option3,   &Command1,  &Command3,  &Command5,  &Command8,  &Command9,
             &Command10, &Command11, &Command12, &Command17, &Command18, &Command19, &Command20,
             &Command22, &Command23, &Command24, &Command25, &Command26, &Frame4,    &Frame7,
             &Frame8,    &Command4})
        c->setContainer(&Frame3);
    Option1[0].setContainer(&Frame3);
    Command6[0].setContainer(&Frame3);
    // Frame8 itself stands in Frame3, so these controls are nested two deep and hiding Frame8
    // alone removes the whole panel.
    for (Control* c : std::initializer_list<Control*>{&Label8, &Label9, &Text8, &Text9, &Command15,
                                                      &Command16, &Command21})
        c->setContainer(&Frame8);
    for (Control* c : std::initializer_list<Control*>{&Grid5, &Grid51, &DT5, &Label5, &Label51,
                                                      &Label52, &Label53, &Command51, &Command52,
                                                      &Command27, &ProgressBar1})
        c->setContainer(&Frame5);
    // The banner stands in the top band, which would otherwise hide it.
    Image3.setContainer(&Frame2);
    Frame5.setVisible(false);
    Frame8.setVisible(false);
    Text1.setMultiLine(true);
    Command4.setBackColor(CouleurNeutre);
    Command4.setVisible(false);

    // No operation is started twice: the window's own buttons wait for a run to end.
    Command4.setRefusedWhileBusy(true);
    Picture1[0].setRefusedWhileBusy(true);

    onLoad = [this] { Form_Load(); };
    Command4.onClick = [this] { Command4_Click(); };
    Command4.onMouseDown = [this](int button, int shift, double x, double y) {
        Command4_MouseDown(button, shift, x, y);
    };
    // The press belongs to whichever menu step has set the hook; with no hook set, it does
    // nothing.
    grille6.onMouseDown = [this](int, int, double, double) {
        if (p_.etapesMenu.grille6_MouseDown) p_.etapesMenu.grille6_MouseDown(p_);
    };
    cmdPlus.onClick = [this] { cmdPlus_Click(); };
    cmdMoins.onClick = [this] { cmdMoins_Click(); };
    Command16.onMouseDown = [this](int button, int shift, double x, double y) {
        Command16_MouseDown(button, shift, x, y);
    };
    // This two-argument call goes to the menu's free function and not to a method of the window.
    Picture1.onMouseDown = [this](int index, int, int, double, double) {
        Picture1_MouseDown(p_, index);
    };
    Picture1.onMouseMove = [this](int index, int button, int shift, double x, double y) {
        Picture1_MouseMove(index, button, shift, x, y);
    };
}

// Controls are hidden and not emptied, so grids and lists keep their contents until something
// overwrites them. Only the colours of Text2 and Command4 and the caption of Frame3 are set back.
void Form1::zero() {
    cacher({&Command22, &Command20, &Command23, &Command24, &Command25, &Command26,
            &Command18, &Command17, &List5,     &Frame4,    &Frame8,    &Frame7,
            &Frame5,    &Command12, &Option3,   &Bar1,      &Command3,  &Command11,
            &Command10, &Picture2,  &grille1,   &Grid1,     &Command1});
    Text2.setVisible(false);
    Text2.setBackColor(CouleurJaune);
    for (CommandButton* b : Command6.elements()) b->setVisible(false);
    cacher({&grille8, &Label3, &Text3});
    for (OptionButton* o : Option1.elements()) o->setVisible(false);
    cacher({&grille6, &grille5});
    Command4.setBackColor(CouleurNeutre);
    Frame3.setCaption("");
    cacher({&Text1, &Picture4, &grille4, &Command4});
}

void Form1::reinitialiser() {
    Command4.setBackColor(CouleurNeutre);
    zero();
    // Must follow zero, which hides the splash along with the rest.
    Picture4.setVisible(true);
}

void Form1::Command4_Click() {
    // Tested before anything is hidden, so a click during a run leaves the screen as it is.
    if (p_.ui.busy()) return;
    Liste1.setVisible(false);
    List1.setVisible(false);
    List1.clear();
    Text2.setText("");
    cacher({&cmdPlus, &cmdMoins, &Command5, &Command8, &Command9, &Command19, &Command20,
            &Command23, &Command24, &Command25, &Grid2});
    switch (p_.EtatEcran) {
    case 0:
    case 12:
    case 13:
    case 15:
    case 21:
        reinitialiser();
        break;
    // In these states all files are closed before the reset; the group above resets at once.
    case 11:
    case 51:
    case 61:
    case 62:
        fermerTousLesFichiers();
        reinitialiser();
        break;
    case 1: // a pre-billing refused on its billing date runs again with the same answers
        if (p_.etapesMenu.Cal1) p_.etapesMenu.Cal1(p_);
        break;
    case 35:
        listerFichiersB2Cycle();
        break;
    default: // 2 stands only while its run is in progress
        break;
    }
    // Hides the messages again in case the branch just run has shown them.
    List1.setVisible(false);
}

void Form1::Command4_MouseDown(int button, int, double, double) {
    // A right press only colours the button as waiting; it starts no step.
    if (button == RightButton) Command4.setBackColor(CouleurAttente);
}

void Form1::listerFichiersB2Cycle() {
    const double EH = p_.EchelleHauteur, EL = p_.EchelleLargeur;
    auto cycle = cycleSaisi(Text3.text());
    // A refused cycle leaves EtatEcran at 35, so a corrected number and another click come back
    // here. The "+" and "-" buttons are shown again because Command4_Click hid them before the
    // dispatch.
    if (!cycle) {
        p_.ui.msgBox("Saisie incorrecte !");
        cmdPlus.setVisible(true);
        cmdMoins.setVisible(true);
        return;
    }
    cacher({&Label3, &Text3, &Command4});
    p_.NumeroCycle = *cycle;

    Grid& liste = grille6.grid();
    liste.clear();
    grille5.grid().setRows(1);
    grille6.setTop(1900 * EH);
    grille6.setHeight(1500 * EH);
    grille6.setWidth(6700 * EL);
    // The width must be set first, since the left edge comes from it: a Frame3 10000 wide with EL
    // 1 gives (10000 - 6700) / 2 = 1650.
    grille6.setLeft((Frame3.width() - grille6.width()) / 2);
    liste.setCols(10);
    liste.setRows(2);
    static constexpr int largeurs[] = {800, 1900, 500, 700};
    static constexpr std::string_view titres[] = {"Destinataire", "Fichier", "Vidage", "Bordereau"};
    // Only the first four columns have a width and a title, and the test on k also keeps the two
    // arrays from being read past their end. The other six are 0 wide: column 5 carries each
    // file's rang out of sight.
    for (int k = 0; k < 10; ++k) {
        liste.setColumnWidth(k, k < 4 ? int(entierArrondi(largeurs[k] * EL)) : 0);
        liste.setColumnAlignment(k, Alignment::LeftCenter);
        liste.setTextMatrix(0, k, k < 4 ? std::string(titres[k]) : std::string());
    }

    std::string chemin = cheminFactures(p_.connexion, p_.NumeroCycle, 'F');
    ListeFichiersB2 fichiers = lireListeFichiersB2(chemin);
    if (fichiers.vide) {
        p_.ui.msgBox("Fichier  <<" + chemin + ">>  vide",
                     {.icon = MsgBoxIcon::Information, .title = "FACTURATION "});
        p_.ui.msgBox("Reprendre les opérations à LOTS B2"_w);
        fermerTousLesFichiers();
        Command4.setBackColor(CouleurNeutre);
        Picture4.setVisible(true);
        return;
    }
    // Entry i goes to row i + 1, under the headings: three files make four rows. "Vidage" and
    // "Bordereau" are left blank here.
    liste.setRows(int(fichiers.entrees.size()) + 1);
    for (std::size_t i = 0; i < fichiers.entrees.size(); ++i) {
        const EntreeFichierB2& e = fichiers.entrees[i];
        int r = int(i) + 1;
        liste.setTextMatrix(r, 0, e.destination);
        liste.setTextMatrix(r, 1, e.fichier);
        liste.setTextMatrix(r, 5, e.rang);
    }

    // From here the same button, now captioned "Quitter", resets the window at its next click.
    p_.EtatEcran = 21;
    grille6.setVisible(true);
    liste.setRow(1);
    liste.setCol(1);
    grille6.setFocus();
    Command4.setCaption("Quitter");
    Command4.setBackColor(CouleurAttente);
    Command4.setVisible(true);
}

void Form1::cmdPlus_Click() {
    // No upper limit is set here: the number is judged by cycleSaisi when the cycle is validated.
    Text3.setText(std::string(sansBlancs(nombreTexte(valeurNumerique(Text3.text()) + 1))));
}

void Form1::cmdMoins_Click() {
    // Nothing stops the count at 1, so the next press gives 0; this too is left to cycleSaisi.
    Text3.setText(std::string(sansBlancs(nombreTexte(valeurNumerique(Text3.text()) - 1))));
}

void Form1::Command16_MouseDown(int, int, double, double) {
    // Hides the frame only, so Text8 and Text9 keep what was typed.
    Frame8.setVisible(false);
}

void Form1::Picture1_MouseMove(int index, int, int, double, double) {
    // Index 5 is the sixth tile. Its file is read again at each mouse move over it, so the tooltip
    // follows a marking made meanwhile.
    if (index != 5) return;
    std::string marquage =
        lireFichier(cheminFichierDonnees(p_.connexion, "filemarq"), Ouverture::CreerSiAbsent);
    std::string_view m = marquage;
    // Swaps the first two parts of the date: "03-15-2001" is shown as "15-03-2001". The min keeps
    // substr from throwing when the text is shorter than three characters; an empty file shows
    // just the two dashes.
    Picture1[5].setToolTipText("Dernier marquage " +
                               std::string(m.substr(std::min<std::size_t>(3, m.size()), 2)) + "-" +
                               std::string(m.substr(0, 2)) + "-" + std::string(derniers(m, 4)));
}

} // namespace pyl
