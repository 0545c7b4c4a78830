/*
 * Marks in the attendance files the days a billing cycle has invoiced, and takes those marks away
 * again. A marking checks the cycle in the guide, takes the billing lock, turns the invoice files
 * into elements grouped by month, saves a copy of the slots it will change, then changes the slots
 * and lastly the guide. The unmarking tile works back from those copies, while DemarquerCycle
 * works from the invoice files. Both classes pass their results from step to step in members, so
 * the steps must run in the order set by executer.
 */
#include "billing/cycle_marking_run.h"

#include <algorithm>
#include <optional>
#include <set>
#include <span>

#include "billing/rules/cycle_marking.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/clock.h"
#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/files/installation_settings.h"
#include "platform/files/open_file.h"
#include "platform/print/printer.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/attendance_copy.h"
#include "records/attendance_file.h"
#include "records/billing_lock.h"
#include "records/cycle_guide.h"
#include "records/data_paths.h"
#include "shell/main_menu.h"
#include "shell/messages.h"
#include "shell/programme.h"

namespace pyl {

namespace {

constexpr std::string_view kPiegeImpression = "ici";
constexpr std::string_view kTitreMoisVide = "Facturation";

// The fraction is dropped by the cast, toward zero.
int valeurEntiere(std::string_view texte) {
    return int(valeurNumerique(texte));
}

// yyyymm of an element or a copy; none when it names no month.
struct Mois {
    int annee = 0;
    int mois = 0;
};
std::optional<Mois> lireMois(std::string_view aaaamm) {
    // The length is tested first, which keeps both substr calls in range. "202403" gives year 2024
    // and month 3; "202413" and "000003" give none.
    if (aaaamm.size() != 6) return std::nullopt;
    Mois m{valeurEntiere(aaaamm.substr(0, 4)), valeurEntiere(aaaamm.substr(4, 2))};
    if (m.annee < 1 || m.mois < 1 || m.mois > 12) return std::nullopt;
    return m;
}

std::string cheminMois(const Programme& p, const Mois& m) {
    return cheminFichierPresence(p.connexion.CheminDonnees, p.connexion.ExtensionCible, m.annee,
                                 m.mois);
}

// A file of the cycle read whole; a missing one reads empty and is not created.
std::string lireSiPresent(const std::string& chemin) {
    // Callers can't tell a missing file from an empty one, and treat both as nothing to do.
    return existe(chemin) ? lireFichier(chemin) : std::string();
}

// Row order is kept, and only columns 2, 3 and 9 go to the guide's rules.
std::vector<RangTeletrans> rangsTeletrans(const Programme& p) {
    std::vector<RangTeletrans> rangs;
    for (const auto& ligne : p.TableTeletrans.lignes)
        rangs.push_back({ligne[2], ligne[3], ligne[9]});
    return rangs;
}

// Runs of consecutive items of one month, as [debut, fin) in the items' order.
struct Tranche {
    std::string mois;
    std::size_t debut = 0;
    std::size_t fin = 0;
};
// Only neighbours are joined: months 202401, 202401, 202402 give [0, 2) and [2, 3). A month that
// comes back later opens a new run, and its file is then opened once more. No items give no runs.
template <class T, class F>
std::vector<Tranche> tranchesParMois(const std::vector<T>& items, F mois) {
    std::vector<Tranche> tranches;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string m(mois(items[i]));
        // The run opens empty at i, and the next statement stretches it over the item, as it does
        // for an item that joins the current run.
        if (tranches.empty() || tranches.back().mois != m) tranches.push_back({m, i, i});
        tranches.back().fin = i + 1;
    }
    return tranches;
}

// The billing lock, or the message that another workstation holds it and none.
std::optional<VerrouFacturation> prendreVerrou(Programme& p) {
    std::optional<VerrouFacturation> verrou;
    // The lock is built inside the optional that is returned, so the caller must keep that object
    // for as long as the lock is needed. When it isn't held, the message names the known
    // occupation, or falls back on a default one.
    verrou.emplace(p.connexion.CheminDonnees, p.connexion.ExtensionCible, p.NumeroPoste);
    if (verrou->tenu()) return verrou;
    std::string texte =
        verrou->occupation() ? verrou->occupation()->message() : OccupationFacturation{}.message();
    p.ui.msgBox(texte, {.title = std::string(kTitreVerrouFacturation)});
    return std::nullopt;
}

// The parameter dialog of the job; the result it leaves in RetourQuestionnaire.
int montrerQuestionnaire(Programme& p, ErreursMenu& erreurs) {
    // The dialog warns of the locks it meets itself.
    bool fait = erreurs.procedure([&] {
        Form95& dialogue = p.form95;
        if (!p.ui.load(dialogue)) return;
        dialogue.teinterLignesImpaires();
        p.ui.showModal(dialogue);
    });
    // A dialog given up on an error counts as cancelled; otherwise the answer of an earlier dialog
    // could be taken for this one.
    if (!fait) p.RetourQuestionnaire = 0;
    return p.RetourQuestionnaire;
}

void armerValidation(Form1& w) {
    w.Text1.setText("");
    w.Text1.setVisible(true);
    w.Command4.setVisible(true);
    w.Command4.setBackColor(CouleurAttente);
}

// The job's dialog under its screen code; true once answered OK, the window then waiting for the
// validate button. Cancelled, the welcome picture comes back.
bool questionnaireAccepte(Programme& p, ErreursMenu& erreurs, Form1& w, int etat,
                          std::string_view code) {
    p.EtatEcran = etat;
    p.CodeQuestionnaire = std::string(code);
    int retour = montrerQuestionnaire(p, erreurs);
    // 0 brings the picture back and 1 accepts. Any other value ends the job too, but leaves the
    // window as it is.
    if (retour == 0) w.Picture4.setVisible(true);
    if (retour != 1) return false;
    p.ui.doEvents();
    armerValidation(w);
    return true;
}

// Statements of the marking and of tile 8 under the menu's routine, except that a skipped one
// (an access error) cannot be passed over: the run would go on with a file not read or not
// written. Its fatal box ends the program before the guide changes.
class Etapes {
  public:
    explicit Etapes(ErreursMenu& erreurs) : erreurs_(erreurs) {}

