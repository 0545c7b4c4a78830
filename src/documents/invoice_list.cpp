/*
 * Fills the invoice grid of form1 from the cycle's "B" file, rewrites the cycle's two summary
 * files and hands the screen over to the edition options. One run of charger does it all: it
 * empties the screen, reads the whole file into memory, shows a progress bar, writes one grid row
 * per record, then checks the first row before the option handlers are connected and the controls
 * laid out. The steps share the programme state, the form and its grid through references. A
 * refusal leaves charger early, and that run then connects no option.
 */
#include "documents/invoice_list.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "documents/rules/invoice_list_summary.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_system.h"
#include "platform/files/open_file.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"
#include "platform/text/windows1252.h"
#include "records/data_paths.h"
#include "shell/form1.h"
#include "shell/form95.h"
#include "shell/programme.h"

namespace pyl {

namespace {

constexpr std::string_view kTitreFacturation = "FACTURATION ";
constexpr int kOptionsListe = 10;

class ListeFactures {
  public:
    ListeFactures(Programme& p) : p_(p), w_(p.form1), g_(p.form1.grille5.grid()) {}

    void charger(const TravauxListe& travaux);

  private:
    void vider();
    void refuser(std::string_view message, const MsgBoxOptions& options);
    void afficherProgression(int n);
    void preparerGrille(int n);
    void ecrireRecapitulatifs(std::string_view lots, std::string_view bordereaux);
    void disposerValidation();
    void disposerOptions();
    void montrer();
    int largeur(double twips) const { return int(entierArrondi(twips * p_.EchelleLargeur)); }

