/*
 * Shows a two-column grid of questions and answers for the job named by CodeQuestionnaire and
 * hands the answers back through the shared Programme. Loading fills the grid in layers: printer
 * rows, the job's own rows, the answers saved last time, then today's date or the cycle for the
 * jobs that need them, each layer able to write over the one before. OK copies the grid to
 * ReponsesParametres, checks it, saves it to the answer file and prepares the printer.
 * RetourQuestionnaire tells the caller the outcome, 1 for OK and 0 for a cancelled or refused
 * dialog. Grid rows count from 0 but ReponsesParametres entries from 1, so row r is always entry r
 * + 1.
 */
#include "shell/form95.h"

#include <cmath>

#include "platform/files/clock.h"
#include "platform/files/file_error.h"
#include "platform/files/open_file.h"
#include "platform/print/printer.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"
#include "platform/text/windows1252.h"
#include "records/cycle_guide.h"
#include "shell/answer_file.h"
#include "shell/messages.h"
#include "shell/printer_setup.h"
#include "shell/programme.h"

namespace pyl {

namespace {

constexpr std::string_view kAideModification =
    "Pour modifier : Sélectionner, Appuyer sur F2, Valider avec enter"_w;
constexpr std::string_view kAideCycleRefuse = "Numéro de cycle entre 501 et 999"_w;
// Grid rows, counted from 0: the cycle on row 4 is entry 5 of ReponsesParametres.
constexpr int kPremiereLigneDuTravail = 4;
constexpr int kLigneCycle = 4;
constexpr int kLigneDate = 5;
constexpr int kLigneNegatives = 11;
constexpr int kLigneVerrouillage = 21;
constexpr double kHauteurLigneAgrandie = 270;

// Codes are Windows-1252: printable ASCII up to 125, the two single curly quotes (145 and 146),
// and everything from 160 up, which takes in the accented letters. Control keys such as Enter or
// Backspace fail the test and are never added to a cell.
bool touchePermise(int code) {
    return (code >= 32 && code <= 125) || code == 145 || code == 146 || code >= 160;
}

// The filler is exclamation marks, not dots; n must not be negative, as it is cast to an unsigned
// size.
std::string points(int n) {
    return std::string(std::size_t(n), '!');
}

// A 31-character text comes out as 62 + 31 + 91 = 184 characters.
std::string aideEncadree(std::string_view texte) {
    return points(62) + std::string(texte) + points(91);
}

std::string messageVerrou(const FileError& e) {
    return messageDossierReserve(e.chemin(), kProcedureMenu);
}

// Picks columns 2, 3 and 9 in table order; a row needs at least ten columns because index 9 is
// read.
std::vector<RangTeletrans> rangsTeletrans(const Programme& p) {
    std::vector<RangTeletrans> rangs;
    for (const auto& ligne : p.TableTeletrans.lignes)
        rangs.push_back({ligne[2], ligne[3], ligne[9]});
    return rangs;
}

// Supplies the cycle search with its user interface: an input box for its questions and a message
// box for a locked folder. The four-argument CycleCourant called here is a separate overload from
// the one below. An empty result means no cycle was settled.
std::optional<CycleTrouve> chercherCycleCourant(Programme& p) {
    Ui& ui = p.ui;
    QuestionGuide question = [&ui](std::string_view invite, std::string_view defaut) {
        return ui.inputBox(invite, {.defaultText = std::string(defaut)});
    };
    return CycleCourant(cheminGuideCycles(p.connexion), question, rangsTeletrans(p),
                        [&ui](const FileError& e) { ui.msgBox(messageVerrou(e)); });
}

} // namespace

// On failure NumeroCycle keeps its former value. Unlike proposerCycle, this leaves
// DernierCycleMarque alone even on success.
bool CycleCourant(Programme& p) {
    auto trouve = chercherCycleCourant(p);
    if (!trouve) {
        p.ui.beep();
        return false;
    }
    p.NumeroCycle = trouve->NumeroCycle;
    return true;
}

// Sizes and positions here are provisional: charger recomputes them from the scale factors at each
// load.
Form95::Form95(Programme& programme) : Form("Form95"), p_(programme) {
    setCaption("");
    setBorderStyle(BorderStyle::FixedSingle);
    setControlBox(false);
    setShowInTaskbar(false);
    setBackColor(CouleurFondQuestionnaire);
    move(0, 0, 7200, 6000);

    grille4.grid().setCols(2);
    grille4.grid().setRows(5);
    grille4.move(200, 200, 6650, 3600);
    Command1.setCaption("OK");
    Command1.setGraphical(true);
    Command1.setBackColor(Vert);
    Command1.move(200, 4300, 1200, 400);
    Command2.setCaption("Annuler");
    Command2.move(5650, 4300, 1200, 400);
    Liste1.move(2525, 4300, 2000, 400);
    Command3.setCaption("Agrandir");
    Command3.move(2525, 4750, 2000, 200);
    Option2.move(1975, 4450, 200, 200);
    Text1.move(200, 5000, 6650, 285);
    Text2.setMultiLine(true);
    Text2.setFont({.name = "Courier New", .size = 8.25});
    Text2.move(200, 5385, 6650, 300);

    onLoad = [this] { Form_Load(); };
    Command1.onClick = [this] { Command1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command3.onMouseDown = [this](int b, int s, double x, double y) {
        Command3_MouseDown(b, s, x, y);
    };
    grille4.onKeyDown = [this](int& keyCode, int shift) { grille4_KeyDown(keyCode, shift); };
    grille4.onKeyPress = [this](int& keyAscii) { grille4_KeyPress(keyAscii); };
    Text1.onKeyPress = [this](int& keyAscii) { Text1_KeyPress(keyAscii); };
    Liste1.onMouseDown = [this](int b, int s, double x, double y) { Liste1_MouseDown(b, s, x, y); };
    Option2.onClick = [this] { Option2_Click(); };
}

void Form95::Form_Load() {
    try {
        charger();
    } catch (const FileError&) {
        // The caller's handler reports it; the dialog does not stay half loaded.
        p_.RetourQuestionnaire = 0;
        p_.ui.unload(*this);
        throw;
    }
}

// The order matters. Saved answers need the job's rows to exist, disposer needs the final row
// count to size the grid, and the cycle comes last so that it replaces the one saved with the
// previous answers. The early returns follow steps that have already informed the user.
void Form95::charger() {
    Printers& imprimantes = p_.imprimantes;
    if (!imprimantes.deviceNames().empty()) imprimantes.select(imprimantes.current().deviceName());

    const double EL = p_.EchelleLargeur, EH = p_.EchelleHauteur;
    Text2.setText("");
    // Stays 0 until OK is pressed, so a load that stops early reads as a cancelled dialog.
    p_.RetourQuestionnaire = 0;
    move(p_.GaucheQuestionnaire, p_.HautQuestionnaire, p_.LargeurQuestionnaire, height());
    Text1.setText(kAideModification);
    Command1.setCaption("OK");
    Command2.setCaption("Annuler");
    Liste1.setVisible(true);
    Grid& g = grille4.grid();
    g.setCols(2);

    g.setColumnWidth(0, int(entierArrondi(3200 * EL)));
    g.setColumnWidth(1, int(entierArrondi(3100 * EL)));
    g.setColumnAlignment(0, Alignment::LeftCenter);
    g.setColumnAlignment(1, Alignment::LeftCenter);
    grille4.setWidth(g.columnWidth(0) + g.columnWidth(1) + 350 * EL);
    setWidth(grille4.width() + 300 * EL);
    grille4.setLeft((width() - grille4.width()) / 2);
    grille4.setTop(200 * EH);
    g.setRows(5);

    // piege_ holds a mark for the step in progress; the error box of Command1_Click prints the
    // last one set.
    piege_ = "E";
    Liste1.clear();
    for (const std::string& nom : imprimantes.deviceNames()) Liste1.addItem(nom);
    piege_ = "F";

    lignesImprimante();
    // False means refuser has already unloaded the dialog, so nothing more may be filled in.
    if (p_.CodeQuestionnaire == "file95-1" && !orientationDesLots()) return;
    lignesDuTravail();
    reponsesPrecedentes();
    disposer(3200, 3600);

    std::string aujourdhui = jjmmaaaa(horloge().maintenant().date);
    // Comes after reponsesPrecedentes so that today's date wins over the saved one.
    if (p_.CodeQuestionnaire == "file95-Q") g.setTextMatrix(4, 1, aujourdhui);
    if (estTravailCycle(p_.CodeQuestionnaire) && !proposerCycle()) return;

    // The cursor starts on the first job question or, when the job adds no rows, on the last
    // printer row.
    g.setRow(g.rows() > kLignesImprimante ? kPremiereLigneDuTravail : kLignesImprimante - 1);
    g.setCol(1);
}

// Gives up on the questionnaire: files are closed before the box waits for the user, and the
// dialog is then unloaded with a 0 result. Callers must return at once afterwards.
void Form95::refuser(std::string_view message) {
    fermerTousLesFichiers();
    p_.ui.msgBox(message);
    p_.RetourQuestionnaire = 0;
    p_.ui.unload(*this);
}

void Form95::lignesImprimante() {
    Grid& g = grille4.grid();
    const std::string& code = p_.CodeQuestionnaire;
    for (int r = 0; r < kLignesImprimante; ++r) {
        std::string valeur = valeurImprimanteParDefaut(code, r);
        // Row 1 is the printer name: the printer in use replaces the default whenever at least one
        // is installed.
        if (r == 1 && !p_.imprimantes.deviceNames().empty())
            valeur = p_.imprimantes.current().deviceName();
        g.setTextMatrix(r, 0, libelleImprimante(code, r));
        g.setTextMatrix(r, 1, valeur);
        p_.ReponsesParametres[std::size_t(r + 1)][2] = valeur;
    }
}

// Takes the orientation for "file95-1" from the third answer saved by "file95-4", which must
// therefore have been run first for the same ExtensionCible. Case does not matter: a saved "v"
// becomes "V". A file with fewer than three answers yields an empty value and is refused like any
// other wrong letter.
bool Form95::orientationDesLots() {
    piege_ = "G";
    auto lots = lireFichierReponses(
        cheminFichierReponses(p_.dossierBasic(), "file95-4", p_.connexion.ExtensionCible));
    if (lots.empty()) {
        refuser("Refaire Lots et fichiers dranx-b2");
        return false;
    }
    std::string valeur = lots.size() > 2 ? lots[2] : std::string();
    std::string orientation = majuscules(sansBlancs(valeur));
    if (orientation != "V" && orientation != "H") {
        refuser("Erreur orientation V/H  " + valeur);
        return false;
    }
    grille4.grid().setTextMatrix(2, 1, orientation);
    // Grid row 2 is entry 3.
    p_.ReponsesParametres[3][2] = orientation;
    return true;
}

// Row 4 takes libelles[0], row 5 libelles[1] and so on, so the questionnaire must supply
// nombreLignes - 4 labels. Answers are blanked so that none remain from an earlier use of the
// grid.
void Form95::lignesDuTravail() {
    Grid& g = grille4.grid();
    Questionnaire q = questionnaire(p_.CodeQuestionnaire, p_.tables.NombreSections);
    g.setRows(q.nombreLignes);
    if (p_.CodeQuestionnaire == "pyl-75") piege_ = "C";
    for (int r = kPremiereLigneDuTravail; r < q.nombreLignes; ++r) {
        g.setTextMatrix(r, 0, q.libelles[std::size_t(r - kPremiereLigneDuTravail)]);
        g.setTextMatrix(r, 1, "");
    }
}

void Form95::reponsesPrecedentes() {
    std::string nom = p_.CodeQuestionnaire + "." + p_.connexion.ExtensionCible;
    std::string chemin = p_.dossierBasic() + nom;
    // Runs before the read, so answers it brings over from the programme folder are found at the
    // new path.
    reprendreAncienFichierReponses(p_.reglages.dossierProgramme / nom, chemin);
    auto valeurs = lireFichierReponses(chemin);
    piege_ = "D";
    Grid& g = grille4.grid();
    // Answers are matched by position alone: value 5 goes to row 4. A shorter file leaves the
    // remaining rows as they were, and values beyond the last row are ignored. Changing the order
    // of a job's questions therefore shifts its saved answers.
    for (std::size_t i = 1; i <= valeurs.size() && int(i) <= g.rows(); ++i) {
        // Row 1 always shows the printer in use, whatever was saved.
        if (i == 2) continue;
        g.setTextMatrix(int(i - 1), 1, std::string(sansBlancs(valeurs[i - 1])));
    }
}

void Form95::disposer(double largeurLibelles, double hauteurMax) {
    const double EL = p_.EchelleLargeur, EH = p_.EchelleHauteur;
    Grid& g = grille4.grid();
    g.setColumnWidth(0, int(entierArrondi(largeurLibelles * EL)));
    g.setColumnWidth(1, int(entierArrondi(3100 * EL)));
    grille4.setWidth(g.columnWidth(0) + g.columnWidth(1) + 350 * EL);
    // The grid grows with its rows up to the limit, past which it has to scroll. At scale 1, with
    // rows 270 high and a limit of 3600, 10 rows take 2900 and the form 4900, while 25 rows would
    // need 7250 and are cut to 3600.
    double hauteur = (g.rowHeight(0) + 20) * g.rows();
    grille4.setHeight(std::min(hauteur, hauteurMax * EH));
    setHeight(grille4.height() + 2000 * EH);
    placerBoutons();
}

// Works upward from the form's bottom edge and across from the grid, so the form's height and the
// grid's left and width must be final before the call. At scale 1 a form 5600 high puts the
// buttons at 3900 and Text1 at 4600.
void Form95::placerBoutons() {
    const double EL = p_.EchelleLargeur, EH = p_.EchelleHauteur;
    Command1.setTop(height() - 1700 * EH);
    Command2.setTop(Command1.top());
    Command1.setLeft(grille4.left());
    Command2.setLeft(grille4.left() + grille4.width() - Command2.width());
    Text1.move(Command1.left(), height() - 1000 * EH, grille4.width(), Text1.height());
    Text2.move(Command1.left(), Text1.top() + Text1.height() + 100 * EH, grille4.width(),
               Text2.height());
    Liste1.move(grille4.left() + (grille4.width() - 2000 * EL) / 2, Command1.top(), 2000 * EL,
                Command1.height());
    Command3.move(Liste1.left(), Liste1.top() + Liste1.height() + 50 * EH, Liste1.width(),
                  200 * EH);
    Option2.move(Liste1.left() - 550 * EL, Liste1.top() + 150 * EH);
}

// Fills in the cycle and date for cycle jobs. "file95-H" takes the last marked cycle from the
// guide; other jobs, and "file95-H" with an empty guide, go through chercherCycleCourant. False
// has two forms: after refuser the dialog is gone, but when no cycle is settled it stays open with
// a help text and a beep.
bool Form95::proposerCycle() {
    const std::string& code = p_.CodeQuestionnaire;
    Grid& g = grille4.grid();
    bool demarquage = code == "file95-H";
    std::optional<std::string> dernier;
    bool vide = true;
    // The block ends the life of guide before chercherCycleCourant turns to the same guide path.
    // vide is only meaningful for "file95-H".
    if (demarquage) {
        Ui& ui = p_.ui;
        GuideCycles guide(cheminGuideCycles(p_.connexion),
                          [&ui](const FileError& e) { ui.msgBox(messageVerrou(e)); });
        vide = guide.vide();
        if (!vide) dernier = guide.dernierCycleMarque();
    }
    if (demarquage && !vide) {
        // The guide has content but no marked cycle could be read from it, so there is nothing to
        // unmark.
        if (!dernier) {
            refuser("Préfixe non trouvé"_w);
            return false;
        }
        p_.NumeroCycle = *dernier;
    } else {
        auto trouve = chercherCycleCourant(p_);
        if (!trouve) {
            Text1.setText(kAideCycleRefuse);
            p_.ui.beep();
            return false;
        }
        p_.NumeroCycle = trouve->NumeroCycle;
        // On a first use DernierCycleMarque is left as it was.
        if (!trouve->premierUsage) p_.DernierCycleMarque = trouve->DernierCycleMarque;
    }

    g.setTextMatrix(kLigneCycle, 1, p_.NumeroCycle);
    g.setCellForeColour(CellRange(kLigneCycle, 1), Rouge);
    g.setTextMatrix(kLigneDate, 1, jjmmaaaa(horloge().maintenant().date));
    // This job needs at least 22 rows, as row 21 is written. The negatives answer is emptied so
    // that last time's value is not carried over, the locking answer is set to "OUI", and the grid
    // is scrolled to its end.
    if (code == "file95-3") {
        Text1.setText(aideEncadree("VERIFIER  LE   NUMERO DU CYCLE "));
        Text2.setText("Cycle " + p_.NumeroCycle);
        g.setTextMatrix(kLigneNegatives, 1, "");
        g.setCellForeColour(CellRange(kLigneNegatives, 1), Rouge);
        g.setTextMatrix(kLigneVerrouillage, 1, "OUI");
        g.setTopRow(g.rows() - 1);
    }
    if (demarquage) Text1.setText(aideEncadree("ATTENTION DEMARQUAGE DE TOUTE LA FACTURATION"));
    return true;
}

// Moves the current cell along as it colours, leaving it on the last odd row; with 6 rows that is
// row 5. Set the cursor after calling this, not before.
void Form95::teinterLignesImpaires() {
    Grid& g = grille4.grid();
    for (int r = 1; r < g.rows(); r += 2) {
        g.setRow(r);
        g.setCol(1);
        g.setCellBackColour(CellRange(r, 1), CouleurLigneImpaire);
    }
}

// F2 copies the cell to Text1 for editing, on job rows only, while Delete and Backspace act
// directly on any answer, printer rows included. The label column is never changed.
void Form95::grille4_KeyDown(int& keyCode, int) {
    Grid& g = grille4.grid();
    if (g.col() != 1) return;
    if (keyCode == KeyF2 && g.row() >= kPremiereLigneDuTravail) {
        Text1.setText(g.text());
        Text1.setFocus();
    } else if (keyCode == KeyDelete) {
        g.setText("");
    } else if (keyCode == KeyBack && !g.text().empty()) {
        std::string t = g.text();
        // Text is Windows-1252, one byte per character, so dropping a byte removes one whole
        // character, accented or not.
        t.pop_back();
        g.setText(t);
    }
}

void Form95::grille4_KeyPress(int& keyAscii) {
    Grid& g = grille4.grid();
    if (keyAscii == KeyReturn) {
        // Enter steps down one row and stays put on the last one.
        if (g.row() < g.rows() - 1) g.setRow(g.row() + 1);
        g.setCol(g.col());
        g.setLeftCol(g.fixedCols());
        grille4.setFocus();
        return;
    }
    // No caret in a cell: a key adds its character at the end.
    if (g.col() == 1 && touchePermise(keyAscii)) g.setText(g.text() + char(keyAscii));
}

// Second half of the F2 edit. The text goes to the cell that is current when Enter is pressed, so
// moving the cursor in between changes its destination. Printer rows, 0 to 3, are refused.
void Form95::Text1_KeyPress(int& keyAscii) {
    Grid& g = grille4.grid();
    if (keyAscii != KeyReturn || g.row() < kPremiereLigneDuTravail) return;
    g.setText(Text1.text());
    grille4.setFocus();
}

void Form95::Liste1_MouseDown(int, int, double, double) {
    Grid& g = grille4.grid();
    g.setRow(1);
    g.setCol(1);
    std::string nom = Liste1.list(Liste1.listIndex());
    // The grid is updated only once the printer has been selected, so row 1 keeps the old name if
    // the choice fails.
    if (p_.imprimantes.select(nom))
        g.setTextMatrix(1, 1, nom);
    else
        p_.ui.msgBox("L'imprimante " + nom + " n'existe pas ");
}

void Form95::Option2_Click() {
    // Cleared straight away, as the option serves as a push button for the test page and must be
    // ready for another click.
    Option2.setValue(false);
    grille4.setFocus();
    try {
        imprimerPageEssai();
    } catch (const PrinterError& e) {
        // Past a device fault the test page is dropped; the dialog goes on.
        p_.imprimantes.current().killDoc();
        p_.ui.msgBox("Imprimante !!!! " + nombreTexte(e.numero()) + " " + e.texte(),
                     {.icon = MsgBoxIcon::Critical});
    }
}

// Prints samples of the Courier fonts, first in portrait and then in landscape, as one document:
// newPage separates the two halves and endDoc closes the second. A PrinterError at any point
// leaves it unfinished for Option2_Click to kill.
void Form95::imprimerPageEssai() {
    Printer& imprimante = p_.imprimantes.current();
    auto echantillon = [&](const std::string& police) {
        imprimante.setFontName(police);
        imprimante.printLine(imprimante.deviceName());
        imprimante.printLine();
        imprimante.printLine("Police " + police);
        imprimante.printLine();
        // Counts in half points: 12 to 21 gives ten sizes, from 6 to 10.5.
        for (int demiPoints = 12; demiPoints <= 21; ++demiPoints) {
            double taille = demiPoints / 2.0;
            imprimante.setFontSize(taille);
            imprimante.printLine("Taille " + nombreTexte(taille) + std::string(70, '+'));
            imprimante.printLine();
        }
    };
    for (Orientation o : {Orientation::Portrait, Orientation::Landscape}) {
        imprimante.setOrientation(o);
        for (const std::string& police : imprimante.fonts()) {
            std::string nom = majuscules(police);
            bool courier = nom.find("COURIER") != std::string::npos;
            bool nouvelle = nom.find("NEW") != std::string::npos;
            // Fonts named neither COURIER nor NEW are skipped. One with NEW alone, such as Times
            // New Roman, passes but adds just the three blank lines. A plain Courier is sampled
            // before those lines, a Courier New after them.
            if (!courier && !nouvelle) continue;
            if (courier && !nouvelle) echantillon(police);
            for (int i = 0; i < 3; ++i) imprimante.printLine();
            if (courier && nouvelle) echantillon(police);
        }
        if (o == Orientation::Portrait)
            imprimante.newPage();
        else
            imprimante.endDoc();
    }
}

void Form95::Command3_MouseDown(int, int, double, double) {
    const double EL = p_.EchelleLargeur, EH = p_.EchelleHauteur;
    Grid& g = grille4.grid();
    // Uses a fixed row height instead of the grid's own. At scale 1, 20 rows make 5400, cut to
    // 3600 when reduced and to 5200 when enlarged.
    double hauteurLignes = g.rows() * kHauteurLigneAgrandie * EH;
    // No flag records the state: a top edge under 100 scaled twips means the dialog is enlarged,
    // so this press shrinks it. Anything that moves the form changes what the next press does.
    if (top() < 100 * EH) {
        move(p_.GaucheQuestionnaire, p_.HautQuestionnaire - 100 * EH);
        g.setColumnWidth(0, int(entierArrondi(3200 * EL)));
        g.setColumnWidth(1, int(entierArrondi(3100 * EL)));
        grille4.setHeight(std::min(hauteurLignes, 3600 * EH));
        grille4.setWidth(g.columnWidth(0) + g.columnWidth(1) + 350 * EL);
        setWidth(grille4.width() + 300 * EL);
        setHeight(grille4.height() + 2000 * EH);
        Command3.setCaption("Agrandir");
    } else {
        const Screen& ecran = p_.ui.screen();
        move(0, 0, ecran.width, ecran.height);
        g.setColumnWidth(0, int(entierArrondi(4000 * EL)));
        g.setColumnWidth(1, int(entierArrondi(3100 * EL)));
        grille4.setHeight(std::min(hauteurLignes, 5200 * EH));
        Command3.setCaption("Rétrécir"_w);
    }
    // Common to both states: the grid is centred in the form's new width, then the buttons follow,
    // since they depend on both.
    grille4.setWidth(g.columnWidth(0) + g.columnWidth(1) + 350 * EL);
    grille4.setLeft((width() - grille4.width()) / 2);
    grille4.setTop(200 * EH);
    placerBoutons();
    g.setRow(1);
    g.setCol(1);
}

// Entries that loading has already put in ReponsesParametres are not undone, so callers must go by
// RetourQuestionnaire.
void Form95::Command2_Click() {
    p_.RetourQuestionnaire = 0;
    p_.ui.hide(*this);
    p_.ui.unload(*this);
    p_.form1.Command4.setBackColor(CouleurNeutre);
}

void Form95::Command1_Click() {
    try {
        p_.ui.doEvents();
        // Set before the checks: a refusal or a file error leaves it at 1 with the dialog still
        // open, and Annuler puts it back to 0.
        p_.RetourQuestionnaire = 1;
        Grid& g = grille4.grid();
        piege_ = "A";
        // Labels go in column 1 and answers in column 2 of each entry. Both are stored before
        // verifier, which reads the entries and not the grid's answers.
        for (int r = 0; r < g.rows(); ++r)
            p_.ReponsesParametres[std::size_t(r + 1)][1] = g.textMatrix(r, 0);
        for (int r = 0; r < g.rows(); ++r)
            p_.ReponsesParametres[std::size_t(r + 1)][2] = g.textMatrix(r, 1);
        piege_ = "B";
        if (!verifier()) return;
        // After the check and before the save, so the answer file receives the normalised cycle as
        // well.
        garderCycleSaisi();

        piege_ = "A2";
        std::vector<std::string> valeurs;
        // Saved in row order, the order in which reponsesPrecedentes puts them back.
        for (int r = 0; r < g.rows(); ++r)
            valeurs.push_back(p_.ReponsesParametres[std::size_t(r + 1)][2]);
        ecrireFichierReponses(cheminFichierReponses(p_.dossierBasic(), p_.CodeQuestionnaire,
                                                    p_.connexion.ExtensionCible),
                              valeurs);
        piege_ = "A3";
        // Entries 3 and 4 are the answers on grid rows 2 and 3.
        PrepareImprimante(p_, p_.ReponsesParametres[3][2], p_.ReponsesParametres[4][2]);
        piege_ = "A4";
        // Comes last, so a file error in an earlier step keeps the dialog and its answers on
        // screen.
        p_.ui.unload(*this);
    } catch (const FileError& e) {
        p_.ui.msgBox("Erreur n° "_w + nombreTexte(e.numero()) +
                     " dans module form95.command1.click\r\npiege = " + piege_ + "\r\n" +
                     descriptionErreur(e.numero()));
    }
}

// The cycle names the invoice files: kept as the three digits that were checked.
void Form95::garderCycleSaisi() {
    if (!estTravailCycle(p_.CodeQuestionnaire)) return;
    // A reference into the shared table, so the assignment changes the answer itself. Text that
    // cycleSaisi cannot read is left as typed.
    std::string& cycle = p_.ReponsesParametres[5][2];
    if (auto saisi = cycleSaisi(cycle)) cycle = *saisi;
}

// The job's own rules come first, and the length test runs only if they pass, so one error is
// shown at a time. An answer of exactly the maximum length is accepted.
bool Form95::verifier() {
    Grid& g = grille4.grid();
    auto erreur = verifierReponses(p_.CodeQuestionnaire, p_.ReponsesParametres);
    if (!erreur) {
        // The answer file's lengths have three digits.
        for (int r = 0; r < g.rows(); ++r) {
            if (p_.ReponsesParametres[std::size_t(r + 1)][2].size() <= kLongueurReponseMaximum)
                continue;
            // The answer number counts from 1 and the cursor row from 0: a fault on row 6 is given
            // as answer 7, cursor 6. The false leaves the label uncoloured.
            erreur = ErreurSaisie{
                r + 1, "La zone ' "_w + g.textMatrix(r, 0) + " ' dépasse 999 caractères ! "_w,
                false, r};
            break;
        }
    }
    if (!erreur) return true;
    p_.ui.msgBox(erreur->message,
                 {.icon = MsgBoxIcon::Exclamation, .title = std::string(kTitreSaisieIncorrecte)});
    if (erreur->marquerLibelle)
        g.setCellBackColour(CellRange(erreur->reponse - 1, 0), CouleurLibelleEnErreur);
    // Puts the cursor on the faulty answer, ready to be corrected.
    g.setRow(erreur->ligneCurseur);
    g.setCol(1);
    return false;
}

} // namespace pyl
