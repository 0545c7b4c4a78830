/*
 * Finishes the run once the dossier loop has filled the file set and the day counters. It flushes
 * the billed-act keys, hands the invoices to PrepaLotsB2, writes the synthesis and statistics into
 * Grid2, and only then commits or cancels the set. The boolean from remettreFactures drives the
 * end: it selects the synthesis text and decides between valider and annuler. The members have to
 * be closed before that last step, and the report grid must already hold the heading and the blank
 * row that the run's opening put there.
 */
#include "billing/pre_billing_closing.h"

#include "billing/dossier_loop.h"
#include "billing/lot_preparation_run.h"
#include "billing/pre_billing_run.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_text_file.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/data_paths.h"
#include "shell/programme.h"

namespace pyl {

namespace {

// Bytes per invoice in member A, used to count invoices from the file length: 3840 bytes make 10.
constexpr std::uint64_t kLongueurFacture = 384;
// Bytes per entry in member R: a length of 48 gives 3 acts on the button.
constexpr std::uint64_t kLongueurRefacturation = 16;
constexpr Colour CouleurRouge = 0x0000FF;
constexpr Colour CouleurBlanc = 0xFFFFFF;
constexpr Colour CouleurNoir = 0x000000;
constexpr Colour CouleurListe = 0xC0FFFF;
constexpr int kHauteurSynthese = 1200;

const std::string kMessageAnomalie = "Grave anomalie Téléphone 01 99 00 47 26 !"_w;
const std::string kPrefacturationIncomplete = " [ pré-facturation incomplète ] "_w;

class ClotureRun {
  public:
    ClotureRun(Programme& p, EtatPrefacturation& e, ServicesRun& run)
        : p_(p), e_(e), run_(run), w_(p.form1) {}

    void executer() {
        finDeBoucle();
        const bool complete = remettreFactures();
        w_.Label1.setVisible(false);
        p_.EtatEcran = 12;
        for (Control* c :
             std::initializer_list<Control*>{&w_.Bar1, &w_.Label1, &w_.Label2, &w_.Text2})
            c->setVisible(false);
        p_.ui.setHourglass(false);
        e_.PhaseCalcul = "4s";
        synthese(complete);
        disposition();
        p_.EtatEcran = 11;
        if (w_.List4.listCount() > 0) w_.List4.setListIndex(0);
        // The cancel waits until the screen is laid out, so the operator still sees the synthesis
        // of the incomplete run.
        if (!complete) return e_.jeu->annuler();
        e_.cheminErreur = e_.jeu->membre('A').chemin();
        // Last statement of a complete run: an error before it ends in the run's fatal box, which
        // cancels the set and keeps the previous files.
        run_.ecriture([&] { e_.jeu->valider(); });
    }

  private:
    void finDeBoucle();
    // The invoices handed to the lot preparation; false when it stopped.
    bool remettreFactures();
    void synthese(bool complete);
    void ligneFusionnee(const std::string& texte, std::optional<Colour> fond = {});
    void disposition();

