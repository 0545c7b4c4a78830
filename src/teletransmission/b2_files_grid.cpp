/*
 * Turns a click in the grid of B2 files into a printed dump or a recapitulative bordereau.
 * executer prepares the window and the record layouts, takes the file name from the clicked row,
 * and has lireFichierB2 load the whole file into contenu_. vidage then cuts contenu_ into
 * fixed-length records, words each through ligneEnregistrement and prints it with imprimerLigne.
 * File reading and printing go through instruction, which repeats a step, passes over it or ends
 * the program through fatale.
 */
#include "teletransmission/b2_files_grid.h"

#include <vector>

#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/files/lock_retry.h"
#include "platform/files/open_file.h"
#include "platform/print/printer.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/b2_layouts.h"
#include "records/data_paths.h"
#include "shell/messages.h"
#include "shell/programme.h"

namespace pyl {

namespace {

constexpr std::size_t kB2 = kLongueurEnregistrementB2;
constexpr Colour CouleurCyan = 0xFFFF00;

enum Colonne { Destinataire = 0, Fichier = 1, Vidage = 2, Bordereau = 3 };

// The fixed cut of a device line: first position and length of each zone.
constexpr std::pair<std::size_t, std::size_t> kCoupeLigneS[] = {
    {1, 1},  {2, 9},  {11, 14}, {25, 2}, {27, 3}, {30, 9}, {39, 1},
    {40, 2}, {42, 9}, {51, 1},  {52, 2}, {54, 6}, {60, 6}, {66, 1}};

// These faults are put to the user and tried again; another printer fault, such as
// ErreurObjetImprimante, goes to fatale.
bool estErreurImprimante(int numero) {
    return numero == ErreurDelaiImprimante || numero == ErreurPapier ||
           numero == ErreurPeripherique || numero == ErreurImprimante;
}

class ClicFichiersB2 {
  public:
    ClicFichiersB2(Programme& p, const BordereauB2& bordrecap)
        : p_(p), w_(p.form1), bordrecap_(bordrecap) {}

    void executer();

  private:
    // False when the file is missing or empty (said so).
    bool lireFichierB2();
    void vidage();
    void placerProgression(std::size_t n);
    void entete(Printer& imprimante);
    void imprimerLigne(Printer& imprimante, const std::string& ligne);
    std::string ligneEnregistrement(std::string_view e, int& slot, bool& ligneVide) const;
    void finVidage();
    void bordereau();

    template <class F> void instruction(const std::string& chemin, F&& f);
    [[noreturn]] void fatale(const std::string& chemin, int numero);

