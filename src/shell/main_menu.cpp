/*
 * Carries out one click on a tile: it refuses the click while the validate button is orange,
 * renews the marker files, places the parameter dialog, then dispatches on the tile's number.
 * Tiles with a dialog exchange everything through Programme: CodeQuestionnaire and EtatEcran go
 * in, RetourQuestionnaire and ReponsesParametres come out. The procedures come from etapesMenu and
 * run under the error routine, so their failures are dealt with in one place. What outlives the
 * click is the state of Programme and Form1, above all the colour of Command4, which blocks the
 * next click.
 */
#include "shell/main_menu.h"

#include <cmath>

#include "platform/files/atomic_replace.h"
#include "platform/files/file_error.h"
#include "platform/files/open_file.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"
#include "platform/text/windows1252.h"
#include "records/cycle_guide.h"
#include "shell/form95.h"
#include "shell/messages.h"
#include "shell/programme.h"
#include "shell/run_trace.h"

namespace pyl {

namespace {

std::string boiteFataleMenu(const FauteGrave& f) {
    return "Repère <"_w + std::string(f.piege) + ">   Fichier <" + std::string(f.chemin) + ">  " +
           messageErreurGrave(f.numero, f.description, f.procedure);
}

constexpr ReglesErreurs kReglesMenu{
    .procedure = kProcedureMenu, .boiteFatale = boiteFataleMenu, .imprimanteVerifiee = true};

constexpr std::string_view kTitreFacturation = "FACTURATION ";
constexpr Colour CouleurMarqueurLance = 0x0000FF;
constexpr int kTuilesMarquees = 5;

std::int16_t entier(double twips) {
    return std::int16_t(entierArrondi(twips));
}

// Gives the answer cell itself, not a copy: what is written through it is what the step launched
// next finds in ReponsesParametres.
std::string& reponse(Programme& p, int numero) {
    return p.ReponsesParametres[std::size_t(numero)][2];
}

class MenuPrincipal {
  public:
    MenuPrincipal(Programme& p) : p_(p), w_(p.form1), erreurs_(p) {}

    void clic(int index);

  private:
    void marquerTuile(int index);
    void placerQuestionnaire();
    void ouvrirTest199();

    void prefacturation();
    // Reprendre shows the dialog again, Continuer goes on to Cal1, Fin ends the click.
    enum class Suite { Reprendre, Continuer, Fin };
    Suite verifierPrefacturation();
    bool remettreGuideAZero();
    void questionnaireUnePasse(int etat, std::string_view code,
                               const std::function<void(Programme&)>& etape, std::string_view nom);
    void listeFactures();
    void fichiersB2Cycle();
    void rapprochement();
    [[noreturn]] void quitter();

    // Loads the dialog for CodeQuestionnaire, tints it and shows it modally.
    void montrerQuestionnaire(bool prefacturation);
    void afficherAccueil();
    void armerValidation();
    bool cycleCourant();
    void lancer(std::string_view nom, const std::function<void(Programme&)>& etape);
    void lancer(std::string_view nom, const std::function<void(Programme&, ErreursMenu&)>& etape);
    void etapeAbsente(std::string_view nom);