    // A statement tried again on a lock by the routine.
    void instruction(const std::string& chemin, const std::function<void()>& f) {
        // Returning normally means that f ran to its end, so callers use what it filled in without
        // testing anything. The body f may run several times and must therefore reset what it
        // accumulates.
        if (!erreurs_.instruction(chemin, f)) echec(chemin);
    }
    // A statement that warns of its locks and tries again itself.
    void procedure(const std::string& chemin, const std::function<void()>& f) {
        if (!erreurs_.procedure(f, chemin)) echec(chemin);
    }
    AvertissementVerrou avertir() const { return erreurs_.avertissementVerrou(); }

  private:
    // Doesn't return: the steps that follow rely on the file having been read or written.
    [[noreturn]] void echec(const std::string& chemin) {
        erreurs_.erreurGrave(ErreurAcces, descriptionErreur(ErreurAcces), chemin);
    }
    ErreursMenu& erreurs_;
};

// ---- Tile 6.

class Marquage {
  public:
    Marquage(Programme& p, ErreursMenu& erreurs)
        : p_(p), w_(p.form1), erreurs_(erreurs), etapes_(erreurs) {}

    void executer();

  private:
    bool controlerCycle();
    void refuser(RefusCycle refus);
    bool lireFactures();
    void rienAMarquer();
    void ecranProgression();
    void composerElements();
    void lireLesMois();
    void ecrireCopies();
    void marquerFiches();
    RepereSuivant repereSuivant(std::string_view repere, std::string_view suivant);
    void mettreAJourGuide();
    void afficherBilan();
    void imprimerBilan();
    [[noreturn]] void terminer();

    // When mois is empty, chemin is empty too, and marquerFiches passes over the entry.
    struct MoisAMarquer {
        Tranche tranche;
        std::optional<Mois> mois;
        std::string chemin;
    };

