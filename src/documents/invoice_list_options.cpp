/*
 * Reacts to the mouse on the edition options and the range panel, and starts the print and export
 * jobs handed in by the caller. brancherOptionsListe connects the handlers; an option then opens
 * the panel, starts its work directly or just moves the current cell. The panel's Tag keeps the
 * index of the option, and "OK" turns it back into a job through kTravauxPanneau. Jobs from
 * TravauxListe run through lancer after a modal dialog whose outcome is read in
 * RetourQuestionnaire. Programme carries the shared state: the dialog's code and place, its
 * answers and the invoice filter ListeFactures.
 */
#include "documents/invoice_list_options.h"

#include <array>
#include <string>

#include "documents/invoice_rebilling.h"
#include "documents/rules/invoice_list_summary.h"
#include "platform/files/file_system.h"
#include "platform/files/installation_settings.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"
#include "platform/text/windows1252.h"
#include "records/data_paths.h"
#include "shell/form95.h"
#include "shell/main_menu.h"
#include "shell/programme.h"

namespace pyl {

namespace {

// Red is the low byte of a Colour.
constexpr Colour CouleurCelluleCourante = 0x0000FF;

// Gives a reference into the answers table, whose column 2 holds the answer, so nothing is copied.
std::string& reponse(Programme& p, int numero) {
    return p.ReponsesParametres[std::size_t(numero)][2];
}

// The rounded value has to fit in 16 bits, so at most 32767.
std::int16_t entier(double twips) {
    return std::int16_t(entierArrondi(twips));
}

void etapeAbsente(Programme& p, std::string_view nom) {
    p.ui.msgBox("Étape non disponible dans cette version : "_w + std::string(nom));
}

void lancer(Programme& p, const std::function<void(Programme&)>& travail, std::string_view nom) {
    // Tested before the call, since calling an empty std::function throws std::bad_function_call.
    if (!travail) return etapeAbsente(p, nom);
    ErreursMenu erreurs(p);
    erreurs.procedure([&] { travail(p); });
}

// The job's dialog placed in the working area, shown modally; RetourQuestionnaire answers.
void questionnaire(Programme& p, std::string_view code, bool teinte) {
    // An empty code leaves the dialog code already set in Programme.
    if (!code.empty()) p.CodeQuestionnaire = std::string(code);
    const Frame& travail = p.form1.Frame3;
    p.HautQuestionnaire = entier(travail.top() + 300 * p.EchelleHauteur);
    p.GaucheQuestionnaire = entier(travail.left() + 100 * p.EchelleLargeur);
    ErreursMenu erreurs(p);
    bool fait = erreurs.procedure([&] {
        Form95& dialogue = p.form95;
        if (!p.ui.load(dialogue)) return;
        if (teinte) dialogue.teinterLignesImpaires();
        p.ui.showModal(dialogue);
    });
    // A dialog that failed counts as cancelled; otherwise a 1 left by an earlier dialog would
    // start the job.
    if (!fait) p.RetourQuestionnaire = 0;
}

// The job is a pointer to member, so the table can be constant and still pick the job out of
// whichever TravauxListe the handler receives. The tag is the option's index as text.
struct TravailPanneau {
    std::string_view tag;
    std::string_view code;
    std::function<void(Programme&)> TravauxListe::*travail;
    std::string_view nom;
};

constexpr std::array<TravailPanneau, 5> kTravauxPanneau{{
    {"0", "file95-1", &TravauxListe::Cal5, "Cal5"},
    {"1", "file95-2", &TravauxListe::FacturesPapierBlanc, "FacturesPapierBlanc"},
    {"2", "file95-6", &TravauxListe::EtatNominatif, "EtatNominatif"},
    {"6", "file95-O", &TravauxListe::AttestationDiagnostics, "AttestationDiagnostics"},
    {"8", "file95-U", &TravauxListe::cal6, "cal6"},
}};

// Returns null for a tag without a row, such as "4", "7" or the empty one; callers must test it.
const TravailPanneau* travailDuTag(std::string_view tag) {
    for (const TravailPanneau& t : kTravauxPanneau)
        if (t.tag == tag) return &t;
    return nullptr;
}

// Puts the panel back to its initial state, centred in Frame3: with a scale of 1 and a frame 10000
// wide, its left edge is (10000 - 3000) / 2 = 3500. It also empties the Tag, so the Tag must be
// set after this call.
void disposerPanneau(Programme& p) {
    Form1& w = p.form1;
    const double EL = p.EchelleLargeur, EH = p.EchelleHauteur;
    double largeur = 3000 * EL, hauteur = 1600 * EH;
    w.Frame8.move((w.Frame3.width() - largeur) / 2, (w.Frame3.height() - hauteur) / 2, largeur,
                  hauteur);
    w.Label8.move(200 * EL, 300 * EH, 1000 * EL, 250 * EH);
    w.Label8.setCaption("A partir de (ex 1 ) ");
    w.Text8.move(w.Label8.left() + w.Label8.width() + 500 * EL, 300 * EH, 1000 * EL, 250 * EH);
    w.Text8.setText("");
    w.Label9.move(200 * EL, 600 * EH, 1000 * EL, 250 * EH);
    w.Label9.setCaption("Jusqu'à (ex 10)"_w);
    w.Text9.move(w.Label9.left() + w.Label9.width() + 500 * EL, 600 * EH, 1000 * EL, 250 * EH);
    w.Text9.setText("");
    w.Command15.move(200 * EL, 1000 * EH, 700 * EL, 250 * EH);
    w.Command15.setCaption("OK");
    w.Command16.move(2100 * EL, 1000 * EH, 700 * EL, 250 * EH);
    w.Command16.setCaption("Annuler");
    w.Command21.move(200 * EL, 1300 * EH, 2700 * EL, 250 * EH);
    w.Command21.setCaption("Factures non réglées"_w);
    w.Frame8.setTag("");
    w.Frame8.setCaption("");
}

// The panel shown with a range taken from the list's first and last rows.
void montrerPanneau(Programme& p, std::string_view titre, int colonne) {
    Form1& w = p.form1;
    const Grid& g = w.grille5.grid();
    w.Frame8.setCaption(titre);
    // With only the title row present, both fields stay empty, as disposerPanneau left them.
    if (g.rows() > 1) {
        w.Text8.setText(g.textMatrix(1, colonne));
        w.Text9.setText(g.textMatrix(g.rows() - 1, colonne));
    }
    w.Frame8.setVisible(true);
    w.Text8.setFocus();
}

// Passes three gates in turn: the access code, a Yes, and the presence of the step in etapesMenu.
// A wrong code or another answer leaves without a message.
void demarquage(Programme& p) {
    std::string code = p.ui.inputBox("mot de passe ?");
    if (!verifierCodeAcces(p.reglages, code)) return;
    // The second button, No, is the preselected one, so a plain Enter does not unmark the cycle.
    MsgBoxResult r = p.ui.msgBox(
        "Démarquer tout le cycle "_w + p.NumeroCycle + " ?",
        {.buttons = MsgBoxButtons::YesNo, .icon = MsgBoxIcon::Question, .defaultButton = 2});
    if (r != MsgBoxResult::Yes) return;
    if (!p.etapesMenu.DemarquerCycle) return etapeAbsente(p, "DemarquerCycle");
    ErreursMenu erreurs(p);
    erreurs.procedure([&] { p.etapesMenu.DemarquerCycle(p, p.NumeroCycle); });
}

// The accounting settings of choice 3, in the order they are checked: the first failing
// one's message.
std::string_view erreurReglagesExport(Programme& p) {
    // Lengths are taken after sansBlancs, so blanks around an answer do not count.
    auto longueur = [&](int k) { return sansBlancs(reponse(p, k)).size(); };
    auto valeur = [&](int k) { return valeurNumerique(sansBlancs(reponse(p, k))); };
    if (longueur(10) != 4) return "Erreur dossier comptable";
    if (longueur(11) != 4) return "Erreur code saisie";
    if (longueur(12) != 2) return "Erreur code journal";
    if (longueur(5) != 8) return "Erreur date";
    // From here to the folio only an upper limit is checked: an empty answer passes, and the
    // longest accepted ones have 4, 10, 2 and 3 characters.
    if (longueur(13) >= 5) return "Erreur inter dossier";
    if (longueur(14) >= 11) return "Erreur contrepartie";
    if (longueur(15) >= 3) return "Erreur analyse gestion";
    if (longueur(16) >= 4) return "Erreur folio";
    if (valeur(17) == 0) return "Erreur site émetteur"_w;
    if (valeur(18) == 0) return "Erreur numéro transfert"_w;
    if (valeur(19) == 0) return "Erreur exercice";
    // An empty text means that all the settings passed.
    return {};
}

// Shows the dialog again until it is cancelled, "4" is chosen or a choice is accepted. Choices 1
// and 2 are accepted as they are; choice 3 only when erreurReglagesExport finds nothing.
void exporter(Programme& p, const TravauxListe& travaux) {
    for (;;) {
        questionnaire(p, "file95-Q", false);
        if (p.RetourQuestionnaire == 0) return;
        std::string choix(sansBlancs(reponse(p, 6)));
        if (choix == "4") return;
        if (choix == "1" || choix == "2") break;
        if (choix != "3") {
            p.ui.msgBox("Erreur choix 1/2/3/4");
            continue;
        }
        std::string_view erreur = erreurReglagesExport(p);
        if (erreur.empty()) break;
        p.ui.msgBox(erreur);
    }
    lancer(p, travaux.ExportComptable, "ExportComptable");
}

} // namespace

void Option1_MouseDown(Programme& p, const TravauxListe& travaux, int index) {
    Form1& w = p.form1;
    // Released at once, so the option works like a push button and can be clicked again.
    w.Option1[index].setValue(false);
    w.grille5.setFocus();
    disposerPanneau(p);
    // Must follow disposerPanneau, which empties the Tag.
    w.Frame8.setTag(std::to_string(index));
    switch (index) {
    case 0:
        montrerPanneau(p, "Bordereaux traditionnels", 0);
        break;
    case 8:
        // An ordinary print of the official form is never filtered by an earlier unpaid list.
        p.ListeFactures.clear();
        montrerPanneau(p, "Nouveaux bordereaux", kColonneNumero);
        break;
    case 4:
        questionnaire(p, "file95-L", false);
        // Only 1 starts the job; any other result just returns to the list.
        if (p.RetourQuestionnaire == 1) lancer(p, travaux.cal11, "cal11");
        break;
    case 6:
        demarquage(p);
        break;
    case 7:
        exporter(p, travaux);
        break;
    default:
        // The remaining options only move the current cell to the invoice number column, the one
        // where grille5_DblClick accepts a double click.
        w.grille5.grid().setCol(kColonneNumero);
        w.grille5.setFocus();
        break;
    }
}

void Command15_MouseDown(Programme& p, const TravauxListe& travaux) {
    Form1& w = p.form1;
    // Hidden before the Tag is looked up, so "OK" closes the panel even when no job belongs to it.
    // Text8 and Text9 keep the range typed in them.
    w.Frame8.setVisible(false);
    const TravailPanneau* t = travailDuTag(w.Frame8.tag());
    if (!t) return;
    questionnaire(p, t->code, true);
    if (p.RetourQuestionnaire == 1) lancer(p, travaux.*(t->travail), t->nom);
}

void Command21_MouseDown(Programme& p, const TravauxListe& travaux) {
    p.ListeFactures.clear();
    std::string chemin = cheminFichierDonnees(p.connexion, "facnon");
    std::string contenu = existe(chemin) ? lireFichier(chemin) : std::string();
    if (contenu.empty()) {
        p.ui.msgBox("Pas de fichier correspondant");
        return;
    }
    p.ListeFactures = contenu;
    // The file is a run of 7-character invoice numbers: 21 characters make 3 invoices.
    p.ui.msgBox(nombreTexte(std::int64_t(contenu.size() / 7)) + " Factures éditables"_w);
    questionnaire(p, "file95-U", true);
    // After a cancelled dialog the panel stays, and the user can choose again.
    if (p.RetourQuestionnaire != 0) p.form1.Frame8.setVisible(false);
    if (p.RetourQuestionnaire == 1) lancer(p, travaux.cal6, "cal6");
    // The filter was for this print only.
    p.ListeFactures.clear();
}

void grille5_EnterCell(Programme& p) {
    Grid& g = p.form1.grille5.grid();
    // Row 0 holds the titles and is not highlighted.
    if (g.row() < 1) return;
    g.setCellForeColour(CellRange(g.row(), g.col()), CouleurCelluleCourante);
}

// Relies on being called while row() and col() still name the cell being left, otherwise the red
// would stay on it.
void grille5_LeaveCell(Programme& p) {
    Grid& g = p.form1.grille5.grid();
    g.setCellForeColour(CellRange(g.row(), g.col()), Noir);
}

// travaux is copied into each handler, so the caller's object may be a temporary. p is captured by
// reference and must outlive the handlers. Calling this again replaces the earlier handlers.
void brancherOptionsListe(Programme& p, TravauxListe travaux) {
    Form1& w = p.form1;
    w.Option1.onMouseDown = [&p, travaux](int index, int, int, double, double) {
        Option1_MouseDown(p, travaux, index);
    };
    w.Command15.onMouseDown = [&p, travaux](int, int, double, double) {
        Command15_MouseDown(p, travaux);
    };
    w.Command21.onMouseDown = [&p, travaux](int, int, double, double) {
        Command21_MouseDown(p, travaux);
    };
    w.grille5.onEnterCell = [&p] { grille5_EnterCell(p); };
    w.grille5.onLeaveCell = [&p] { grille5_LeaveCell(p); };
    w.grille5.onDblClick = [&p] { grille5_DblClick(p); };
}

} // namespace pyl