    Programme& p_;
    Form1& w_;
    ErreursMenu erreurs_;
};

void MenuPrincipal::clic(int index) {
    // The colour is the flag, set by armerValidation and fichiersB2Cycle. The test comes first so
    // that a refused click closes no file and changes no marker.
    if (w_.Command4.backColor() == CouleurAttente) {
        p_.ui.msgBox("Valider l'étape précédente (commande orange) "_w,
                     {.icon = MsgBoxIcon::Exclamation, .title = std::string(kTitreFacturation)});
        return;
    }
    erreurs_.instruction("", [] { fermerTousLesFichiers(); });
    // Hidden for every tile, also those without a mark, so the mark of an earlier click does not
    // stay beside a new one.
    for (int m = 0; m < Form1::kMarqueurs; ++m)
        if (w_.Option2.exists(m)) w_.Option2[m].setVisible(false);
    if (index < kTuilesMarquees) marquerTuile(index);

    p_.ui.doEvents();
    p_.ChoixMenu = index + 1;
    w_.zero();
    placerQuestionnaire();
    ouvrirTest199();

    // Tiles 7, 10 and 11 have no case here; the window's load hides them.
    switch (index + 1) {
    case 1:
        prefacturation();
        break;
    case 2:
        questionnaireUnePasse(2, "file95-4", p_.etapesMenu.EcrireFichiersB2, "EcrireFichiersB2");
        break;
    case 3:
        questionnaireUnePasse(61, "file95-7", p_.etapesMenu.cal7, "cal7");
        break;
    case 4:
        listeFactures();
        break;
    case 5:
        fichiersB2Cycle();
        break;
    case 6:
        lancer("marquage", p_.etapesMenu.marquage);
        break;
    case 8:
        lancer("demarquage", p_.etapesMenu.demarquage);
        break;
    case 9:
        rapprochement();
        break;
    case 12:
        quitter();
    default:
        break;
    }
}

// Rewrites all six characters, so the file holds one mark at most: index 2 gives two blanks, a 1
// and three blanks. The window's load reads it back to show the tile again. The index must stay
// under 6.
void MenuPrincipal::marquerTuile(int index) {
    std::string marques(6, ' ');
    marques[std::size_t(index)] = '1';
    std::string chemin = cheminFichierDonnees(p_.connexion, "pyl--pi1");
    erreurs_.instruction(chemin, [&] { remplacerFichier(chemin, marques); });
    if (!w_.Option2.exists(index)) return;
    w_.Option2[index].setBackColor(CouleurMarqueurLance);
    w_.Option2[index].setVisible(true);
}

void MenuPrincipal::placerQuestionnaire() {
    pyl::placerQuestionnaire(p_);
    const Frame& travail = w_.Frame3;
    w_.Command4.setLeft(30);
    w_.Command4.setWidth(travail.width() - 60);
    w_.Command4.setHeight(300 * p_.EchelleHauteur);
}

// Reads nothing: opening the file is the whole test, and an opening that fails goes to the error
// routine before any step starts.
void MenuPrincipal::ouvrirTest199() {
    std::string chemin = cheminFichierDonnees(p_.connexion, "test199");
    erreurs_.instruction(chemin, [&] {
        OpenFile(chemin, Acces::Lecture, Partage::LecturePartagee, Ouverture::Existant).fermer();
    });
}

void MenuPrincipal::montrerQuestionnaire(bool prefacturation) {
    // The dialog warns of the locks it meets itself.
    bool fait = erreurs_.procedure([&] {
        Form95& dialogue = p_.form95;
        // A load that gives up has shown its own message and set RetourQuestionnaire to 0, so
        // leaving here counts as a cancel.
        if (!p_.ui.load(dialogue)) return;
        dialogue.teinterLignesImpaires();
        if (prefacturation) {
            // After the tint, which moves the cursor; the test keeps row 4 within a shorter grid.
            if (dialogue.grille4.grid().rows() > 4) dialogue.grille4.grid().setRow(4);
            dialogue.setCaption(p_.tables.TitrePrefacturation);
        }
        p_.ui.showModal(dialogue);
    });
    // A dialog that could not be shown answers nothing.
    if (!fait) p_.RetourQuestionnaire = 0;
}

void MenuPrincipal::afficherAccueil() {
    w_.Frame3.setVisible(true);
    w_.Picture4.setVisible(true);
}

void MenuPrincipal::armerValidation() {
    w_.Text1.setText("");
    w_.Text1.setVisible(true);
    w_.Command4.setVisible(true);
    w_.Command4.setBackColor(CouleurAttente);
}

void MenuPrincipal::prefacturation() {
    for (;;) {
        p_.EtatEcran = 1;
        p_.CodeQuestionnaire = "file95-3";
        // 9 is neither of the dialog's answers, so the dialog comes back until it gives 0 or 1. A
        // dialog that fails to show gives 0, which ends the loop.
        p_.RetourQuestionnaire = 9;
        do montrerQuestionnaire(true);
        while (p_.RetourQuestionnaire == 9);
        if (p_.RetourQuestionnaire == 0) {
            afficherAccueil();
            return;
        }
        Suite suite = verifierPrefacturation();
        if (suite == Suite::Fin) return;
        if (suite == Suite::Continuer) break;
    }

    std::string chemin = cheminFichierDonnees(p_.connexion, "verrou77");
    // Written at each run, so the OK of an earlier one does not last: oui gives OK, an answer
    // other than OUI empties the file.
    std::string verrou = majuscules(reponse(p_, 22)) == "OUI" ? "OK" : "";
    erreurs_.instruction(chemin, [&] { remplacerFichier(chemin, verrou); });
    lancer("Cal1", p_.etapesMenu.Cal1);
}

// A reset the user declines ends the click.
MenuPrincipal::Suite MenuPrincipal::verifierPrefacturation() {
    std::string orientation = majuscules(reponse(p_, 19));
    if (orientation != "V" && orientation != "H") {
        p_.ui.msgBox("Préciser l'orientation des bordereaux de facturation V-H"_w);
        return Suite::Reprendre;
    }
    // The dialog let only a cycle of 501 to 999 through: the reset is for 999.
    if (valeurNumerique(reponse(p_, 5)) > 998 && !remettreGuideAZero()) return Suite::Fin;

    armerValidation();
    // Lower than the 300 set by placerQuestionnaire. Text2 is placed from the new height, so this
    // must come first.
    w_.Command4.setHeight(250 * p_.EchelleHauteur);
    w_.Text2.setTop(w_.Command4.top() + w_.Command4.height() + 100 * p_.EchelleHauteur);

    // With one section there is nothing to split, so the answer is forced to NON and passes the
    // test below.
    if (p_.tables.NombreSections == 1) reponse(p_, 9) = "NON";
    // A reference, so the cleaned answer replaces the typed one: oui with blanks around it is
    // stored as OUI.
    std::string& rupture = reponse(p_, 9);
    rupture = majuscules(sansBlancs(rupture));
    if (rupture != "OUI" && rupture != "NON") {
        p_.ui.msgBox("Indiquer OUI ou NON rupture lot par section selon prix "_w);
        return Suite::Reprendre;
    }
    return Suite::Continuer;
}

// Every mark of the guide goes: only once the user said Yes.
bool MenuPrincipal::remettreGuideAZero() {
    // The second button, No, is the default, so Enter alone erases nothing.
    MsgBoxResult r =
        p_.ui.msgBox("cycle >= 998 ! opération spéciale\r\n"
                     "Toutes les marques du guide des cycles seront effacées. Continuer ?"_w,
                     {.buttons = MsgBoxButtons::YesNo,
                      .icon = MsgBoxIcon::Exclamation,
                      .title = std::string(kTitreFacturation),
                      .defaultButton = 2});
    if (r != MsgBoxResult::Yes) {
        afficherAccueil();
        return false;
    }
    // The cycle restarts at 501 in both places that hold it, the answer and NumeroCycle.
    reponse(p_, 5) = "501";
    p_.NumeroCycle = "501";
    std::string chemin = cheminGuideCycles(p_.connexion);
    erreurs_.instruction(chemin, [&] {
        // The routine's own retry warns of a lock held elsewhere.
        GuideCycles guide(chemin, [](const FileError& e) { throw e; });
        guide.reinitialiser();
    });
    return true;
}

// Shows the dialog once, without the repeat of prefacturation. Only an answer of 1 arms the button
// and launches the step; 0 brings the welcome picture back.
void MenuPrincipal::questionnaireUnePasse(int etat, std::string_view code,
                                          const std::function<void(Programme&)>& etape,
                                          std::string_view nom) {
    p_.EtatEcran = etat;
    p_.CodeQuestionnaire = std::string(code);
    montrerQuestionnaire(false);
    if (p_.RetourQuestionnaire == 0) {
        w_.Picture4.setVisible(true);
        return;
    }
    if (p_.RetourQuestionnaire != 1) return;
    armerValidation();
    lancer(nom, etape);
}

// Stays false when the routine gives the call up, so the callers stop instead of working on an old
// NumeroCycle.
bool MenuPrincipal::cycleCourant() {
    bool trouve = false;
    erreurs_.procedure([&] { trouve = CycleCourant(p_); }, cheminGuideCycles(p_.connexion));
    return trouve;
}

void MenuPrincipal::listeFactures() {
    if (!cycleCourant()) return;
    p_.EtatEcran = 34;
    std::string cycle = p_.ui.inputBox("Quel cycle ", {.defaultText = p_.NumeroCycle});
    // Under 500, such as 450, the click ends without a word; from 500 up, an answer that
    // cycleSaisi refuses gets the box. NumeroCycle changes only after both tests.
    if (valeurNumerique(cycle) < 500) return;
    auto saisi = cycleSaisi(cycle);
    if (!saisi) {
        p_.ui.msgBox(kTitreSaisieIncorrecte);
        return;
    }
    p_.NumeroCycle = *saisi;
    w_.Label3.setVisible(false);
    w_.Text3.setVisible(false);
    w_.Command4.setVisible(false);
    w_.grille5.setHeight(w_.Frame3.height() - 1900);
    lancer("ListeFacturesCycle", p_.etapesMenu.ListeFacturesCycle);
}

// Launches nothing itself: it proposes the cycle in Text3, arms the button and leaves EtatEcran at
// 35.
void MenuPrincipal::fichiersB2Cycle() {
    if (!cycleCourant()) return;
    w_.Frame3.setVisible(true);
    w_.Text3.setText(p_.NumeroCycle);
    w_.Label3.setVisible(true);
    w_.Text3.setVisible(true);
    w_.Command4.setVisible(true);
    w_.Command4.setBackColor(CouleurAttente);
    w_.Text3.setFocus();
    w_.Text3.setSelStart(0);
    w_.Text3.setSelLength(int(w_.Text3.text().size()));
    w_.cmdPlus.setVisible(true);
    w_.cmdMoins.setVisible(true);
    p_.EtatEcran = 35;
}

void MenuPrincipal::rapprochement() {
    const PictureBox& tuile = w_.Picture1[0];
    // With the first tile at 250 and 2125 wide, the edge is 2375 and the frame starts at 2475. It
    // ends 500 before the window's right edge and 600 above its bottom.
    double bordTuiles = tuile.left() + tuile.width();
    w_.Frame5.move(bordTuiles + 100, 1800, w_.width() - bordTuiles - 600, w_.height() - 2400);
    lancer("CalculSynthese", p_.etapesMenu.CalculSynthese);
}

void MenuPrincipal::quitter() {
    erreurs_.instruction("", [] { fermerTousLesFichiers(); });
    // The trace waits for another workstation's append itself.
    erreurs_.procedure([&] {
        EcritTraceLancement(p_.reglages.dossierProgramme, p_.NumeroPoste, p_.MarqueLancement);
    });
    p_.ui.endProgram();
}

// The test keeps an empty function from being called, which would throw and end in the fatal box.
void MenuPrincipal::lancer(std::string_view nom, const std::function<void(Programme&)>& etape) {
    if (!etape) return etapeAbsente(nom);
    erreurs_.procedure([&] { etape(p_); });
}

void MenuPrincipal::lancer(std::string_view nom,
                           const std::function<void(Programme&, ErreursMenu&)>& etape) {
    if (!etape) return etapeAbsente(nom);
    erreurs_.procedure([&] { etape(p_, erreurs_); });
}

// The one place that stands for the procedures not built yet. The window goes back to rest, so
// the validate button armed for the step does not block every tile.
void MenuPrincipal::etapeAbsente(std::string_view nom) {
    p_.ui.msgBox("Étape non disponible dans cette version : "_w + std::string(nom));
    w_.reinitialiser();
}

} // namespace

ErreursMenu::ErreursMenu(Programme& programme) : RoutineErreurs(programme.ui, kReglesMenu) {}

// On a screen 15360 wide at scale 1, Frame3 is at 2550 and 12560 wide, so the dialog gets 2750 and
// 12500.
void placerQuestionnaire(Programme& p) {
    const Frame& travail = p.form1.Frame3;
    p.GaucheQuestionnaire = entier(travail.left() + 200 * p.EchelleLargeur);
    p.HautQuestionnaire = entier(travail.top());
    p.LargeurQuestionnaire = entier(travail.width() - 60);
}

void Picture1_MouseDown(Programme& p, int index) {
    MenuPrincipal(p).clic(index);
}

} // namespace pyl