    Programme& p_;
    Form1& w_;
    ErreursMenu& erreurs_;
    Etapes etapes_;
    int cycle_ = 0;
    std::string guide_;
    std::string repere_;        // the cycle's record as checked
    std::string repereSuivant_; // the next cycle's, empty when none
    // A member, so that the lock object lasts through all the steps and not just the one that
    // takes it.
    std::optional<VerrouFacturation> verrou_;
    std::string factures_;
    std::string lignesActes_;
    // Number of whole invoice headers in factures_; also the first maximum of the progress bar.
    std::size_t n_ = 0;
    FacturesAMarquer aMarquer_;
    std::vector<MoisAMarquer> mois_;
    // Slots as they were before marking, all months together, in the order they were read.
    std::vector<CopiePresence> copies_;
    std::set<std::string> dejaListes_; // elements the reading of their month left unmarked
    BilanMarquage bilan_;
};

void Marquage::executer() {
    if (!questionnaireAccepte(p_, erreurs_, w_, 61, "file95-8")) return;

    // Valid only once the dialog is accepted, since that is what fills the answers. The text form
    // goes into file names and the number into guide positions.
    p_.NumeroCycle = p_.ReponsesParametres[5][2];
    cycle_ = valeurEntiere(p_.NumeroCycle);
    guide_ = cheminGuideCycles(p_.connexion);
    // Checked a first time without the lock, so a cycle that is refused anyway never asks for it.
    if (!controlerCycle()) return;
    // Two failures are kept apart: a file error goes to the menu's routine, while a lock held
    // elsewhere has already shown its message and just leaves verrou_ empty.
    etapes_.instruction(
        cheminVerrouFacturation(p_.connexion.CheminDonnees, p_.connexion.ExtensionCible),
        [&] { verrou_ = prendreVerrou(p_); });
    if (!verrou_) {
        p_.EtatEcran = 11;
        return;
    }
    // Another workstation may have marked it before we held the lock.
    if (!controlerCycle()) return;
    w_.Text1.setText("");
    p_.ui.setHourglass(true);

    if (!lireFactures()) return rienAMarquer();
    ecranProgression();
    erreurs_.piege = cheminFactures(p_.connexion, p_.NumeroCycle, 'M');
    composerElements();
    // A destination table the guide's record cannot hold stops here, before any change.
    repereSuivant(repere_, repereSuivant_);
    // From here the order protects the data: all months are read and checked, the copies are
    // written, the slots are changed, and the guide comes last. Changing a slot before
    // ecrireCopies would leave nothing to restore it from.
    lireLesMois();
    ecrireCopies();
    marquerFiches();
    mettreAJourGuide();
    afficherBilan();
    imprimerBilan();
    terminer();
}

bool Marquage::controlerCycle() {
    etapes_.instruction(guide_, [&] {
        // Cleared on each try, so a failed attempt or a missing guide leaves no record of an
        // earlier check. An empty record is left for controleCycleAMarquer to judge.
        repere_.clear();
        repereSuivant_.clear();
        if (cycle_ < kPremierNumeroCycle || !existe(guide_)) return;
        OpenFile guide(guide_, Acces::Lecture, Partage::LecturePartagee, Ouverture::Existant);
        // The test above keeps the subtraction from going negative before the unsigned cast.
        // Positions in the file count from 1: with L the record length, the cycle two after the
        // first is read at 2L + 1 and its successor at 3L + 1.
        std::uint64_t position = std::uint64_t(cycle_ - kPremierNumeroCycle) * kLongueurRepereCycle;
        repere_ = guide.lire(position + 1, kLongueurRepereCycle);
        repereSuivant_ = guide.lire(position + kLongueurRepereCycle + 1, kLongueurRepereCycle);
        guide.fermer();
    });
    RefusCycle refus = controleCycleAMarquer(cycle_, repere_);
    if (refus == RefusCycle::Aucun) return true;
    refuser(refus);
    return false;
}

// Both checks end here, with or without the lock, so it closes the files and puts the screen state
// back to 11.
void Marquage::refuser(RefusCycle refus) {
    p_.ui.msgBox(messageRefusCycle(refus, p_.NumeroCycle));
    fermerTousLesFichiers();
    p_.EtatEcran = 11;
}

// False when the cycle has no invoice.
bool Marquage::lireFactures() {
    std::string b = cheminFactures(p_.connexion, p_.NumeroCycle, 'B');
    std::string c = cheminFactures(p_.connexion, p_.NumeroCycle, 'C');
    etapes_.instruction(b, [&] { factures_ = lireSiPresent(b); });
    etapes_.instruction(c, [&] { lignesActes_ = lireSiPresent(c); });
    // The integer division leaves out an incomplete header at the end: two and a half headers
    // count as 2. Only this file decides whether there is something to mark; missing act lines
    // don't stop the run here.
    n_ = factures_.size() / kLongueurEnteteFacture;
    return n_ > 0;
}

// Undoes the waiting state set up by armerValidation and goes back to the menu. Unlike the end of
// a real marking, the program goes on.
void Marquage::rienAMarquer() {
    w_.Command4.setBackColor(CouleurNeutre);
    w_.Command4.setVisible(false);
    w_.Text1.setVisible(false);
    w_.Picture4.setVisible(true);
    p_.ui.setHourglass(false);
    p_.ui.msgBox(messageRienAMarquer(p_.NumeroCycle),
                 {.icon = MsgBoxIcon::Information, .title = std::string(kTitreFacturation)});
    fermerTousLesFichiers();
}

void Marquage::ecranProgression() {
    const double EH = p_.EchelleHauteur;
    w_.Text2.setVisible(false);
    // The labels and the bar are laid out from the position and width of Text1, and Label2 from
    // Label1 once that one has moved, so the moves can't be reordered freely.
    w_.Label1.move(w_.Text1.left(), w_.Text1.top() + 500 * EH, w_.Text1.width(), 500 * EH);
    w_.Label1.setCaption(captionMarquageEnCours());
    w_.Label1.setVisible(true);
    w_.Label2.move(w_.Text1.left(), w_.Label1.top() + w_.Label1.height() + 50 * EH,
                   w_.Text1.width(), 200 * EH);
    w_.Label2.setVisible(true);
    const Frame& travail = w_.Frame3;
    w_.Bar1.move(30, travail.height() - 350 * EH, w_.Text1.width(), 300 * EH);
    w_.Bar1.setMin(0);
    w_.Bar1.setMax(double(n_));
    w_.Bar1.setValue(0);
    w_.Bar1.setVisible(true);
    w_.Text1.setVisible(false);
}

void Marquage::composerElements() {
    // This loop only shows progress. The elements come from one call after it, made on both files
    // at once.
    for (std::size_t i = 1; i <= n_; ++i) {
        w_.Bar1.setValue(double(i));
        w_.Label2.setCaption(captionMarquageFacture(i, n_));
        p_.ui.doEvents();
    }
    aMarquer_ = elementsMarquage(factures_, lignesActes_);
    // Nothing has been written yet, so an anomaly in the invoices can end the program with the
    // attendance files and the guide untouched.
    if (!aMarquer_.anomalie.empty()) {
        p_.ui.msgBox(aMarquer_.anomalie);
        fermerTousLesFichiers();
        p_.ui.endProgram();
    }
    bilan_.facturesAppareils = aMarquer_.facturesAppareils;
}

// Every month is read and checked, and every copy made, before any day changes.
void Marquage::lireLesMois() {
    const auto& elements = aMarquer_.elements;
    for (const Tranche& t :
         tranchesParMois(elements, [](const ElementMarquage& e) { return e.mois(); })) {
        MoisAMarquer m{t, lireMois(t.mois), {}};
        std::span<const ElementMarquage> siens(elements.begin() + std::ptrdiff_t(t.debut),
                                               elements.begin() + std::ptrdiff_t(t.fin));
        if (!m.mois) {
            // An act line dated outside any month names no file: listed, never marked.
            for (const ElementMarquage& e : siens) {
                bilan_.nonMarques.push_back({e, IssueFiche::FicheAbsente});
                // Remembered by text, so that marquerFiches neither tries the element again nor
                // lists it twice.
                dejaListes_.insert(e.texte);
            }
            // Kept although it has no file, so mois_ covers all the elements.
            mois_.push_back(std::move(m));
            continue;
        }
        m.chemin = cheminMois(p_, *m.mois);
        std::vector<FichePresence> fiches;
        etapes_.procedure(m.chemin, [&] {
            // A missing month file isn't an error here: marquerMois gets an empty list of slots
            // and decides what becomes of the elements.
            if (!existe(m.chemin)) return;
            // The month is locked only while it is read. Its days may therefore change before
            // marquerFiches, which reads each slot again.
            MoisPresenceVerrouille fichier(m.chemin, etapes_.avertir());
            fiches = fichier.lireFiches();
            fichier.fermer();
        });
        // Works in memory: this step keeps its copies, its unmarked elements and its refusal, and
        // writes nothing.
        MarquageMois lu =
            marquerMois(t.mois, std::move(fiches), siens, p_.connexion.ExtensionCible);
        // One refused month stops the whole cycle, even when earlier months were accepted, because
        // no slot has been changed so far.
        if (!lu.refus.empty()) {
            p_.ui.setHourglass(false);
            p_.ui.msgBox(lu.refus,
                         {.icon = MsgBoxIcon::Critical, .title = std::string(kTitreMoisVide)});
            fermerTousLesFichiers();
            p_.ui.endProgram();
        }
        copies_.insert(copies_.end(), lu.copies.begin(), lu.copies.end());
        for (ElementNonMarque& n : lu.nonMarques) {
            dejaListes_.insert(n.element.texte);
            bilan_.nonMarques.push_back(std::move(n));
        }
        mois_.push_back(std::move(m));
    }
}

// Complete and on disk before the first slot changes, so that a stop midway can be undone.
void Marquage::ecrireCopies() {
    // The contents are put together first and replace the file in one go. With no copy the file
    // ends up empty, which the unmarking reports as nothing to restore.
    std::string chemin = cheminCopiesPresence(p_.connexion.CheminDonnees, p_.NumeroCycle,
                                              p_.connexion.ExtensionCible);
    std::string contenu;
    contenu.reserve(copies_.size() * kLongueurCopiePresence);
    for (const CopiePresence& c : copies_) contenu += c.texte;
    etapes_.instruction(chemin, [&] { remplacerFichier(chemin, contenu); });
}

// Each slot in place, as it stands now under its month's lock: days typed meanwhile in it or in
// other slots are kept.
void Marquage::marquerFiches() {
    const auto& elements = aMarquer_.elements;
    // The bar now counts elements instead of invoices. Tranche bounds are indexes into the full
    // list, so i + 1 keeps rising from one month to the next.
    w_.Bar1.setMax(double(elements.size()));
    w_.Bar1.setValue(0);
    for (const MoisAMarquer& m : mois_) {
        if (!m.mois) continue;
        int jours = 0;
        std::vector<ElementNonMarque> perdus;
        etapes_.procedure(m.chemin, [&] {
            // The body may be run again after a lock, so its counts start from zero each time.
            // They join the totals only after the month has gone through.
            jours = 0;
            perdus.clear();
            MoisPresenceVerrouille fichier(m.chemin, etapes_.avertir());
            for (std::size_t i = m.tranche.debut; i < m.tranche.fin; ++i) {
                const ElementMarquage& e = elements[i];
                w_.Bar1.setValue(double(i + 1));
                if (dejaListes_.count(e.texte)) continue;
                // Each slot is written before the next one is read, so a second element on the
                // same slot starts from the days the first has marked.
                MarquageFiche r = marquerFiche(fichier.lireFiche(e.numeroFiche()).texte, e);
                // The slot may have changed since lireLesMois. An element that no longer applies
                // is listed with its reason and the slot isn't written.
                if (r.issue != IssueFiche::Changee) {
                    perdus.push_back({e, r.issue});
                    continue;
                }
                fichier.ecrireFiche(e.numeroFiche(), {r.fiche});
                jours += r.joursMarques;
            }
            fichier.fermer();
        });
        bilan_.joursMarques += jours;
        for (ElementNonMarque& n : perdus) bilan_.nonMarques.push_back(std::move(n));
    }
    w_.Text2.setVisible(false);
}

// Writes nothing. The executer calls it only to see it fail early, as it goes through the same
// calculation as mettreAJourGuide; its result is dropped there.
RepereSuivant Marquage::repereSuivant(std::string_view repere, std::string_view suivant) {
    RepereSuivant r;
    etapes_.instruction(guide_, [&] {
        r = repereCycleSuivant(repere, suivant,
                               DerniersLots(factures_, p_.TableTeletrans.NombreTeletrans()),
                               rangsTeletrans(p_));
    });
    return r;
}

// The next cycle's record first, the mark last: a stop between them leaves the cycle unmarked,
// and marking it again writes the same record.
void Marquage::mettreAJourGuide() {
    w_.Label2.setCaption(captionMiseAJourGuide());
    etapes_.procedure(guide_, [&] {
        GuideCycles guide(guide_, etapes_.avertir());
        // Worked out again from the records the guide holds now, read through the same GuideCycles
        // object that writes them, and not from repere_ and repereSuivant_, which may be out of
        // date.
        RepereSuivant suivant = repereCycleSuivant(
            guide.repere(cycle_), guide.repere(cycle_ + 1),
            DerniersLots(factures_, p_.TableTeletrans.NombreTeletrans()), rangsTeletrans(p_));
        guide.ecrireRepere(cycle_ + 1, suivant.repere);
        guide.marquer(cycle_, true);
        guide.fermer();
        // Feeds the final text, so afficherBilan has to come after this step.
        bilan_.ResumeLots = suivant.ResumeLots;
    });
}

void Marquage::afficherBilan() {
    // Makes the box 500 scaled units taller for the report, which takes the place of the bar and
    // labels.
    w_.Text1.setHeight(w_.Text1.height() + 500 * p_.EchelleHauteur);
    w_.Text1.setVisible(true);
    for (Control* c : std::initializer_list<Control*>{&w_.Bar1, &w_.Label1, &w_.Label2, &w_.List1})
        c->setVisible(false);
    std::string filemarq = cheminFichierDonnees(p_.connexion, "filemarq");
    etapes_.instruction(filemarq, [&] {
        remplacerFichier(filemarq, contenuFilemarq(horloge().maintenant().date));
    });
    w_.Text1.setText(texteFinMarquage(bilan_));
}

void Marquage::imprimerBilan() {
    erreurs_.piege = std::string(kPiegeImpression);
    std::vector<std::string> lignes = lignesImpressionMarquage(bilan_, p_.connexion.ExtensionCible,
                                                               horloge().maintenant().date, cycle_);
    // Stays null when no current printer can be had, which the test at the end relies on. A
    // document left open by a fault halfway is cancelled there.
    Printer* imprimante = nullptr;
    // A printer fault is reported and the page given up: the marking is done.
    erreurs_.instruction("", [&] {
        imprimante = &p_.imprimantes.current();
        imprimante->setFontSize(10);
        for (const std::string& ligne : lignes) imprimante->printLine(ligne);
        imprimante->endDoc();
    });
    if (imprimante && imprimante->documentInProgress()) imprimante->killDoc();
}

void Marquage::terminer() {
    std::string prefac = cheminFichierDonnees(p_.connexion, "PreFac");
    // Emptied only now, when the slots and the guide are done.
    etapes_.instruction(prefac, [&] { remplacerFichier(prefac, ""); });
    p_.ui.setHourglass(false);
    // Files are closed before the box, so none stays open while it waits for an answer.
    fermerTousLesFichiers();
    p_.ui.msgBox(messageMarquageTermine());
    p_.ui.endProgram();
}

// ---- Tile 8.

class Demarquage {
  public:
    Demarquage(Programme& p, ErreursMenu& erreurs)
        : p_(p), w_(p.form1), erreurs_(erreurs), etapes_(erreurs) {}

