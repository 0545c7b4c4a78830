/*
 * Runs start-up as a cycle between a one-shot timer tick and an editor, with the table file on
 * disk as the only link between them. Form_Load enables Timer1; the tick fills NumeroPoste,
 * TableCibles and NombreCibles in the shared Programme, then either leads to the login dialog or,
 * with no target, shows Command1. Command1_Click loads the same file into Grid1, and Option2_Click
 * writes it back and enables the timer again. The workstation number must be known first, because
 * it is the extension of the table's name. The tick must also run before a folder tree is made,
 * since it sets SuffixeAppli.
 */
#include "shell/form0.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/files/atomic_replace.h"
#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/files/lock_retry.h"
#include "platform/print/printer.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"
#include "platform/text/windows1252.h"
#include "platform/ui/picture.h"
#include "records/data_paths.h"
#include "records/length_prefixed_table.h"
#include "records/login_context.h"
#include "shell/error_routine.h"
#include "shell/messages.h"
#include "shell/programme.h"

namespace pyl {

namespace {

constexpr Colour kFondLignePaire = 0xD9F1FF;
constexpr std::size_t kCelluleMax = 999; // the longest cell the table's notation can hold

// One column of the editor: the heading for row 0, a design width still to be multiplied by
// EchelleLargeur, and the hint for row 1.
struct ColonneEditeur {
    std::string_view titre;
    int largeur;
    std::string_view indication;
};

// The order is that of the fields in the table: chargerTable puts field j in column j and the save
// writes the columns back in turn, so moving an entry would set its heading over another field.
// The six untitled columns are only 5 wide, but their fields are loaded and saved like the others.
const ColonneEditeur kColonnesEditeur[Form0::kColonnes] = {
    {"Lieu", 800, "C/D/E/F.."},
    {"Site", 1000, "MZE-WPK.."},
    {"Extension", 1000, "XYZ-CMP-HJE.."},
    {"Intitulé"_w, 2500, ""},
    {"DIAG", 500, "OUI/N"},
    {"SECTION RESEAU", 1500, "OUI/N"},
    {"SAISIE PLANNING", 1500, "OUI/N"},
    {"Type ", 450, "C/H"},
    {"I", 300, ""},
    {"SECTION DEFAUT", 1500, ""},
    {"", 5, ""},
    {"", 5, ""},
    {"", 5, ""},
    {"", 5, ""},
    {"", 5, ""},
    {"", 5, ""},
};

// The number in front of the first "-" of a login line; none when the text holds no "-".
std::optional<double> numeroDeLigne(std::string_view ligne) {
    auto tiret = ligne.find('-');
    if (tiret == std::string_view::npos) return std::nullopt;
    // Only the first dash counts: "12- A-B" hands "12" to the conversion, whatever dashes the
    // titles hold after it.
    return valeurNumerique(ligne.substr(0, tiret));
}

// Characters that may be typed into a cell: 32 to 125, the Windows-1252 curly quotes 145 and 146,
// and 160 upwards. Control codes such as Backspace (8) are refused, so that key acts on a cell
// through Grid1_KeyDown alone.
bool caractereAdmis(int code) {
    return (code >= 32 && code <= 125) || code == 145 || code == 146 || code >= 160;
}

// The tick's reads: a file another workstation holds is read again once the lock message is
// acknowledged, kEssaisVerrou tries in all.
std::string lireAuTic(Ui& ui, const std::string& chemin,
                      Ouverture ouverture = Ouverture::Existant) {
    // The warning names the tick as its procedure, so this helper suits the tick's methods only.
    // The editor calls lireFichier directly and gets no retries.
    return reessayerSiVerrouille([&] { return lireFichier(chemin, ouverture); },
                                 avertissementVerrou(ui, "Form0.Timer1_Timer"));
}

} // namespace

// Sets the controls' fixed properties and connects the events. No file or printer is touched until
// onLoad runs, and the timer stays off until Form_Load has placed the window.
Form0::Form0(Programme& programme) : Form("form0"), p_(programme) {
    setBorderStyle(BorderStyle::None);
    setShowInTaskbar(false);
    picture1.setAutoSize(true);
    Command1.setCaption("Initialisation");
    Command1.move(0, 0, 1800, 400);
    Timer1.setInterval(255);
    Timer1.setEnabled(false);
    Option1[0].setCaption("Insérer avant"_w);
    Option1[1].setCaption("Insérer après"_w);
    Option1[2].setCaption("Supprimer");
    for (OptionButton* o : Option1.elements()) o->setGraphical(true);
    Option2.setCaption("Quitter");
    Option2.setGraphical(true);
    Option2.setBackColor(Vert);

    onLoad = [this] { Form_Load(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
    Command1.onClick = [this] { Command1_Click(); };
    Option1.onClick = [this](int index) { Option1_Click(index); };
    Option2.onClick = [this] { Option2_Click(); };
    Grid1.onKeyDown = [this](int& keyCode, int shift) { Grid1_KeyDown(keyCode, shift); };
    Grid1.onKeyPress = [this](int& keyAscii) { GRID1_KeyPress(keyAscii); };
    Text1.onKeyPress = [this](int& keyAscii) { Text1_KeyPress(keyAscii); };
    Grid1.onEnterCell = [this] { Grid1_EnterCell(); };
    Grid1.onLeaveCell = [this] { grid1_LeaveCell(); };
    Grid1.onMouseDown = [this](int button, int shift, double x, double y) {
        Grid1_MouseDown(button, shift, x, y);
    };
}

// ---- Load ----

void Form0::Form_Load() {
    const Screen& ecran = p_.ui.screen();
    // The scale factors are stored first because disposerEditeur, and later the main window,
    // multiply their design sizes by them.
    p_.EchelleHauteur = ecran.echelleHauteur();
    p_.EchelleLargeur = ecran.echelleLargeur();
    p_.CheminDossier.clear();
    // Slot 0 holds "A-nouveau", so a month number is its own index: 2 gives "Février".
    p_.NomsMois = {"A-nouveau", "Janvier", "Février"_w, "Mars",    "Avril",    "Mai",       "Juin",
                   "Juillet",   "Août"_w,  "Septembre", "Octobre", "Novembre", "Décembre"_w};

    auto fichierLogo = p_.reglages.dossierProgramme / "winlogo.bmp";
    std::string cheminLogo = nomDepuisHote(fichierLogo.string());
    auto fatal = [&](int numero) {
        p_.ui.msgBox(messageErreurGrave(numero, "Form0_Load"), {.icon = MsgBoxIcon::Critical});
        p_.ui.endProgram();
    };
    try {
        picture1.setPicture(loadPicture(fichierLogo, ecran.twipsPerPixelX, ecran.twipsPerPixelY));
    } catch (const FileError& e) {
        // An access error on the logo is passed over and the load goes on without setting a
        // picture. Any other error ends the program, a missing file or folder after a box of its
        // own.
        if (e.numero() != ErreurAcces) {
            if (e.numero() == ErreurFichierAbsent || e.numero() == ErreurCheminAbsent)
                p_.ui.msgBox(messageAbsent(cheminLogo, "Form0_Load"));
            fatal(e.numero());
        }
    }
    try {
        picture1.print(std::string(18, ' ') + p_.imprimantes.current().deviceName());
    } catch (const PrinterError& e) {
        fatal(e.numero());
    }

    picture1.move(0, 0);
    // The window takes its size from picture1, which sizes itself to its picture, so this must
    // follow the loading, and the centring must follow the sizing. A picture 6000 wide on a screen
    // 15360 wide puts the left edge at 4680.
    setWidth(picture1.width());
    setHeight(picture1.height());
    move((ecran.width - width()) / 2, (ecran.height - height()) / 2);

    Timer1.setEnabled(true);
    Command1.move((width() - Command1.width()) / 2, (height() - Command1.height()) / 2);
    // Command1 is shown by the tick when there is no target; the grid, the buttons and the edit
    // box are shown by chargerTable.
    Command1.setVisible(false);
    Grid1.setVisible(false);
    for (OptionButton* o : Option1.elements()) o->setVisible(false);
    Option2.setVisible(false);
    Text1.setVisible(false);
    p_.ui.show(*this);
}

// ---- Timer tick ----

void Form0::Timer1_Timer() {
    // Off at once, not after poste.bat: a box shown below lets events run, and the tick must
    // not start a second time under it.
    Timer1.setEnabled(false);
    // Passed by reference and set before each read, so that the catch below can name the file in
    // use when the error came.
    std::string chemin;
    try {
        lireNumeroPoste(chemin);
        p_.CodeAppli = "QBT";
        p_.SuffixeAppli = "QBT";
        lireTableCibles(chemin);
        // Returning here keeps this window on screen, since remplirListeConnexion would hide it.
        // The timer stays off until the editor has saved a table.
        if (p_.NombreCibles == 0) {
            Command1.setCaption("Initialisation");
            Command1.setVisible(true);
            return;
        }
        remplirListeConnexion(chemin);
    } catch (const FileError& e) {
        erreurTick(e, chemin);
    }
    // Outside the try, so a file error thrown while the dialog is open is not reported as one of
    // the tick's. It is also reached when the login list came out empty, after that case's own
    // box.
    p_.ui.showModal(p_.form91);
}

void Form0::lireNumeroPoste(std::string& chemin) {
    // The folder name ends with a separator: file names are appended to it as it stands, and its
    // last character is cut off before the folder is made.
    std::string basic = p_.dossierBasic();
    chemin = basic + "poste.bat";
    if (!existe(chemin)) {
        // A new workstation has no folder basic yet: it is made with the file.
        creerDossiers(basic.substr(0, basic.size() - 1));
        // The single "1" makes a new workstation number 1 when the file is read back just below.
        remplacerFichier(chemin, "1");
    }
    std::string contenu = lireAuTic(p_.ui, chemin);
    p_.NumeroPoste.clear();
    // Digits are tried from 1 to 9 and the first one found anywhere in the file is kept, so the
    // lowest wins and not the first written: "32" gives 2 and "10" gives 1. A zero does not count.
    for (char chiffre = '1'; chiffre <= '9' && p_.NumeroPoste.empty(); ++chiffre)
        if (contenu.find(chiffre) != std::string::npos) p_.NumeroPoste = std::string(1, chiffre);
    if (p_.NumeroPoste.empty()) {
        p_.ui.msgBox("Insérer le fichier poste.bat dans c:\\basic : tél : 01 99 00 47 26 "_w);
        p_.ui.endProgram();
    }
}

void Form0::lireTableCibles(std::string& chemin) {
    // Workstation 2 reads ZZACCQBT.2; chargerTable builds the same name for the editor, and the
    // two must stay alike.
    chemin = p_.dossierBasic() + "ZZACCQBT." + p_.NumeroPoste;
    // Each tick reads the table anew: the editor's "Quitter" runs it again.
    p_.TableCibles.clear();
    p_.NombreCibles = 0;
    std::string contenu = lireAuTic(p_.ui, chemin, Ouverture::CreerSiAbsent);
    // An empty file leaves NombreCibles at 0, which is what makes the tick offer the editor.
    if (contenu.empty()) return;
    TableLongueurs table = lireTableLongueurs(contenu, FormeTable::colonnes(), chemin);
    for (auto& ligne : table.lignes) {
        // A row whose first field is empty is no target, so the blank row the editor offers for a
        // new table does not count if saved untouched. Targets are numbered over the kept rows
        // only: with rows C, blank and D, D is target 2 although it is the editor's third row.
        if (ligne.empty() || ligne[0].empty()) continue;
        p_.TableCibles.push_back(std::move(ligne));
        ++p_.NombreCibles;
    }
}

void Form0::remplirListeConnexion(std::string& chemin) {
    p_.ui.hide(*this);
    ComboBox& liste = p_.form91.Combo1;
    p_.ui.load(p_.form91);
    liste.clear();
    for (int k = 1; k <= p_.NombreCibles; ++k) {
        // Field 8 is trimmed and upper-cased before the test, so "h " passes too. Rows left out
        // still use up their number k, so the list may run 1, 4, 5; the number in front of a line
        // remains the target's own.
        if (majuscules(sansBlancs(p_.champCible(k, 8))) != "H") continue;
        liste.addItem(majuscules(std::to_string(k) + "- " + p_.champCible(k, 4) + "-" +
                                 p_.champCible(k, 3) + "-" + p_.champCible(k, 2) + "-" +
                                 p_.champCible(k, 1)));
    }
    if (liste.listCount() == 0) {
        p_.ui.msgBox("Créer au moins une cible"_w);
        return;
    }
    chemin = p_.dossierBasic() + "ZZpilQBT." + p_.NumeroPoste;
    std::string derniere = lireAuTic(p_.ui, chemin, Ouverture::CreerSiAbsent);
    // The first line is chosen before the remembered one is looked for, so a file that is empty,
    // holds no dash or names a target no longer listed still leaves a selection.
    liste.setListIndex(0);
    auto numero = numeroDeLigne(derniere);
    if (!numero) return;
    // Only the numbers are compared, not the titles, so a target renamed since is still found; 3
    // matches "3- ..." but not "13- ...".
    for (int i = 0; i < liste.listCount(); ++i)
        if (numeroDeLigne(liste.list(i)) == numero) liste.setListIndex(i);
}

void Form0::erreurTick(const FileError& e, const std::string& chemin) {
    constexpr std::string_view procedure = "Form0.Timer1_Timer";
    int n = e.numero();
    if (n == ErreurFichierAbsent || n == ErreurCheminAbsent)
        p_.ui.msgBox(messageAbsent(chemin, procedure));
    // A missing folder gets the absent box and then this one, a missing file the absent box and
    // then the fatal one, and an access error this one alone.
    if (n == ErreurAcces || n == ErreurCheminAbsent)
        p_.ui.msgBox("Installer le disque miroir\r\n" + lignesProcedure(procedure));
    else
        p_.ui.msgBox(messageErreurGrave(n, procedure) + "\r\n\r\nDetruire zzpil*.*",
                     {.icon = MsgBoxIcon::Critical});
    // The method is declared noreturn, so endProgram must not come back. The tick relies on this:
    // falling out of its catch would open the login dialog on tables read only in part.
    p_.ui.endProgram();
}

// ---- Target editor ----

void Form0::Command1_Click() {
    Command1.setVisible(false);
    // The layout comes first because chargerTable fills the columns and adds rows under the two
    // heading rows set there.
    disposerEditeur();
    try {
        chargerTable();
    } catch (const FileError& e) {
        constexpr std::string_view procedure = "Form0.Command1_Click";
        if (e.numero() == ErreurFichierAbsent || e.numero() == ErreurCheminAbsent)
            p_.ui.msgBox(messageAbsent(CheminTable, procedure));
        else
            p_.ui.msgBox(messageErreurGrave(e.numero(), procedure), {.icon = MsgBoxIcon::Critical});
    }
}

void Form0::disposerEditeur() {
    const double EH = p_.EchelleHauteur, EL = p_.EchelleLargeur;
    Grid1.move(100 * EL, 100 * EH, width() - 200 * EL, 0.45 * height());
    double basGrille = Grid1.top() + Grid1.height();
    // The height under the grid, less 600 for three rows of controls 200 high, is shared into four
    // equal gaps. With EH 1, a height of 4000 and the grid ending at 1900, g is 2100 and h is 375:
    // the buttons stand at 2275, the edit box at 2850 and "Quitter" at 3425, which leaves 375
    // below.
    double g = entierArrondi(height() - basGrille);
    double h = entierArrondi((g - 600 * EH) / 4);
    double hauteurBouton = 200 * EH;
    // Three widths must leave room between the buttons, as the outer two sit flush with the grid's
    // edges and the middle one is centred. A grid 3000 wide with EL 1 gives 970 each and two gaps
    // of 45.
    double largeurBouton = Grid1.width() / 3 - 30 * EL;
    double ligneBoutons = basGrille + h;
    Option1[0].move(Grid1.left(), ligneBoutons, largeurBouton, hauteurBouton);
    Option1[1].move((width() - largeurBouton) / 2, ligneBoutons, largeurBouton, hauteurBouton);
    Option1[2].move(Grid1.left() + Grid1.width() - largeurBouton, ligneBoutons, largeurBouton,
                    hauteurBouton);
    Text1.move(Grid1.left(), ligneBoutons + hauteurBouton + h, Grid1.width(), hauteurBouton);
    Text1.setText("Pour modifier : Sélectionner, F2, Editer , Entrée"_w);
    Option2.move(Text1.left(), Text1.top() + Text1.height() + h, Text1.width(), Text1.height());

    // Titles and hints are fixed rows: the save never writes them, so they cannot be edited.
    Grid& grille = Grid1.grid();
    grille.setCols(kColonnes);
    // Cutting the grid back to its heading rows makes the next load start without the target rows
    // of an earlier opening.
    grille.setRows(kPremiereLigneCible);
    grille.setFixedCols(0);
    grille.setFixedRows(kPremiereLigneCible);
    for (int c = 0; c < kColonnes; ++c) {
        grille.setTextMatrix(0, c, std::string(kColonnesEditeur[c].titre));
        grille.setTextMatrix(1, c, std::string(kColonnesEditeur[c].indication));
        grille.setColumnWidth(c, int(entierArrondi(kColonnesEditeur[c].largeur * EL)));
        grille.setColumnAlignment(c, Alignment::LeftCenter);
    }
}

void Form0::chargerTable() {
    // Kept in a member because Option2_Click must write to the very file that was read here.
    CheminTable = p_.dossierBasic() + "ZZACCQBT." + p_.NumeroPoste;
    std::string contenu = lireFichier(CheminTable, Ouverture::CreerSiAbsent);
    LignesTable lignes;
    NombreLignesTable = 0;
    if (!contenu.empty()) {
        TableLongueurs table = lireTableLongueurs(contenu, FormeTable::colonnes(), CheminTable);
        NombreLignesTable = table.premierCompte;
        lignes = std::move(table.lignes);
    }
    Grid& grille = Grid1.grid();
    // A table without rows gets one empty row to type the first target in.
    int lignesCibles = std::max<int>(1, int(lignes.size()));
    grille.setRows(kPremiereLigneCible + lignesCibles);
    // A row with fewer than 16 fields leaves its last cells as they are, and fields past the 16th
    // have no column to go to.
    for (std::size_t i = 0; i < lignes.size(); ++i)
        for (std::size_t j = 0; j < lignes[i].size() && j < std::size_t(kColonnes); ++j)
            grille.setTextMatrix(kPremiereLigneCible + int(i), int(j), lignes[i][j]);
    // Shades rows 2, 4, 6 and so on, that is the first target and every second one after it, as
    // the rows stand at loading.
    for (int r = kPremiereLigneCible; r < grille.rows(); r += 2)
        grille.setCellBackColour(CellRange(r, 0, r, kColonnes - 1), kFondLignePaire);
    allerA(kPremiereLigneCible, 0);
    Grid1.setLeft((width() - Grid1.width()) / 2);
    Grid1.setVisible(true);
    for (OptionButton* o : Option1.elements()) o->setVisible(true);
    Text1.setVisible(true);
    Option2.setVisible(true);
    Grid1.setFocus();
}

bool Form0::ligneCibleCourante() const {
    return Grid1.grid().row() >= kPremiereLigneCible;
}

void Form0::allerA(int row, int col) {
    Grid& grille = Grid1.grid();
    if (row == grille.row() && col == grille.col()) return;
    // Both handlers colour the cell that is current when they run, so the old cell must be left
    // before the selection moves and the new one entered after it.
    grid1_LeaveCell();
    grille.select(row, col, row, col);
    Grid1_EnterCell();
}

void Form0::Grid1_KeyDown(int& keyCode, int) {
    if (!ligneCibleCourante()) return;
    Grid& grille = Grid1.grid();
    if (keyCode == KeyF2) {
        // F2 only copies the text: the cell keeps its own until Enter in Text1 writes to the cell
        // that is current at that moment.
        Text1.setText(grille.text());
        Text1.setFocus();
    } else if (keyCode == KeyDelete) {
        grille.setText("");
    } else if (keyCode == KeyBack) {
        std::string texte = grille.text();
        // Calling pop_back on an empty string is undefined, hence the test. The text holds one
        // byte per character, so an accented letter goes whole.
        if (!texte.empty()) {
            texte.pop_back();
            grille.setText(texte);
        }
    }
}

void Form0::GRID1_KeyPress(int& keyAscii) {
    Grid& grille = Grid1.grid();
    if (keyAscii == KeyReturn) {
        int r = grille.row(), c = grille.col();
        // Enter walks to the right, then to the first column of the next row with the view
        // scrolled back to the left: from row 2, column 15 it goes to row 3, column 0. On the last
        // cell of the grid it stays put.
        if (c < grille.cols() - 1) {
            allerA(r, c + 1);
        } else if (r < grille.rows() - 1) {
            allerA(r + 1, 0);
            grille.setLeftCol(0);
        }
        return;
    }
    if (!caractereAdmis(keyAscii) || !ligneCibleCourante()) return;
    // Typed characters are added at the end of the cell, and those past the limit are dropped
    // without a message.
    if (grille.text().size() >= kCelluleMax) return;
    grille.setText(grille.text() + char(keyAscii));
}

void Form0::Text1_KeyPress(int& keyAscii) {
    if (keyAscii != KeyReturn) return;
    // A zeroed key is taken as handled, so the edit box does not act on Enter as well.
    keyAscii = 0;
    // Text past 999 characters is cut. With no target row current nothing is written, and the edit
    // box is emptied all the same.
    if (ligneCibleCourante())
        Grid1.grid().setText(std::string(premiers(Text1.text(), kCelluleMax)));
    Text1.setText("");
    Grid1.setFocus();
}

void Form0::Grid1_EnterCell() {
    Grid& grille = Grid1.grid();
    // The red starts at row 3, so the headings and the first target row keep their colour.
    // grid1_LeaveCell tests the same bound, which must stay equal for one to undo the other.
    if (grille.row() > kPremiereLigneCible)
        grille.setCellForeColour(CellRange(grille.row(), grille.col()), Rouge);
}

void Form0::grid1_LeaveCell() {
    Grid& grille = Grid1.grid();
    if (grille.row() > kPremiereLigneCible)
        grille.setCellForeColour(CellRange(grille.row(), grille.col()), Noir);
}

void Form0::Option1_Click(int index) {
    Grid& grille = Grid1.grid();
    // The current cell is left before the rows move and entered after, so that no cell keeps
    // the colour of the current one.
    grid1_LeaveCell();
    if (index == 0 || index == 1) {
        // With row 4 current, "before" inserts at 4 and "after" at 5. The floor keeps new rows out
        // of the headings: when no target is left and row 1 is current, "before" would give 1 and
        // is raised to 2.
        int r = std::max(grille.row() + (index == 1 ? 1 : 0), kPremiereLigneCible);
        grille.addItem("", r);
        grille.select(r, 0, r, 0);
        grille.setTopRow(grille.rows() - 1);
        ++NombreLignesTable;
    } else if (index == 2 && ligneCibleCourante()) {
        grille.removeItem(grille.row());
        --NombreLignesTable;
    }
    // An option button stays pressed once chosen; releasing it lets the same action be clicked
    // again.
    Option1[index].setValue(false);
    grille.select(grille.row(), 0, grille.row(), 0);
    Grid1_EnterCell();
    Grid1.setFocus();
}

void Form0::Option2_Click() {
    Option2.setValue(false);
    Grid1.setFocus();
    Grid1.setVisible(false);
    const Grid& grille = Grid1.grid();
    LignesTable lignes;
    // Blank rows are written too; it is the tick that skips those with an empty first field.
    for (int r = kPremiereLigneCible; r < grille.rows(); ++r) {
        auto& ligne = lignes.emplace_back();
        for (int c = 0; c < kColonnes; ++c) ligne.push_back(grille.textMatrix(r, c));
    }
    try {
        remplacerFichier(CheminTable,
                         ecrireTableLongueurs(lignes, FormeTable::colonnes(),
                                              NotationTable::EditeurCibles, kColonnes));
    } catch (const FileError& e) {
        // The edits stay on screen, to be saved again once the cause is mended.
        p_.ui.msgBox(messageErreurGrave(e.numero(), "Form0.Option2_Click"),
                     {.icon = MsgBoxIcon::Critical});
        Grid1.setVisible(true);
        return;
    }
    for (OptionButton* o : Option1.elements()) o->setVisible(false);
    Text1.setVisible(false);
    Option2.setVisible(false);
    // Reached only after a successful save, so the tick reads back what was just written.
    Timer1.setEnabled(true);
}

// ---- Folder tree of a target ----

void Form0::Grid1_MouseDown(int, int, double, double) {
    // Only a press on a target row's column "I": the heading rows hold no target.
    if (Grid1.grid().col() != kColonneI) return;
    // The pressed row and the current row are tested apart, since a press on a heading need not
    // move the current cell.
    if (Grid1.mouseRow() < kPremiereLigneCible || !ligneCibleCourante()) return;
    arborescenceCible();
}

void Form0::arborescenceCible() {
    Grid& grille = Grid1.grid();
    const int r = grille.row();
    p_.ui.setHourglass(true);
    // Leaves column "I", so that it is not still the current column at a later press elsewhere.
    allerA(r, 0);
    std::string lieu(sansBlancs(grille.textMatrix(r, 0)));
    const std::string site = grille.textMatrix(r, 1);
    const std::string extension = grille.textMatrix(r, 2);
    auto refuser = [&](const std::string& message) {
        p_.ui.setHourglass(false);
        p_.ui.msgBox(message);
    };
    // The three fields are checked before the first folder is made, so a refused target changes
    // nothing on disk.
    if (lieu.empty()) return refuser("Unité non spécifiée C E ????"_w);
    if (!estNomSimple(site)) return refuser(messageNomIncorrect("Site", site));
    if (!estNomSimple(extension)) return refuser(messageNomIncorrect("Extension", extension));

    std::string racine = racineCible(lieu, site, p_.SuffixeAppli);
    std::string dossier0 = racine + "\\dossier0";
    // Parents are listed before their children. The full list is 112 folders: these two, the
    // hundred from r00 to r99, four more under dossier0 and six under the root.
    std::vector<std::string> dossiers = {racine, dossier0};
    for (int k = 0; k < 100; ++k) dossiers.push_back(dossier0 + "\\r" + deuxChiffres(k));
    for (auto nom : {"invnomen", "invnomas", "invnumss", "invthera"})
        dossiers.push_back(dossier0 + "\\" + nom);
    for (auto nom : {"thera", "agend199", "agend200", "agend201", "tables", "factures"})
        dossiers.push_back(racine + "\\" + nom);
    for (const auto& dossier : dossiers) {
        try {
            creerDossiers(dossier);
        } catch (const FileError& e) {
            // One folder refused for access does not stop the rest; any other error ends the
            // program with the remaining folders not made.
            if (e.numero() == ErreurAcces) continue;
            p_.ui.msgBox(messageErreurGrave(e.numero(), "Form0.Grid1_MouseDown"),
                         {.icon = MsgBoxIcon::Critical});
            p_.ui.endProgram();
        }
    }
    p_.ui.setHourglass(false);
}

} // namespace pyl