    Programme& p_;
    EtatPrefacturation& e_;
    ServicesRun& run_;
    Form1& w_;
};

void ClotureRun::finDeBoucle() {
    MembreJeu& cles = e_.jeu->membre('M');
    e_.cheminErreur = cles.chemin();
    run_.ecriture([&] {
        cles.ajouter(e_.ClesActesFactures);
        cles.fermer();
    });
    // The loop finds no double act: FAC<cycle>-E stays empty.
    w_.Command23.setCaption("Actes doubles");
    w_.Command23.setEnabled(false);

    MembreJeu& refacturations = e_.jeu->membre('R');
    std::uint64_t n = 0;
    // A skipped length would leave n at 0 and disable the button as if there were nothing to bill
    // again, hence ecriture for a mere read.
    run_.ecriture([&] { n = refacturations.longueur() / kLongueurRefacturation; });
    if (n == 0) {
        w_.Command24.setEnabled(false);
    } else {
        w_.Command24.setEnabled(true);
        w_.Command24.setCaption("Actes en refacturation (" + std::to_string(n) + ")");
    }

    std::string kiki = cheminFichierDonnees(p_.connexion, "filekiki");
    e_.cheminErreur = kiki;
    // filekiki is not a member of the set, so a skipped save does not end the run.
    run_.instruction([&] { saveGridText(w_.Grid1.grid(), kiki); });

    // Swaps the per-dossier tables for empty storage before the lot preparation loads member A
    // into memory. clear alone would keep the capacity. Nothing after this point may index these
    // tables by dossier.
    for (auto* table : {&e_.SegmentIdentite, &e_.SegmentCouverture, &e_.ActesDossier}) {
        table->clear();
        table->shrink_to_fit();
    }
    e_.CouvertureDecodee.clear();
    e_.CouvertureDecodee.shrink_to_fit();
}

bool ClotureRun::remettreFactures() {
    // Base of the cycle's invoice numbers: cycle 123 starts from 1230000, which leaves 9999
    // numbers before the base of cycle 124. It must be set before PrepaLotsB2, which passes it to
    // the lot rules.
    e_.DernierNumeroFacture = std::int32_t(valeurNumerique(p_.NumeroCycle)) * 10000;
    // FAC<cycle>-F is a member of the set, created empty: the B2 files must be written again.
    MembreJeu& factures = e_.jeu->membre('A');
    e_.cheminErreur = factures.chemin();
    std::uint64_t n = 0;
    run_.ecriture([&] { n = factures.longueur() / kLongueurFacture; });
    bool complete = true;
    // With no invoice the lot preparation is not called and H is marked as kept, so that
    // committing the set does not replace the existing file with an empty one.
    if (n == 0)
        e_.jeu->conserver('H');
    else
        complete = PrepaLotsB2(p_, e_, run_);
    p_.ui.setHourglass(false);
    // Closes the members ahead of the commit or cancel, leaving out H when it was just marked as
    // kept.
    for (char lettre : kLettresCycle)
        if (lettre != 'H' || n > 0) e_.jeu->membre(lettre).fermer();
    return complete;
}

// Puts the same text in each cell of a new last row, so that the merged row shows it once across
// the whole width.
void ClotureRun::ligneFusionnee(const std::string& texte, std::optional<Colour> fond) {
    Grid& g = w_.Grid2.grid();
    g.addItem("");
    const int r = g.rows() - 1;
    for (int c = 0; c < g.cols(); ++c) {
        g.setTextMatrix(r, c, texte);
        if (fond) g.setCellBackColour(CellRange(r, c), *fond);
    }
    g.setMergeRow(r, true);
}

void ClotureRun::synthese(bool complete) {
    Grid& g = w_.Grid2.grid();
    const std::int64_t factures = e_.compteurs.FacturesCommencees;
    std::string texte =
        texteSynthese(e_.JoursFacturables, e_.JoursFactures, e_.JoursNonFactures, factures);
    if (!complete) texte += "\r\n" + kPrefacturationIncomplete;
    // Row 1 is the blank row added by bandeauRapport under the heading; the synthesis fills it in
    // place, above the rows the loop appended.
    if (g.rows() > 1) {
        for (int c = 0; c < g.cols(); ++c) {
            CellRange cellule(1, c);
            g.setTextMatrix(1, c, texte);
            g.setCellForeColour(cellule, CouleurRouge);
            g.setCellFontBold(cellule, true);
            g.setCellFontSize(cellule, 10);
            g.setCellAlignment(cellule, Alignment::LeftTop);
        }
        g.setRowHeight(1, kHauteurSynthese);
        g.setMergeRow(1, true);
    }
    // Each billable day has to be counted as billed or as not billed: 120 against 110 + 10 passes,
    // 120 against 110 + 9 shows the box. The closing carries on after it.
    if (e_.JoursFacturables != e_.JoursFactures + e_.JoursNonFactures)
        p_.ui.msgBox(kMessageAnomalie,
                     {.icon = MsgBoxIcon::Critical, .title = std::string("ERREUR GRAVE")});

    g.addItem("");
    ligneFusionnee("SYNTHESE DES SEANCES FACTUREES", Colour(kFondTitreGrid2));
    ligneFusionnee(std::to_string(e_.JoursFactures) + " Séances facturées "_w +
                   nombreTexte(factures) + " factures  " + nombreTexte(e_.JoursNonFactures) +
                   " actes non facturés"_w);
    for (const LigneGrid2& ligne : StatNonFacturees(e_.statistiques)) ajouterLigneGrid2(g, ligne);
}

void ClotureRun::disposition() {
    const double EL = p_.EchelleLargeur;
    // The report stops just above the warning list. With List1 at 5000 and 1100 high, the grid is
    // 4900 high; when the list is empty it takes over that space and becomes 4900 + 1100 - 200 =
    // 5800.
    w_.Grid2.setHeight(w_.List1.top() - 100);
    w_.List1.setBackColor(CouleurListe);
    w_.List1.setForeColor(CouleurRouge);
    if (w_.List1.listCount() == 0) {
        w_.Grid2.setHeight(w_.Grid2.height() + w_.List1.height() - 200);
        w_.List1.setVisible(false);
        w_.List1.setBackColor(CouleurBlanc);
        w_.List1.setForeColor(CouleurNoir);
    }
    w_.Grid2.setTop(0);
    w_.Grid2.setLeft(30 * EL);
    w_.Grid2.setWidth(w_.Frame3.width() - 200);
    w_.Grid2.setVisible(true);
}

} // namespace

void ajouterLigneGrid2(Grid& g, const LigneGrid2& ligne) {
    g.addItem("");
    const int r = g.rows() - 1;
    // A row with fewer cells than the grid leaves the remaining columns blank, and cells beyond
    // the last column are dropped.
    for (int c = 0; c < int(ligne.cellules.size()) && c < g.cols(); ++c)
        g.setTextMatrix(r, c, ligne.cellules[std::size_t(c)]);
    // The formats apply to the whole row, blank cells included; a row without any skips the loop.
    const bool formats = ligne.gras || ligne.taille || ligne.alignement || ligne.fond;
    for (int c = 0; formats && c < g.cols(); ++c) {
        CellRange cellule(r, c);
        if (ligne.gras) g.setCellFontBold(cellule, true);
        if (ligne.taille) g.setCellFontSize(cellule, *ligne.taille);
        if (ligne.alignement) g.setCellAlignment(cellule, Alignment(*ligne.alignement));
        if (ligne.fond) g.setCellBackColour(cellule, Colour(*ligne.fond));
    }
    if (ligne.hauteur) g.setRowHeight(r, *ligne.hauteur);
    if (ligne.fusionnee) g.setMergeRow(r, true);
}

std::string texteSynthese(std::int32_t facturables, std::int32_t facturees,
                          std::int32_t nonFacturees, std::int64_t factures) {
    return " [ " + std::to_string(facturables) + " Journées facturables "_w + " ] " + "\r\n" +
           " [ " + std::to_string(facturees) + " Journées facturées"_w + " ] " + "\r\n" + " [ " +
           std::to_string(nonFacturees) + " Journées non facturées"_w + " ] " + "\r\n" + " [ " +
           std::to_string(factures) + " factures " + " ] ";
}

void CloturePrefacturation(Programme& p, EtatPrefacturation& e, ServicesRun& run) {
    ClotureRun(p, e, run).executer();
}

} // namespace pyl