    void executer();

  private:
    void placerBarre(std::size_t n);
    void restaurer(const std::vector<CopiePresence>& copies);
    void effacerMarque();

    Programme& p_;
    Form1& w_;
    ErreursMenu& erreurs_;
    Etapes etapes_;
    std::optional<VerrouFacturation> verrou_;
    int joursRemis_ = 0;
    std::vector<CopieNonRestauree> nonRestaurees_;
};

// Restores the copied slots, shows the result, then clears the guide's mark. Every way out before
// restaurer leaves both the attendance files and the guide as they were.
void Demarquage::executer() {
    // A wrong code says nothing.
    if (!verifierCodeAcces(p_.reglages, p_.ui.inputBox(inviteCodeDemarquage()))) return;
    if (!questionnaireAccepte(p_, erreurs_, w_, 62, "file95-H")) return;
    // Answer 7 (a tiers-payant to leave aside) does not restrict it: every copy is restored.
    p_.NumeroCycle = p_.ReponsesParametres[5][2];

    etapes_.instruction(
        cheminVerrouFacturation(p_.connexion.CheminDonnees, p_.connexion.ExtensionCible),
        [&] { verrou_ = prendreVerrou(p_); });
    if (!verrou_) return;

    std::string chemin = cheminCopiesPresence(p_.connexion.CheminDonnees, p_.NumeroCycle,
                                              p_.connexion.ExtensionCible);
    std::string contenu;
    etapes_.instruction(chemin, [&] { contenu = lireSiPresent(chemin); });
    if (contenu.empty()) {
        p_.ui.msgBox(messageCopiesVides());
        fermerTousLesFichiers();
        return;
    }
    std::vector<CopiePresence> copies = decouperCopiesPresence(contenu);
    // The file has contents but they yield no copy: the job stops without a message, unlike the
    // empty file above.
    if (copies.empty()) {
        fermerTousLesFichiers();
        return;
    }
    p_.ui.setHourglass(true);
    placerBarre(copies.size());
    restaurer(copies);

    w_.Text2.setVisible(false);
    p_.ui.setHourglass(false);
    w_.Bar1.setVisible(false);
    w_.Text1.setVisible(true);
    for (Control* c : std::initializer_list<Control*>{&w_.Label1, &w_.Label2, &w_.List1})
        c->setVisible(false);
    w_.Text1.setText(texteDemarquage(joursRemis_, nonRestaurees_));
    w_.Command4.setVisible(true);
    // Comes after the days, so a stop during the restoring leaves the cycle marked. It runs even
    // when some copies are listed as not restored.
    effacerMarque();
    fermerTousLesFichiers();
}

void Demarquage::placerBarre(std::size_t n) {
    const double EH = p_.EchelleHauteur;
    const Frame& travail = w_.Frame3;
    w_.Bar1.move(30, travail.height() - 350 * EH, travail.width() - 60, 300 * EH);
    // Starts at 1 because restaurer sets the bar to i + 1, which is 1 for the first copy and n for
    // the last.
    w_.Bar1.setMin(1);
    w_.Bar1.setMax(double(n));
    w_.Bar1.setValue(1);
    w_.Bar1.setVisible(true);
}

// Only the days each copy's act line billed, where they still hold "F", month by month under
// the month's lock; every other day of the slot stays as it is now.
void Demarquage::restaurer(const std::vector<CopiePresence>& copies) {
    for (const Tranche& t :
         tranchesParMois(copies, [](const CopiePresence& c) { return c.mois(); })) {
        std::optional<Mois> mois = lireMois(t.mois);
        // Copies whose month can't be read are reported like those of a missing file, so each one
        // ends up either handled or listed.
        if (!mois) {
            for (std::size_t i = t.debut; i < t.fin; ++i)
                nonRestaurees_.push_back({copies[i], IssueFiche::FicheAbsente});
            continue;
        }
        std::string chemin = cheminMois(p_, *mois);
        int jours = 0;
        std::vector<CopieNonRestauree> perdues;
        etapes_.procedure(chemin, [&] {
            // Reset for the same reason as in marquerFiches: a second try must not count days or
            // list copies twice.
            jours = 0;
            perdues.clear();
            if (!existe(chemin)) {
                for (std::size_t i = t.debut; i < t.fin; ++i)
                    perdues.push_back({copies[i], IssueFiche::FicheAbsente});
                return;
            }
            MoisPresenceVerrouille fichier(chemin, etapes_.avertir());
            for (std::size_t i = t.debut; i < t.fin; ++i) {
                const CopiePresence& c = copies[i];
                w_.Bar1.setValue(double(i + 1));
                DemarquageFiche r = demarquerFiche(fichier.lireFiche(c.numeroFiche()).texte, c);
                if (r.issue != IssueFiche::Changee) {
                    perdues.push_back({c, r.issue});
                    continue;
                }
                // A copy can be accepted without any day to give back; the slot is then left
                // unwritten and the copy isn't listed.
                if (r.joursRemis > 0) fichier.ecrireFiche(c.numeroFiche(), {r.fiche});
                jours += r.joursRemis;
            }
            fichier.fermer();
        });
        joursRemis_ += jours;
        for (CopieNonRestauree& n : perdues) nonRestaurees_.push_back(std::move(n));
    }
}

void Demarquage::effacerMarque() {
    std::string chemin = cheminGuideCycles(p_.connexion);
    // Uses the number left in NumeroCycle by executer, so it can't be called before the dialog has
    // been answered.
    int cycle = valeurEntiere(p_.NumeroCycle);
    etapes_.procedure(chemin, [&] {
        GuideCycles guide(chemin, etapes_.avertir());
        // A cycle past the guide's end has no mark to clear; none is appended for it.
        if (!guide.repere(cycle).empty()) guide.marquer(cycle, false);
        guide.fermer();
    });
}

// Errors go up to the caller's routine, locks included.
void lancerErreur(const FileError& e) {
    // Given to the month and guide objects in place of a warning, so DemarquerCycle gives up at
    // the first error instead of waiting for a lock.
    throw e;
}

} // namespace