    Programme& p_;
    Form1& w_;
    Grid& g_;
};

void ListeFactures::charger(const TravauxListe& travaux) {
    vider();
    std::string cheminB = cheminFactures(p_.connexion, p_.NumeroCycle, 'B');
    std::string contenu = existe(cheminB) ? lireFichier(cheminB) : std::string();
    // Whole records only: a remainder shorter than kLongueurEnregFacture at the end of the file is
    // left out of the count.
    int n = int(contenu.size() / kLongueurEnregFacture);
    if (n == 0) {
        refuser("Aucune facture",
                {.icon = MsgBoxIcon::Exclamation, .title = std::string(kTitreFacturation)});
        return;
    }
    // These are views into contenu, not copies, so contenu must stay alive and unchanged until
    // recapitulatifsCycle has used them.
    std::vector<std::string_view> factures;
    for (int k = 0; k < n; ++k)
        factures.push_back(std::string_view(contenu).substr(std::size_t(k) * kLongueurEnregFacture,
                                                            kLongueurEnregFacture));

    afficherProgression(n);
    preparerGrille(n);
    // k starts at 1 because grid row 0 holds the column titles; record k is therefore factures[k -
    // 1].
    for (int k = 1; k <= n; ++k) {
        w_.Bar1.setValue(k);
        w_.Label2.setCaption("Affichage facture " + std::to_string(k) + " sur " +
                             std::to_string(n));
        // Pending events are handled on each turn so that the caption and the bar are seen to move
        // during the loop.
        p_.ui.doEvents();
        std::string_view f = factures[std::size_t(k - 1)];
        // One such record stops the whole list. Both summary files are rewritten empty, so that no
        // summary of an earlier run stays behind.
        if (bordereauFacture(f) < 1) {
            ecrireRecapitulatifs("", "");
            w_.Bar1.setVisible(false);
            refuser("Edition impossible (version nouvelle)", {});
            return;
        }
        auto cellules = cellulesFacture(f, p_.LettresSections);
        for (int c = 0; c < kColonnesListeFactures; ++c)
            g_.setTextMatrix(k, c, std::move(cellules[std::size_t(c)]));
    }
    // Computed only once all the records have passed the check above.
    Recapitulatifs r = recapitulatifsCycle(factures);
    ecrireRecapitulatifs(r.lots, r.bordereaux);
    g_.setTopRow(1);
    fermerTousLesFichiers();
    p_.ui.setHourglass(false);
    p_.EtatEcran = 13;

    const std::string& rang = g_.textMatrix(1, 0);
    if (valeurNumerique(rang) != 1) {
        p_.ui.msgBox("<" + rang + ">" + " Grave anomalie premier bordereau" + "\r\n" +
                         "Relancer Edition ",
                     {.icon = MsgBoxIcon::Critical, .title = "Attention"});
        // vider hid this button, so a path that skips montrer has to show it again itself.
        w_.Command4.setVisible(true);
        w_.Bar1.setVisible(false);
        fermerTousLesFichiers();
        return;
    }
    // Connected only after the checks, since the handlers work on a list with at least one invoice
    // row.
    brancherOptionsListe(p_, travaux);
    disposerValidation();
    disposerOptions();
    montrer();
}

// Also drops the invoice filter ListeFactures, so a newly loaded list starts unfiltered. The
// hourglass set at the end must be taken off on each way out of charger.
void ListeFactures::vider() {
    p_.ListeFactures.clear();
    p_.Compteur = 0;
    g_.clear();
    g_.setRows(1);
    g_.setCols(kColonnesListeFactures);
    w_.grille4.setVisible(false);
    w_.Command4.setVisible(false);
    p_.ui.setHourglass(true);
}

// The refusals leave the window at rest, its menu picture shown.
void ListeFactures::refuser(std::string_view message, const MsgBoxOptions& options) {
    // Files are closed before the message, which waits for the user.
    fermerTousLesFichiers();
    p_.ui.msgBox(message, options);
    p_.ui.setHourglass(false);
    w_.Command4.setBackColor(CouleurNeutre);
    w_.Picture4.setVisible(true);
}

// Needs n of at least 1, which charger has checked. Each place is derived from a control placed
// before it, so the order counts: with a scale of 1 and Text1 at top 1000 with height 6000, Label1
// starts at 1500, Label2 at 2050, List1 at 7000 and Bar1 at 6650.
void ListeFactures::afficherProgression(int n) {
    const double EH = p_.EchelleHauteur;
    TextBox& texte = w_.Text1;
    w_.Label1.move(texte.left(), texte.top() + 500 * EH, texte.width(), 500 * EH);
    w_.Label1.setCaption("Edition en cours de traitement.\r\nVeuillez patientez...");
    w_.Label1.setVisible(true);
    w_.Label2.move(texte.left(), w_.Label1.top() + w_.Label1.height() + 50 * EH, texte.width(),
                   200 * EH);
    w_.Label2.setVisible(true);
    w_.List1.setTop(texte.top() + texte.height());
    w_.List1.setVisible(false);
    w_.Bar1.move(30, w_.List1.top() - 350 * EH, texte.width(), 300 * EH);
    w_.Bar1.setMin(0);
    w_.Bar1.setMax(n);
    w_.Bar1.setValue(0);
    w_.Bar1.setVisible(true);
    texte.setVisible(false);
}

void ListeFactures::preparerGrille(int n) {
    // One row more than there are invoices, for the fixed title row.
    g_.setRows(n + 1);
    g_.setFixedRows(1);
    const auto& colonnes = colonnesListeFactures();
    for (int c = 0; c < kColonnesListeFactures; ++c) {
        g_.setTextMatrix(0, c, std::string(colonnes[std::size_t(c)].titre));
        g_.setColumnWidth(c, largeur(colonnes[std::size_t(c)].largeur));
        g_.setColumnAlignment(c, Alignment::LeftCenter);
    }
    w_.grille5.setWidth(w_.Frame3.width() - 30 * p_.EchelleLargeur);
    w_.grille5.setLeft(20 * p_.EchelleLargeur);
}

// "G" receives the bordereaux and "L" the lots, in the reverse of the parameter order.
void ListeFactures::ecrireRecapitulatifs(std::string_view lots, std::string_view bordereaux) {
    remplacerFichier(cheminFactures(p_.connexion, p_.NumeroCycle, 'G'), bordereaux);
    remplacerFichier(cheminFactures(p_.connexion, p_.NumeroCycle, 'L'), lots);
}

void ListeFactures::disposerValidation() {
    const double EL = p_.EchelleLargeur, EH = p_.EchelleHauteur;
    CommandButton& b = w_.Command4;
    b.setWidth(800 * EL);
    // The width must be set first, as it is read here: with a scale of 1 and a Frame3 12000 wide,
    // the left edge is 12000 - 800 - 700 = 10500.
    b.setLeft(w_.Frame3.width() - b.width() - 700 * EL);
    b.setTop(w_.grille5.top() + w_.grille5.height() + 500 * EH);
    b.setHeight(500 * EH);
}

void ListeFactures::disposerOptions() {
    const double EL = p_.EchelleLargeur, EH = p_.EchelleHauteur;
    // Row by row: the left column's index, then the right column's.
    static constexpr int gauche[] = {0, 1, 2, 3, 4};
    static constexpr int droite[] = {8, 9, 5, 7, 6};
    double haut = w_.grille5.top() + w_.grille5.height() + 30 * EH;
    // The first turn places options 0 and 8 side by side, the last one 4 and 6. Each caption is
    // emptied here, and only those set after the loop get a text.
    for (int ligne = 0; ligne < 5; ++ligne) {
        for (int i : {gauche[ligne], droite[ligne]}) {
            OptionButton& o = w_.Option1[i];
            double x = w_.grille5.left() + (i == gauche[ligne] ? 0 : 3000 * EL);
            o.move(x, haut + 300 * ligne, 2000 * EL, 250);
            o.setGraphical(true);
            o.setCaption("");
            o.setEnabled(i != 3);
            o.setVisible(true);
        }
    }
    w_.Option1[0].setCaption("Bordereaux traditionnels");
    w_.Option1[4].setCaption("Récapitulation par CAISSES"_w);
    w_.Option1[6].setCaption("Démarquage"_w);
    w_.Option1[7].setCaption("Export");
    w_.Option1[8].setCaption("Factures S3800");
    static_assert(kOptionsListe == 10);
}

void ListeFactures::montrer() {
    w_.Frame3.setVisible(true);
    g_.setMergeCells(MergeMode::Free);
    for (int c = 0; c <= 3; ++c) g_.setMergeCol(c, true);
    w_.Label2.setVisible(false);
    w_.Label1.setCaption("Affichage en cours ...");
    // Tints rows 1, 3, 5 and so on, from column 4 because columns 0 to 3 are the merging ones.
    for (int r = 1; r < g_.rows(); r += 2) {
        w_.Bar1.setValue(r);
        g_.setCellBackColour(CellRange(r, 4, r, kColonnesListeFactures - 1), CouleurLigneImpaire);
    }
    for (Control* c :
         std::initializer_list<Control*>{&w_.Text1, &w_.Bar1, &w_.Label1, &w_.Label2, &w_.List1})
        c->setVisible(false);
    w_.grille5.setVisible(true);
    w_.Command4.setCaption("Quitter");
    w_.Command4.setVisible(true);
    // Row 1 exists here, because charger refuses an empty list.
    g_.setRow(1);
    g_.setCol(kColonneNumero);
    w_.grille5.setFocus();
}

} // namespace

void ListeFacturesCycle(Programme& p, const TravauxListe& travaux) {
    ListeFactures(p).charger(travaux);
}

} // namespace pyl
