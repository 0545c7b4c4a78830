/*
 * Runs a pre-billing from the operator's answers to the committed file set. The opening checks the
 * answers, the billing lock and the cycle before it creates the set. Two passes over the monthly
 * attendance files follow, the first to choose the dossiers and the second to collect their acts,
 * and then come the dossier loop and the closing. The steps share one EtatPrefacturation, and file
 * work goes through instruction, which retries locks, reports a skipped statement as false and
 * turns other file errors into a fatal box. Every ending after the set exists either commits or
 * cancels it.
 */
#include "billing/pre_billing_run.h"

#include <algorithm>
#include <stdexcept>

#include "billing/dossier_loop.h"
#include "billing/pre_billing_closing.h"
#include "billing/rules/history_reading.h"
#include "platform/files/clock.h"
#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/files/lock_retry.h"
#include "platform/files/open_file.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_text_file.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/attendance_file.h"
#include "records/cycle_guide.h"
#include "records/data_paths.h"
#include "records/patient_file.h"
#include "shell/programme.h"

namespace pyl {

namespace {

constexpr Colour CouleurJaune = 0x00FFFF;
constexpr Colour CouleurBandeau = 0xF1F1F1;
// First year of both passes over the attendance files. With a last planning year of 2024 the bar
// counts (2024 - 1980 + 1) * 12 = 540 months.
constexpr int kBorneDebut = 1980;
constexpr int kColonnesRapport = 14;
constexpr int kLargeursRapport[kColonnesRapport] = {600, 550, 1100, 800,  600, 500, 700,
                                                    700, 500, 750,  1200, 500, 700, 850};

// Which box a fatal error shows: the run's own, or Phase I's and the history reading's, which
// name the month file.
enum class Gestion { Cal1, PhaseI, Historique };

enum class Fin { Refusee, Terminee };

// One object serves one run. e_ owns the billing lock and the file set, so both last until the
// object is destroyed at the end of Cal1.
class Prefacturation {
  public:
    explicit Prefacturation(Programme& p) : p_(p), w_(p.form1) {}

    void executer();

  private:
    // The opening; false when the run was refused (nothing changed).
    bool ouvrir();
    void lireReponses();
    void ecranDepart();
    bool avertissementPreFac();
    void sectionSansForfait();
    bool prendreVerrou();
    bool verifierCycle();
    void refuserCycle(std::string_view fin);
    bool verifierParametres();
    void ouvrirFichiersCycle();
    void lireNombreDossiers();
    void ecrireDateCycle();
    void placerBarre();
    void bandeauRapport();

    void preparerPhaseI();
    void phaseI();
    void lireDossierRetenu(std::int32_t dossier);
    void refacturations();
    void lectureHistoriques();
    void rienAFacturer();
    void boucleDesDossiers();
    void facturationAppareils();
    void arreter(const std::string& texte);
    void nettoyerEcran();

    // Reads the month under the current handler; false when skipped (75).
    bool lireMois(int annee, int mois, std::vector<FichePresence>& fiches);
    void avancerBarre();

    // One statement under the run's handler; false when it was skipped (75). essais is 1 for a
    // statement that warns of a lock and tries again itself.
    template <class F> bool instruction(F&& f, int essais = kEssaisVerrou);
    // A write of a cycle file: never skipped.
    template <class F> void ecriture(F&& f) {
        if (!instruction(f)) erreur(ErreurAcces);
    }
    void avertirVerrou(const FileError&);
    [[noreturn]] void erreur(int numero);
    [[noreturn]] void fatale(const std::string& texte, const std::string& titre = {});

    // The run's handler and fatal end, as the dossier loop uses them.
    struct Services : ServicesRun {
        explicit Services(Prefacturation& run) : run_(run) {}
        bool instruction(const std::function<void()>& f) override { return run_.instruction(f); }
        [[noreturn]] void fatale(const std::string& texte, const std::string& titre) override {
            run_.fatale(texte, titre);
        }
        [[noreturn]] void erreur(int numero) override { run_.erreur(numero); }
        const AvertissementVerrou& avertissement() const override { return run_.avertir_; }
        Prefacturation& run_;
    };