void marquage(Programme& p, ErreursMenu& erreurs) {
    // The object lives for this one call, so no state passes from one marking to the next.
    Marquage(p, erreurs).executer();
}

void demarquage(Programme& p, ErreursMenu& erreurs) {
    Demarquage(p, erreurs).executer();
}

// Unmarks from the invoices alone: no dialog, no access code and no use of the saved copies. An
// error goes up to the caller, and since the guide comes last, a stop before it leaves the cycle
// marked.
void DemarquerCycle(Programme& p, const std::string& cycleTexte) {
    Form1& w = p.form1;
    int cycle = valeurEntiere(cycleTexte);
    // Rewritten from the number, so leading zeros or blanks in the text don't change the file
    // names: "012" becomes "12".
    p.NumeroCycle = std::string(sansBlancs(nombreTexte(cycle)));
    std::optional<VerrouFacturation> verrou = prendreVerrou(p);
    if (!verrou) return;

    std::string b = cheminFactures(p.connexion, p.NumeroCycle, 'B');
    std::string factures = lireSiPresent(b);
    // Less than one whole header means no invoice, the same limit as n_ > 0 in the marking.
    if (factures.size() < kLongueurEnteteFacture) {
        p.ui.msgBox(messageAucuneFacture(),
                    {.icon = MsgBoxIcon::Exclamation, .title = std::string(kTitreFacturation)});
        fermerTousLesFichiers();
        return;
    }
    std::string lignesActes = lireSiPresent(cheminFactures(p.connexion, p.NumeroCycle, 'C'));
    std::vector<JourDemarque> jours = joursDemarquerCycle(factures, lignesActes);

    // The key only separates one month from the next; the path is built from the year and month of
    // the run's first day.
    std::vector<Tranche> tranches = tranchesParMois(jours, [](const JourDemarque& j) {
        return derniersChiffres(j.annee, 4) + deuxChiffres(j.mois);
    });
    w.Bar1.setMin(0);
    w.Bar1.setMax(double(tranches.size()));
    w.Bar1.setValue(0);
    w.Bar1.setVisible(true);
    // One pass per month file, each day in the act line's own slot only.
    for (std::size_t k = 0; k < tranches.size(); ++k) {
        const Tranche& t = tranches[k];
        w.Bar1.setValue(double(k + 1));
        p.ui.doEvents();
        const JourDemarque& premier = jours[t.debut];
        std::string chemin = cheminMois(p, {premier.annee, premier.mois});
        // A month without a file is passed over without a word, where the tile would list its
        // copies.
        if (!existe(chemin)) continue;
        MoisPresenceVerrouille fichier(chemin, lancerErreur);
        for (std::size_t i = t.debut; i < t.fin; ++i) {
            FichePresence fiche = fichier.lireFiche(jours[i].numeroFiche);
            // The slot is read again for each day, so several days of one slot add up. It is
            // written only when demarquerJour reports a change.
            if (demarquerJour(fiche, jours[i])) fichier.ecrireFiche(jours[i].numeroFiche, fiche);
        }
        fichier.fermer();
    }
    // Emptied once all the days are done and before the mark is cleared.
    for (char lettre : {'G', 'L'})
        remplacerFichier(cheminFactures(p.connexion, p.NumeroCycle, lettre), "");

    std::string chemin = cheminGuideCycles(p.connexion);
    {
        // The inner block ends the guide object's life before the message box opens. As in
        // effacerMarque, a cycle without a record is left alone.
        GuideCycles guide(chemin, lancerErreur);
        if (!guide.repere(cycle).empty()) guide.marquer(cycle, false);
        guide.fermer();
    }
    w.Bar1.setVisible(false);
    p.ui.msgBox(messageDemarquageTermine(),
                {.icon = MsgBoxIcon::Information, .title = std::string(kTitreDemarquage)});
    fermerTousLesFichiers();
    // A completed run ends the program, while the early exits above return to the caller.
    p.ui.endProgram();
}

} // namespace pyl