    Programme& p_;
    Form1& w_;
    const BordereauB2& bordrecap_;
    std::string DestinataireB2;
    std::string CheminFichierB2;
    std::string chemin_; // the full path
    std::string contenu_;
};

void ClicFichiersB2::executer() {
    w_.List1.clear();
    w_.List1.setBackColor(kWhite);
    w_.List1.setForeColor(kBlack);
    p_.EtatEcran = 51;
    // Nothing can be read with lengths that do not add up: the main window's load said so.
    ChargeModelesB2(p_.champsB2);

    const Grid& grille = w_.grille6.grid();
    const int ligne = grille.row(), colonne = grille.col();
    DestinataireB2 = grille.textMatrix(ligne, Destinataire);
    CheminFichierB2 = std::string(sansBlancs(grille.textMatrix(ligne, Fichier)));
    // Changed in the shared connection itself, so the path stays in capitals for whatever runs
    // later.
    p_.connexion.CheminDonnees = majuscules(p_.connexion.CheminDonnees);
    // The test comes after the reset above, so a click on another column still empties List1 and
    // changes EtatEcran.
    if (colonne != Vidage && colonne != Bordereau) {
        fermerTousLesFichiers();
        return;
    }
    chemin_ = prefixeEtSite(p_.connexion.CheminDonnees).prefixe + CheminFichierB2;
    if (!lireFichierB2()) return;
    if (colonne == Vidage) return vidage();
    bordereau();
}

bool ClicFichiersB2::lireFichierB2() {
    // A path from FAC<cycle>-F names folders under the prefix, nothing above it.
    bool simple = !CheminFichierB2.empty();
    // Splits at the backslashes and checks the parts in turn until one fails. The <= lets a
    // trailing backslash yield an empty last part: for "A\" debut reaches 2, the size, and the
    // name is refused; "A\B" gives A and B and passes if both are simple.
    for (std::size_t debut = 0; simple && debut <= CheminFichierB2.size();) {
        std::size_t fin = CheminFichierB2.find('\\', debut);
        if (fin == std::string::npos) fin = CheminFichierB2.size();
        const std::string_view composant =
            std::string_view(CheminFichierB2).substr(debut, fin - debut);
        simple = !composant.empty() && estNomSimple(composant);
        debut = fin + 1;
    }
    if (!simple) {
        p_.ui.msgBox(messageNomIncorrect("le fichier B2", CheminFichierB2));
        fermerTousLesFichiers();
        return false;
    }
    bool present = false;
    instruction(chemin_, [&] {
        present = existe(chemin_);
        if (present) contenu_ = lireFichier(chemin_);
    });
    // A passed-over access error leaves contenu_ empty, so it ends in the same box as a missing
    // file.
    if (present && !contenu_.empty()) return true;
    p_.ui.msgBox("Fichier " + chemin_ + "vide");
    fermerTousLesFichiers();
    return false;
}

void ClicFichiersB2::vidage() {
    // Whole records only: bytes after the last full one are not printed, and a file shorter than a
    // record gives just the heading.
    const std::size_t n = contenu_.size() / kB2;
    placerProgression(n);
    Printer* imprimante = nullptr;
    instruction(chemin_, [&] { imprimante = &p_.imprimantes.current(); });
    entete(*imprimante);
    // Lives across the loop so that ligneEnregistrement can hand one record's layout on to the
    // next.
    int slot = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        w_.Bar1.setValue(double(i));
        w_.Label2.setCaption("Traitement : " + std::to_string(i) + " sur " + std::to_string(n));
        bool ligneVide = false;
        const std::string ligne = ligneEnregistrement(
            std::string_view(contenu_).substr((i - 1) * kB2, kB2), slot, ligneVide);
        imprimerLigne(*imprimante, ligne);
        if (ligneVide) imprimerLigne(*imprimante, "");
    }
    instruction(chemin_, [&] { imprimante->endDoc(); });
    finVidage();
}

void ClicFichiersB2::placerProgression(std::size_t n) {
    const double EL = p_.EchelleLargeur, EH = p_.EchelleHauteur;
    const TextBox& t = w_.Text1;
    // Label1, Label2 and Bar1 are stacked downwards from Text1, each placed from the one moved
    // before it, so the order matters. With a scale of 1 and Text1 at top 1000, Label1 ends at
    // 1500, Label2 runs from 1550 to 1750 and Bar1 starts at 1950.
    w_.Label1.move(t.left(), t.top(), t.width(), 500 * EH);
    w_.Label1.setCaption("Vidage en cours de traitement.\r\nVeuillez patientez...");
    w_.Label1.setVisible(true);
    w_.Label2.move(t.left(), w_.Label1.top() + w_.Label1.height() + 50 * EH, t.width(), 200 * EH);
    w_.Label2.setCaption("");
    w_.Label2.setVisible(true);
    w_.List1.setTop(t.top() + t.height());
    w_.List1.setVisible(false);
    w_.Bar1.move(30 * EL, w_.Label2.top() + w_.Label2.height() + 200 * EH, t.width(), 300 * EH);
    w_.Bar1.setMin(0);
    w_.Bar1.setMax(double(n));
    w_.Bar1.setVisible(true);
    w_.Text1.setVisible(false);
    p_.ui.setHourglass(true);
}

void ClicFichiersB2::entete(Printer& imprimante) {
    instruction(chemin_, [&] {
        imprimante.setOrientation(Orientation::Landscape);
        imprimante.setFontSize(7);
    });
    imprimerLigne(imprimante, "Liste de contrôle (vidage) Fichier "_w + CheminFichierB2);
    imprimerLigne(imprimante, "");
    imprimerLigne(imprimante, imprimante.fontName() + "  " + nombreTexte(imprimante.fontSize()));
    imprimerLigne(imprimante, "");
    imprimerLigne(imprimante, "");
}

// A line that would pass the paper goes to a new page, under the dump's title.
void ClicFichiersB2::imprimerLigne(Printer& imprimante, const std::string& ligne) {
    instruction(chemin_, [&] {
        // A one-letter height stands for any line, even an empty one. A line ending exactly at the
        // page height still fits: 95 + 5 against 100 stays on the page. On a retry the position is
        // read afresh.
        if (imprimante.currentY() + imprimante.textHeight("X") > imprimante.pageHeight()) {
            imprimante.newPage();
            imprimante.setCurrentY(0);
            imprimante.printLine("Liste de contrôle (vidage) Fichier "_w + CheminFichierB2);
            imprimante.printLine();
        }
        imprimante.printLine(ligne);
    });
}

// A record of a type without layout keeps the layout of the record before it.
std::string ClicFichiersB2::ligneEnregistrement(std::string_view e, int& slot,
                                                bool& ligneVide) const {
    std::string ligne;
    const int type = int(valeurNumerique(e.substr(0, 1)));
    if (type == 3 && e[38] == 'S') {
        // Positions count from 1, hence debut - 1. The zones follow on without gaps from 1 to 66;
        // what comes after is not printed.
        for (auto [debut, longueur] : kCoupeLigneS) {
            ligne += e.substr(debut - 1, longueur);
            ligne += '-';
        }
        // slot and ligneVide are left as they were, so a device line neither changes the layout in
        // use nor draws a blank line.
        return ligne;
    }
    if (auto s = modeleEnregistrementB2(e)) slot = *s;
    const ValeursChampsB2 v = DecoupeEnregistrementB2(p_.champsB2, slot, e);
    for (int f = 1; f <= p_.champsB2.NombreChampsB2[std::size_t(slot)]; ++f) {
        ligne += v[f];
        ligne += '-';
    }
    ligneVide = type == 0 || type == 1 || type == 5 || type == 6 || type == 9;
    return ligne;
}

// Hides what placerProgression showed; Text1 and List1 stay hidden as well.
void ClicFichiersB2::finVidage() {
    w_.Text1.setVisible(false);
    w_.Bar1.setValue(0);
    w_.Bar1.setVisible(false);
    w_.Label2.setVisible(false);
    w_.Label1.setVisible(false);
    w_.List1.setVisible(false);
    p_.ui.setHourglass(false);
    fermerTousLesFichiers();
}

void ClicFichiersB2::bordereau() {
    // An empty std::function tests false; calling it would throw.
    if (!bordrecap_) {
        p_.ui.msgBox("Étape non disponible dans cette version : bordereau récapitulatif"_w);
        fermerTousLesFichiers();
        return;
    }
    bordrecap_(p_, chemin_);
    Grid& grille = w_.grille6.grid();
    // The cell is marked after the call returns, so an exception from it leaves the cell as it
    // was.
    grille.setCellBackColour(CellRange(grille.row(), grille.col()), CouleurCyan);
    grille.setTextMatrix(grille.row(), grille.col(), "x");
    fermerTousLesFichiers();
}

// f may run several times, so it must bear repeating: the steps given to it assign their results
// rather than append to them.
template <class F> void ClicFichiersB2::instruction(const std::string& chemin, F&& f) {
    for (int essai = 1;; ++essai) {
        try {
            f();
            return;
        } catch (const FileError& e) {
            if (e.numero() == ErreurAcces) return;
            if (e.numero() != ErreurVerrou || essai >= kEssaisVerrou) fatale(chemin, e.numero());
            p_.ui.msgBox("Dossier réservé\r\n"_w + lignesProcedure(kProcedureGrille6));
        } catch (const PrinterError& e) {
            if (!estErreurImprimante(e.numero())) fatale(chemin, e.numero());
            p_.ui.msgBox("Imprimante !!!!");
            if (p_.ui.inputBox("Pour quitter appuyer sur * ") == "*") {
                fermerTousLesFichiers();
                p_.ui.endProgram();
            }
        }
    }
}

void ClicFichiersB2::fatale(const std::string& chemin, int numero) {
    // Off before the box, since fatale can be reached in mid-dump with the hourglass on.
    p_.ui.setHourglass(false);
    p_.ui.msgBox(chemin + "  " +
                     messageErreurGrave(numero, descriptionErreur(numero), kProcedureGrille6),
                 {.icon = MsgBoxIcon::Critical});
    fermerTousLesFichiers();
    p_.ui.endProgram();
}

} // namespace

void grille6_MouseDown(Programme& p, const BordereauB2& bordrecap) {
    ClicFichiersB2(p, bordrecap).executer();
}

} // namespace pyl