    Programme& p_;
    Form1& w_;
    EtatPrefacturation e_;
    // Switched only around the two monthly passes and put back to Cal1 after each; left on another
    // value, a later error would be announced with the wrong box.
    Gestion gestion_ = Gestion::Cal1;
    // A refusal of the answers waits for the cycle check, after which the run reports it.
    std::optional<RefusParametres> refus_;
    // Captures this, so the object must stay where it was built: a copy or a move would leave the
    // warning pointing at the old one.
    AvertissementVerrou avertir_ = [this](const FileError& e) { avertirVerrou(e); };
};

// The order is fixed by the data: phaseI fills the retained dossiers, refacturations and
// lectureHistoriques both work from them, and the loop needs the acts the latter collects.
void Prefacturation::executer() {
    OperationEnCours enCours(p_.ui);
    if (!ouvrir()) return;
    p_.form1.List2.clear();
    // Tested after ouvrir, so the file set is already open on this path and has to be cancelled
    // there.
    if (e_.parametres.FacturationAppareils) return facturationAppareils();
    preparerPhaseI();
    phaseI();
    refacturations();
    lectureHistoriques();
    if (e_.retenus.NombreDossiersRetenus() == 0) return rienAFacturer();
    boucleDesDossiers();
}

// Each refusal comes before ouvrirFichiersCycle, so returning false leaves no set to cancel. The
// lock is taken ahead of verifierCycle so that the cycle's mark is read while no other station can
// be billing.
bool Prefacturation::ouvrir() {
    e_.cheminErreur = "début cal1"_w;
    lireReponses();
    p_.ui.doEvents();
    ecranDepart();
    if (!avertissementPreFac()) return false;
    sectionSansForfait();
    p_.NumeroCycle = e_.parametres.NumeroCycle;
    if (!prendreVerrou()) return false;
    if (!verifierCycle()) return false;
    if (!verifierParametres()) return false;
    w_.Text1.setVisible(false);
    ouvrirFichiersCycle();
    w_.Grid1.grid().clear();
    w_.Grid1.grid().setRows(0);
    lireNombreDossiers();
    ecrireDateCycle();
    w_.Text2.setVisible(false);
    w_.Text2.setBackColor(CouleurJaune);
    // Needs the dossier count just read by lireNombreDossiers.
    e_.bornes = lireBornesDossiers(p_.ReponsesParametres, e_.NombreDossiers);
    // A DossierFin of 0 would give the bar an empty range, so it is not placed then.
    if (e_.bornes.DossierFin > 0) placerBarre();
    bandeauRapport();
    return true;
}

// The parser returns either the parameters or a refusal. A refusal is only stored here;
// verifierParametres shows it later.
void Prefacturation::lireReponses() {
    auto lus = lireParametresPrefacturation(p_.ReponsesParametres);
    if (auto* parametres = std::get_if<ParametresPrefacturation>(&lus))
        e_.parametres = *parametres;
    else
        refus_ = std::get<RefusParametres>(lus);
    // Read apart from the parser's result because a refusal leaves e_.parametres at its defaults,
    // while the section message and the cycle check use these two values before the refusal is
    // reported.
    e_.parametres.NumeroCycle = p_.ReponsesParametres[5][2];
    e_.parametres.SectionSansForfait = lireSectionSansForfait(p_.ReponsesParametres[15][2]);
}

// Places the controls relative to one another, so the order counts: Label2 hangs under Label1, the
// buttons under List1 and Command4 under the button row.
void Prefacturation::ecranDepart() {
    const double EL = p_.EchelleLargeur, EH = p_.EchelleHauteur;
    const Frame& cadre = w_.Frame3;
    w_.placerRapport();

    Grid& rapport = w_.Grid2.grid();
    w_.Grid2.setVisible(false);
    rapport.setCols(kColonnesRapport);
    rapport.setRows(1);
    rapport.clear();
    rapport.setFontName("Arial");
    w_.Grid2.setTop(150 * EH);
    w_.Grid2.setLeft(30 * EL);

    w_.Text2.setText("");
    w_.Shape1.setVisible(false);

    w_.Label1.move(w_.Text1.left(), 0, w_.Text1.width(), 250 * EH);
    w_.Label1.setCaption("Pré-facturation en cours de traitement.Veuillez patientez..."_w);
    w_.Label1.setVisible(true);
    w_.Label2.move(w_.Text1.left(), w_.Label1.top() + w_.Label1.height() + 50 * EH,
                   w_.Text1.width(), 200 * EH);
    w_.Label2.setVisible(true);
    w_.List1.move(30 * EL, w_.Text1.top() + w_.Text1.height() + 1000 * EH, cadre.width() - 60 * EL,
                  1100 * EH);
    w_.List1.setVisible(true);

    const double haut = w_.List1.top() + w_.List1.height() + 150 * EH, hauteur = 400 * EH;
    struct Bouton {
        CommandButton& bouton;
        std::string_view legende;
        double largeur;
    } rangee[] = {{w_.Command20, "Zone jaune", 900},
                  {w_.Command1, "Flip-Flop", 700},
                  {w_.Command23, "Actes doubles", 1300},
                  {w_.Command24, "Actes en refacturation", 1800}};
    // Runs from left to right with a gap of 200 between buttons: at scale 1 they start at 0, 1100,
    // 2000 and 3500 from the left edge of List1.
    double gaucheBouton = w_.List1.left();
    for (auto& [bouton, legende, largeur] : rangee) {
        bouton.move(gaucheBouton, haut, largeur * EL, hauteur);
        bouton.setCaption(legende);
        bouton.setVisible(true);
        gaucheBouton += largeur * EL + 200 * EL;
    }
    const double largeurImprimer = 1800 * EL;
    w_.Command19.move(w_.List1.left() + w_.List1.width() - largeurImprimer, haut, largeurImprimer,
                      hauteur);
    w_.Command19.setCaption("Imprimer la pré-facturation"_w);
    w_.Command19.setVisible(true);
    w_.Command4.setTop(w_.Command20.top() + w_.Command20.height() + 50 * EH);
}

// Invoices printed on the official form wait for their cycle's marking: going on erases them.
bool Prefacturation::avertissementPreFac() {
    std::string chemin = cheminFichierDonnees(p_.connexion, "PreFac");
    bool enAttente = false;
    // An empty PreFac file counts as nothing waiting, the same as an absent one.
    instruction([&] { enAttente = existe(chemin) && longueurFichier(chemin) > 0; });
    if (!enAttente) return true;
    std::string invite = "Attention !!!!!!!\r\n\r\nLe marquage du cycle "_w + p_.NumeroCycle +
                         " n'a pas été fait !!!\r\n"_w +
                         "Etes-vous sur de vouloir continuer la préfacturation ?\r\n"_w +
                         "Celle-ci va effacer les factures  !!\r\n"_w +
                         "!!!!!!!!!!!!!!!!!!!!!!!\r\n" + "Dernier cycle marqué "_w +
                         p_.DernierCycleMarque;
    std::string reponse =
        p_.ui.inputBox(invite, {.title = std::string("PREFACTURATION"), .defaultText = "NON"});
    // Blanks and case are ignored, so " oui " continues. Anything else refuses, including the
    // proposed NON and an empty answer.
    if (majuscules(sansBlancs(reponse)) == "OUI") return true;
    for (Control* c :
         std::initializer_list<Control*>{&w_.Bar1, &w_.Command1, &w_.Text1, &w_.List1, &w_.Label1,
                                         &w_.Label2, &w_.Label3, &w_.Command19})
        c->setVisible(false);
    w_.Picture4.setVisible(true);
    p_.EtatEcran = 11;
    // Neither the lock nor the set has been taken yet, so restoring the screen is all a refusal
    // needs.
    return false;
}

void Prefacturation::sectionSansForfait() {
    if (e_.parametres.SectionSansForfait.empty()) return;
    p_.ui.msgBox("Section sans forfait journalier "_w + e_.parametres.SectionSansForfait);
}

// One billing at a time per centre, from the cycle check to the run's end; the set a killed
// run left is cleared under that lock only.
bool Prefacturation::prendreVerrou() {
    // Built in place inside the handler. If the statement is skipped, verrou stays empty, which
    // the next test treats like a lock held elsewhere.
    instruction([&] {
        e_.verrou.emplace(p_.connexion.CheminDonnees, p_.connexion.ExtensionCible, p_.NumeroPoste);
    });
    if (!e_.verrou || !e_.verrou->tenu()) {
        // Without a known occupant, a default OccupationFacturation supplies the text.
        std::string texte = e_.verrou && e_.verrou->occupation()
                                ? e_.verrou->occupation()->message()
                                : OccupationFacturation{}.message();
        e_.verrou.reset();
        p_.ui.msgBox(texte, {.title = std::string(kTitreVerrouFacturation)});
        p_.EtatEcran = 11;
        return false;
    }
    std::string dossier = dossierFactures(p_.connexion);
    // Must stay after the lock test: run without the lock, it could clear the set of a billing
    // still in progress on another station.
    instruction([&] { recupererJeuxFichiersCycle(dossier, p_.connexion.ExtensionCible); });
    return true;
}

bool Prefacturation::verifierCycle() {
    const std::string& cycle = p_.NumeroCycle;
    // Cycle 500 is accepted without looking at the guide, so it is never refused as unknown or as
    // already marked.
    if (cycle == "500") return true;
    std::string chemin = cheminGuideCycles(p_.connexion);
    e_.cheminErreur = chemin;
    // One-based byte position of the cycle's record: the first cycle number gives 1, the next one
    // kLongueurRepereCycle + 1. It is kept as a double so that a number below the first stays
    // negative until the test, instead of wrapping when converted to an unsigned position.
    double position = (valeurNumerique(cycle) - kPremierNumeroCycle) * kLongueurRepereCycle + 1;
    std::optional<std::string> repere;
    instruction([&] {
        OpenFile guide(chemin, Acces::Lecture, Partage::LecturePartagee);
        // A cycle below the first has no record: refused as one past the end.
        if (position >= 1 && double(guide.longueur()) >= position)
            repere = guide.lire(std::uint64_t(position), kLongueurRepereCycle);
        guide.fermer();
    });
    // Reached for a cycle outside the guide and also when the read was skipped: without a record
    // the cycle cannot be shown to be unmarked.
    if (!repere) {
        refuserCycle(" non autorisé"_w);
        return false;
    }
    if (estMarque(*repere)) {
        refuserCycle(" déjà marqué"_w);
        return false;
    }
    return true;
}

void Prefacturation::refuserCycle(std::string_view fin) {
    p_.ui.msgBox("Cycle-repère "_w + p_.NumeroCycle + std::string(fin));
    fermerTousLesFichiers();
    p_.EtatEcran = 11;
}

// Runs after the cycle check, so an operator with both a bad cycle and a bad answer hears about
// the cycle first.
bool Prefacturation::verifierParametres() {
    const auto& refus = refus_;
    if (!refus) {
        Horodatage maintenant = horloge().maintenant();
        e_.DateFacturation = e_.parametres.DateSaisie + deuxChiffres(maintenant.heure) +
                             deuxChiffres(maintenant.seconde);
        return true;
    }
    w_.Text2.setText(refus->message);
    w_.Text2.setVisible(true);
    p_.ui.beep();
    if (refus->genre == GenreRefusParametres::DateFacturation) {
        // EtatEcran stays 1: the validate button starts the run again.
        w_.Command4.setBackColor(CouleurNeutre);
    } else {
        w_.Command4.setBackColor(CouleurAttente);
        p_.EtatEcran = 11;
    }
    return false;
}

void Prefacturation::ouvrirFichiersCycle() {
    std::string dossier = dossierFactures(p_.connexion);
    e_.cheminErreur = dossier;
    instruction([&] {
        e_.jeu = std::make_unique<JeuFichiersCycle>(dossier, p_.NumeroCycle,
                                                    p_.connexion.ExtensionCible, kLettresCycle);
    });
    // Every later step writes through the set, so a skipped creation ends the run here instead of
    // leaving a null pointer for them.
    if (!e_.jeu) erreur(ErreurAcces);
}

void Prefacturation::lireNombreDossiers() {
    std::string chemin = cheminAuxil(p_.connexion.CheminDonnees, p_.connexion.ExtensionCible);
    e_.cheminErreur = chemin;
    instruction([&] {
        OpenFile auxil(chemin, Acces::Lecture, Partage::LecturePartagee);
        // The count is the file length divided by the record length, so a trailing partial record
        // is not counted.
        e_.NombreDossiers = std::int32_t(auxil.longueur() / kLongueurAuxil);
        auxil.fermer();
    });
    // One slot more than the count, because the tables are indexed directly by dossier number: 3
    // dossiers give 4 slots, and number 3 is still inside.
    std::size_t taille = std::size_t(e_.NombreDossiers) + 1;
    e_.retenus = DossiersRetenus(e_.NombreDossiers);
    e_.SegmentIdentite.assign(taille, {});
    e_.SegmentCouverture.assign(taille, {});
    e_.CouvertureDecodee.assign(taille, std::nullopt);
    e_.ActesDossier.assign(taille, {});
}

// Writes the single line of member V: the cycle number, a space and the trimmed answer, ended by
// CR LF.
void Prefacturation::ecrireDateCycle() {
    MembreJeu& v = e_.jeu->membre('V');
    e_.cheminErreur = v.chemin();
    std::string texte =
        p_.NumeroCycle + " " + std::string(sansBlancs(p_.ReponsesParametres[6][2])) + "\r\n";
    ecriture([&] {
        v.ajouter(texte);
        v.fermer();
    });
}

// This range is temporary: preparerPhaseI sets the bar again to count months.
void Prefacturation::placerBarre() {
    const double EL = p_.EchelleLargeur, EH = p_.EchelleHauteur;
    w_.Bar1.move(30 * EL, w_.List1.top() - 350 * EH, w_.List1.width(), 300 * EH);
    w_.Bar1.setMin(0);
    w_.Bar1.setMax(e_.bornes.DossierFin);
    w_.Bar1.setEnabled(true);
    w_.Bar1.setVisible(true);
    w_.Text1.setVisible(false);
}

void Prefacturation::bandeauRapport() {
    Grid& g = w_.Grid2.grid();
    const std::string& date = e_.DateFacturation;
    // The date is cut by position from a text that begins with day, month and four-digit year:
    // 05032024 gives 05-03-2024.
    std::string titre = "PRE-FACTURATION Cycle " + p_.NumeroCycle + "\r\n" + "Réalisée le "_w +
                        date.substr(0, 2) + "-" + date.substr(2, 2) + "-" + date.substr(4, 4) +
                        " à "_w + heureSysteme(horloge().maintenant());
    for (int c = 0; c < g.cols(); ++c) {
        CellRange cellule(0, c);
        g.setCellBackColour(cellule, CouleurBandeau);
        g.setCellFontSize(cellule, 10);
        g.setCellFontBold(cellule, true);
        g.setCellAlignment(cellule, Alignment::CenterTop);
        g.setTextMatrix(0, c, titre);
        // A column past the width table would take the last width rather than read outside the
        // array.
        g.setColumnWidth(c, kLargeursRapport[std::min(c, kColonnesRapport - 1)] + 100);
    }
    g.setRowHeight(0, 600);
    g.setMergeCells(MergeMode::Free);
    g.setMergeRow(0, true);
    // Blank row 1, kept for the synthesis: the loop's rows are added below it and the closing
    // fills it at the end.
    g.addItem("");
}

void Prefacturation::preparerPhaseI() {
    p_.ui.setHourglass(true);
    w_.Bar1.setMin(0);
    w_.Bar1.setMax((p_.DerniereAnneePlanning - kBorneDebut + 1) * 12);
    w_.Bar1.setValue(0);
    w_.Bar1.setVisible(true);
    w_.List1.setVisible(true);
    w_.Label2.setVisible(true);
    w_.Label2.setCaption("Phase I");
    p_.ui.doEvents();
    e_.PhaseCalcul = "1";
    w_.List4.clear();
    w_.List1.clear();
    // Command4 was lowered under the button row by ecranDepart; the waiting message now goes below
    // it.
    w_.Label1.setTop(w_.Command4.top() + w_.Command4.height() + 50 * p_.EchelleHauteur);
    w_.Label1.setVisible(true);
}

void Prefacturation::avancerBarre() {
    // Capped at the maximum, so an extra step leaves the bar full instead of pushing the value out
    // of range.
    w_.Bar1.setValue(std::min(w_.Bar1.value() + 1, w_.Bar1.max()));
    p_.ui.doEvents();
}

bool Prefacturation::lireMois(int annee, int mois, std::vector<FichePresence>& fiches) {
    std::string chemin =
        cheminFichierPresence(p_.connexion.CheminDonnees, p_.connexion.ExtensionCible, annee, mois);
    e_.cheminErreur = chemin;
    // The reader warns of a lock and tries again itself.
    return instruction([&] { fiches = lireMoisPresence(chemin, avertir_); }, 1);
}

void Prefacturation::phaseI() {
    gestion_ = Gestion::PhaseI;
    // The selection calls lireDossierRetenu for the dossiers it keeps, so their segments are read
    // during this pass and not in a separate one.
    SelectionPhaseI selection(e_.retenus, e_.bornes, e_.parametres.DateLimite,
                              [this](std::int32_t d) { lireDossierRetenu(d); });
    for (int annee = kBorneDebut; annee <= p_.DerniereAnneePlanning; ++annee)
        for (int mois = 1; mois <= 12; ++mois) {
            avancerBarre();
            std::vector<FichePresence> fiches;
            // A month whose read was skipped is left out of the selection, and the pass goes on to
            // the next.
            if (lireMois(annee, mois, fiches)) selection.mois(annee, mois, fiches);
        }
    // Called once after the last month, while the PhaseI box is still in force, so that an error
    // raised by it is reported as part of this phase.
    selection.terminer();
    gestion_ = Gestion::Cal1;
}

// The two segments the dossier loop reads; the coverage is decoded here for its report and kept
// for the loop.
void Prefacturation::lireDossierRetenu(std::int32_t dossier) {
    // Set before the file is opened because the lock warning quotes it.
    e_.NumeroDossier = numeroDossierListe(dossier);
    std::string chemin =
        cheminDossier(p_.connexion.CheminDonnees, p_.connexion.ExtensionCible, e_.NumeroDossier);
    SegmentsDossier lus;
    // Caught here and not by instruction: the reader retries locks itself, and the fatal text is
    // the read message rather than the phase's box.
    try {
        lus = lireSegmentsDossier(chemin, kSegmentCouverture, avertir_);
    } catch (const FileError& e) {
        // A dossier that cannot be accessed keeps the empty segments and the empty coverage
        // assigned by lireNombreDossiers; the run goes on.
        if (e.numero() == ErreurAcces) return;
        fatale(messageErreurLecture(e.numero()));
    } catch (const ErreurDossier& e) {
        fatale(messageErreurLecture(e.numero()));
    }
    std::size_t d = std::size_t(dossier);
    // Taken by kind, wherever the editor placed them.
    e_.SegmentIdentite[d] = lus.texteDuType(kSegmentIdentite);
    e_.SegmentCouverture[d] = lus.texteDuType(kSegmentCouverture);
    std::vector<std::string> anomalies;
    instruction([&] {
        FicheDossier fiche = decoderIdentitePrefacturation(e_.SegmentIdentite[d], p_.masques);
        // The trimmed second field of the identity is passed along with the dossier number, which
        // is why the identity is decoded first. Anomalies are collected and listed as warnings;
        // they do not stop the run.
        e_.CouvertureDecodee[d] = decoderCouverturePrefacturation(
            e_.SegmentCouverture[d], p_.masques, e_.NumeroDossier, sansBlancs(fiche[1]), anomalies);
    });
    for (const std::string& ligne : anomalies) w_.List1.addItem(ligne);
}

void Prefacturation::refacturations() {
    std::string chemin = cheminFichierDonnees(p_.connexion, "refactur");
    e_.cheminErreur = chemin;
    std::vector<std::vector<std::string>> lignes;
    instruction([&] {
        // With no file, or an empty one, lignes stays empty and member R is still written from
        // whatever lireRefacturations returns for no rows.
        if (!existe(chemin) || longueurFichier(chemin) < 1) return;
        Grid& g = w_.grille5.grid();
        g.setCols(5);
        g.setFixedCols(0);
        loadGridText(g, chemin);
        if (g.rows() > 0) g.setFixedRows(1);
        // Row 0 is the heading and is not an entry: a grid of 4 rows yields 3 lines.
        for (int r = 1; r < g.rows(); ++r) {
            std::vector<std::string> ligne;
            for (int c = 0; c < g.cols(); ++c) ligne.push_back(g.textMatrix(r, c));
            lignes.push_back(std::move(ligne));
        }
    });
    // Depends on the bounds and the retained dossiers, hence its place after phaseI. Entries it
    // ignores appear in List1 with their reason.
    Refacturations r = lireRefacturations(lignes, e_.bornes, e_.retenus);
    for (const RefacturationIgnoree& ignoree : r.ignorees) w_.List1.addItem(ignoree.message);
    MembreJeu& facR = e_.jeu->membre('R');
    e_.cheminErreur = facR.chemin();
    ecriture([&] {
        facR.ajouter(r.texteFacR);
        facR.fermer();
    });
}

// Goes over the same months as phaseI a second time, because the dossiers whose acts matter are
// known only once the first pass has finished. The acts go into e_.ActesDossier, which the dossier
// loop reads.
void Prefacturation::lectureHistoriques() {
    w_.Label2.setCaption("Lecture des historiques");
    w_.Bar1.setMin(0);
    w_.Bar1.setMax((p_.DerniereAnneePlanning - kBorneDebut + 1) * 12);
    w_.Bar1.setValue(0);
    e_.PhaseCalcul = "2";
    gestion_ = Gestion::Historique;
    LectureHistoriques lecture(e_.retenus,
                               {.DateLimite = e_.parametres.DateLimite,
                                .SectionsChoisies = e_.parametres.SectionsChoisies,
                                .SectionSansForfait = e_.parametres.SectionSansForfait,
                                .NombreSections = p_.tables.NombreSections},
                               e_.ActesDossier);
    for (int annee = kBorneDebut; annee <= p_.DerniereAnneePlanning; ++annee)
        for (int mois = 1; mois <= 12; ++mois) {
            avancerBarre();
            std::vector<FichePresence> fiches;
            if (lireMois(annee, mois, fiches)) lecture.mois(annee, mois, fiches);
        }
    gestion_ = Gestion::Cal1;
}

// Returns to the start screen from the ends that do not go through the closing; the closing has
// its own layout, as the report must stay visible there.
void Prefacturation::nettoyerEcran() {
    for (Control* c : std::initializer_list<Control*>{&w_.Bar1, &w_.Label1, &w_.Label2, &w_.List1,
                                                      &w_.Command1, &w_.Text1, &w_.Command19,
                                                      &w_.Command20, &w_.Command23, &w_.Command24})
        c->setVisible(false);
    w_.Picture4.setVisible(true);
    w_.Command4.setBackColor(CouleurNeutre);
    w_.Command4.setVisible(false);
    p_.EtatEcran = 11;
}

// A completed run: its files, empty ones, replace the previous ones; the closing's F and H stay.
void Prefacturation::rienAFacturer() {
    w_.Label1.setVisible(false);
    p_.ui.setHourglass(false);
    e_.cheminErreur = e_.jeu->membre('A').chemin();
    // F and H must be marked before valider, which would otherwise put their empty versions in
    // place with the rest.
    e_.jeu->conserver('F');
    e_.jeu->conserver('H');
    ecriture([&] { e_.jeu->valider(); });
    p_.ui.msgBox("Rien à facturer  !!!!   -   2023"_w);
    nettoyerEcran();
}

void Prefacturation::boucleDesDossiers() {
    e_.PhaseCalcul = "3";
    std::string fixe = cheminFixe(p_.connexion.CheminDonnees, p_.connexion.ExtensionCible);
    e_.cheminErreur = fixe;
    // Opened and closed without reading: an error other than 75 ends the run now, before any
    // dossier is processed.
    instruction([&] { OpenFile(fixe, Acces::Lecture, Partage::LecturePartagee).fermer(); });
    std::string prix = cheminTableAppli(p_.connexion, "nsignal2");
    e_.cheminErreur = prix;
    instruction([&] { e_.lignesPrix = lireLignesPrix(prix); });

    e_.PhaseCalcul = "4";
    Services services(*this);
    // Only the loop is covered, so the closing is not reached after a stop and the set is
    // cancelled instead of committed.
    try {
        BoucleDossiers(p_, e_, services);
    } catch (const ArretPrefacturation& arret) {
        return arreter(arret.message);
    }
    CloturePrefacturation(p_, e_, services);
}

// A stop that leaves the program going: the previous files stay.
void Prefacturation::arreter(const std::string& texte) {
    // Cancelled before the box is shown, so the set does not stay pending while the operator reads
    // the message.
    e_.jeu->annuler();
    p_.ui.setHourglass(false);
    p_.ui.msgBox(texte);
    fermerTousLesFichiers();
    nettoyerEcran();
}

void Prefacturation::facturationAppareils() {
    p_.ui.msgBox("Étape non disponible dans cette version : facturation des appareils"_w);
    e_.jeu->annuler();
    nettoyerEcran();
}

// Runs one step and sorts its outcome: true when done, false when access is still refused after
// the attempts, and no return for anything else. A caller that ignores false goes on with the
// values it had before, so a step whose loss matters must use ecriture or test what it was meant
// to fill.
template <class F> bool Prefacturation::instruction(F&& f, int essais) {
    try {
        reessayerSiVerrouille(f, avertir_, essais);
        return true;
    } catch (const FileError& e) {
        if (e.numero() == ErreurAcces) return false;
        erreur(e.numero());
    } catch (const FichierPresenceEndommage& e) {
        fatale(e.message());
    } catch (const ErreurDossier& e) {
        fatale(messageErreurLecture(e.numero()));
    } catch (const std::out_of_range&) {
        // An index out of range in the decoding is reported as a numbered run error, with the
        // phase and the file, instead of escaping as an exception.
        erreur(ErreurIndice);
    }
}

void Prefacturation::avertirVerrou(const FileError&) {
    p_.ui.msgBox(e_.NumeroDossier + "   Dossier réservé par un autre utilisateur "_w);
}

void Prefacturation::erreur(int numero) {
    std::string n = std::to_string(numero);
    // fatale does not return, so the first two cases need no break.
    switch (gestion_) {
    case Gestion::PhaseI:
        fatale("Vakor <" + e_.cheminErreur + ">  PHASE I OLD" + n);
    case Gestion::Historique:
        fatale("Fichier vakor <" + e_.cheminErreur + ">  erreur phase3old " + n);
    case Gestion::Cal1:
        break;
    }
    fatale("Vakor <" + e_.cheminErreur + ">   CAL_1 Erreur " + n + "  phase " + e_.PhaseCalcul +
           "\r\ndossier = " + e_.NumeroDossier);
}

// The previous files stay: the set goes back before the box, whatever the user does then.
void Prefacturation::fatale(const std::string& texte, const std::string& titre) {
    // There is no set yet when the error comes from the opening, before ouvrirFichiersCycle.
    if (e_.jeu) e_.jeu->annuler();
    p_.ui.setHourglass(false);
    MsgBoxOptions options;
    // An empty title leaves the box with its default one.
    if (!titre.empty()) options.title = titre;
    p_.ui.msgBox(texte, options);
    fermerTousLesFichiers();
    p_.ui.endProgram();
}

} // namespace

std::vector<std::vector<std::string>> lireLignesPrix(const std::string& chemin) {
    std::vector<std::vector<std::string>> lignes;
    if (!existe(chemin) || longueurFichier(chemin) == 0) return lignes;
    Grid g;
    loadTabText(g, lireFichier(chemin));
    // Row 0 is skipped as the heading, so a file of 5 rows gives 4 price lines. A missing or empty
    // file gives none and is not an error.
    for (int r = 1; r < g.rows(); ++r) {
        std::vector<std::string> ligne;
        for (int c = 0; c < g.cols(); ++c) ligne.push_back(g.textMatrix(r, c));
        lignes.push_back(std::move(ligne));
    }
    return lignes;
}

void Cal1(Programme& p) {
    // The temporary lives until the end of this statement, which is when the lock and the set held
    // in its state are destroyed.
    Prefacturation(p).executer();
}

} // namespace pyl
