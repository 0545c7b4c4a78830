/*
 * Produces a cycle's B2 files, their copies and the list that names them from the invoices of the
 * pre-billing. executer runs the stages in order: valid cycle, lock, guide, invoices into
 * factures_, grid, control into controle_, preparation into prepares_, then putting in place.
 * Files are composed and controlled in memory before any is written, even under a temporary name.
 * Apart from lireFichiersCycle, a stage that returns false has already informed the user and set
 * EtatEcran. texte1_ collects the report and piege_ the step shown by fatale.
 */
#include "teletransmission/b2_writer.h"

#include <optional>
#include <vector>

#include "platform/files/atomic_replace.h"
#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/files/open_file.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/billing_lock.h"
#include "records/cycle_guide.h"
#include "records/data_paths.h"
#include "shell/answer_file.h"
#include "shell/messages.h"
#include "shell/programme.h"
#include "teletransmission/rules/b2_file.h"

namespace pyl {

namespace {

constexpr std::string_view kTitreFacturation = "FACTURATION ";
constexpr std::string_view kCodePrefacturation = "file95-3";
constexpr std::size_t kReponseCyclePrefacturation = 4; // dialog row 4: answer 5
constexpr std::size_t kReponseSeulementFJ = 19;        // dialog row 19: answer 20
constexpr std::string_view kFinLigne = "\r\n";

// A row's file composed and written under its temporary name, waiting for the others.
struct FichierPrepare {
    // Points into controle_.fichiers, which is not changed once controlerLignes has filled it.
    const FichierB2Ligne* plan = nullptr;
    FichierB2 fichier;
    // Empty until the controls have passed; a writer destroyed without valider takes its temporary
    // file with it.
    std::optional<AtomicWriter> ecriture;
};

class EcritureB2 {
  public:
    EcritureB2(Programme& p, const std::function<void()>& pas) : p_(p), w_(p.form1), pas_(pas) {}

    void executer();

  private:
    bool prendreVerrou();
    bool cycleValable();
    bool verifierGuide();
    void refuser();
    bool lireFichiersCycle();
    void aucuneFacture();
    void placerBarre();
    bool remplirListe();
    void resoudreSeulementFJ();
    bool controlerLignes();
    bool preparerFichiers();
    void preparerFichier(FichierPrepare& f);
    void mettreEnPlace();
    void creerDossiers(const std::vector<std::string>& dossiers);
    void terminer();
    void rapport(std::string_view ligne);

    // One statement on `chemin` under the run's handler.
    template <class F> void instruction(const std::string& chemin, F&& f);
    [[noreturn]] void fatale(const std::string& chemin, int numero);
    // pas_ is called after each step on disk: a file prepared, put in place, copied, or the list
    // written. An empty function is skipped.
    void avancer() {
        if (pas_) pas_();
    }

    Programme& p_;
    Form1& w_;
    const std::function<void()>& pas_;
    std::optional<VerrouFacturation> verrou_;
    ParametresFichiersB2 parametres_;
    std::string cheminB, cheminC, cheminS, cheminF;
    std::string octetsB, octetsC, octetsS;
    std::vector<std::string> factures_;
    ControleLignesB2 controle_;
    std::vector<FichierPrepare> prepares_;
    std::string texte1_;
    std::string piege_;
};

void EcritureB2::executer() {
    OperationEnCours enCours(p_.ui);
    if (p_.TableTeletrans.NombreTeletrans() > kTeletransEcrites) {
        p_.ui.msgBox("PAS PLUS DE 99 TELETRANSMISSIONS !!!!!!!!!!");
        p_.EtatEcran = 11;
        return;
    }
    p_.NumeroCycle = p_.ReponsesParametres[5][2];
    // The order counts: the cycle is checked before it goes into any file name, and the guide is
    // read with the lock already held.
    if (!cycleValable() || !prendreVerrou() || !verifierGuide()) return;
    if (!lireFichiersCycle()) return aucuneFacture();
    placerBarre();
    if (!remplirListe()) return;
    resoudreSeulementFJ();
    if (!controlerLignes()) return;
    if (!preparerFichiers()) return;
    mettreEnPlace();
    terminer();
}

// The cycle names the run's files: three digits, and nothing is opened for any other.
bool EcritureB2::cycleValable() {
    const std::string& cycle = p_.NumeroCycle;
    // Size first, then each byte against 0 to 9: "012" passes, while "12", " 12" and "1A2" are
    // refused before a path is built from them.
    bool chiffres = cycle.size() == 3;
    for (char c : cycle) chiffres = chiffres && c >= '0' && c <= '9';
    if (chiffres) return true;
    p_.ui.msgBox(kTitreSaisieIncorrecte);
    p_.EtatEcran = 11;
    return false;
}

bool EcritureB2::prendreVerrou() {
    const std::string chemin =
        cheminVerrouFacturation(p_.connexion.CheminDonnees, p_.connexion.ExtensionCible);
    // A file fault here goes to fatale, which does not return, so verrou_ has a value at the test
    // below.
    instruction(chemin, [&] {
        verrou_.emplace(p_.connexion.CheminDonnees, p_.connexion.ExtensionCible, p_.NumeroPoste);
    });
    if (verrou_->tenu()) return true;
    // Built before reset(), because the occupation it words belongs to the lock object. When the
    // holder is unknown, a default one supplies the message.
    const std::string texte = verrou_->occupation() ? verrou_->occupation()->message()
                                                    : OccupationFacturation{}.message();
    verrou_.reset();
    p_.ui.msgBox(texte, {.title = std::string(kTitreVerrouFacturation)});
    p_.EtatEcran = 11;
    return false;
}

bool EcritureB2::verifierGuide() {
    const std::string& cycle = p_.NumeroCycle;
    if (cycle == "500") return true;
    const std::string chemin = cheminGuideCycles(p_.connexion);
    std::optional<std::string> repere;
    instruction(chemin, [&] {
        OpenFile guide(chemin, Acces::Lecture, Partage::LecturePartagee, Ouverture::Existant);
        // A cycle below the first has no record: refused as one past the end.
        const int rang = int(valeurNumerique(cycle)) - kPremierNumeroCycle;
        // File positions count from 1: rang 0 starts at 1, rang 2 at twice the record length plus
        // 1. A negative rang gives a wrapped, meaningless value, which the rang >= 0 test keeps
        // from being used.
        const std::uint64_t position = std::uint64_t(rang) * kLongueurRepereCycle + 1;
        if (rang >= 0 && guide.longueur() >= position)
            repere = guide.lire(position, kLongueurRepereCycle);
        guide.fermer();
    });
    if (!repere) {
        p_.ui.msgBox("Cycle-repère "_w + cycle + " non autorisé"_w);
        refuser();
        return false;
    }
    if (!estMarque(*repere)) return true;
    p_.ui.msgBox("Cycle-repère "_w + cycle + " déjà marqué"_w);
    const std::string reponse = p_.ui.inputBox("Confirmez par OUI ou NON  la suite de l'opération");
    // "oui" in small letters counts as well; another answer or an empty one refuses.
    if (majuscules(reponse) == "OUI") return true;
    refuser();
    return false;
}

// Closes the files and sets the screen state; the caller words the message and, once placerBarre
// has run, also clears the hourglass and the bar.
void EcritureB2::refuser() {
    fermerTousLesFichiers();
    p_.EtatEcran = 11;
}

// False when FAC<cycle>-B holds no invoice.
bool EcritureB2::lireFichiersCycle() {
    const ContexteConnexion& c = p_.connexion;
    cheminB = cheminFactures(c, p_.NumeroCycle, 'B');
    cheminC = cheminFactures(c, p_.NumeroCycle, 'C');
    cheminS = cheminFactures(c, p_.NumeroCycle, 'S');
    cheminF = cheminFactures(c, p_.NumeroCycle, 'F');
    // A file the pre-billing did not leave reads as empty; nothing is created for it.
    auto lire = [this](const std::string& chemin, std::string& octets) {
        instruction(chemin, [&] { octets = existe(chemin) ? lireFichier(chemin) : std::string(); });
    };
    lire(cheminB, octetsB);
    // Whole invoices only; a shorter tail is ignored. With none, C and S are not read.
    const std::size_t n = octetsB.size() / kLongueurFactureB2;
    if (n == 0) return false;
    lire(cheminC, octetsC);
    lire(cheminS, octetsS);
    for (std::size_t k = 0; k < n; ++k)
        factures_.push_back(octetsB.substr(k * kLongueurFactureB2, kLongueurFactureB2));
    return true;
}

void EcritureB2::aucuneFacture() {
    w_.Command4.setBackColor(CouleurNeutre);
    w_.Command4.setVisible(false);
    w_.Text1.setVisible(false);
    w_.Picture4.setVisible(true);
    fermerTousLesFichiers();
    p_.ui.msgBox(cheminB + "   Aucune facture ",
                 {.icon = MsgBoxIcon::Information, .title = std::string(kTitreFacturation)});
    p_.EtatEcran = 11;
}

void EcritureB2::placerBarre() {
    const double EL = p_.EchelleLargeur, EH = p_.EchelleHauteur;
    w_.Bar1.move(30 * EL, w_.Command4.top() - 400 * EH, w_.Command4.width(), 300 * EH);
    w_.Bar1.setMin(0);
    w_.Bar1.setMax(double(factures_.size()));
    w_.Bar1.setVisible(true);
    // From here on, each way out has to switch the hourglass off again.
    p_.ui.setHourglass(true);
}

bool EcritureB2::remplirListe() {
    Grid& liste = w_.grille5.grid();
    const std::size_t n = factures_.size();
    liste.setCols(12);
    // One row more than the invoices: invoice k, counted from 0, goes to row k + 1 and row 0 is
    // left alone.
    liste.setRows(int(n) + 1);
    const std::string lettres = [this] {
        std::string l;
        // A section without letters gives a blank, which keeps the later ones in position: "A", ""
        // and "C" from index 1 make "A C".
        for (std::size_t i = 1; i < p_.LettresSections.size(); ++i)
            l += p_.LettresSections[i].empty() ? ' ' : p_.LettresSections[i][0];
        return l;
    }();
    for (std::size_t k = 0; k < n; ++k) {
        w_.Bar1.setValue(double(k + 1));
        w_.Label2.setCaption("PHASE I " + std::to_string(k + 1) + " sur " + std::to_string(n));
        const std::vector<std::string> ligne = ligneListeB2(factures_[k], lettres);
        // One such row rejects the whole list, even if the rows before it are already in the grid,
        // which is then hidden.
        if (valeurNumerique(ligne[0]) < 1) {
            fermerTousLesFichiers();
            p_.ui.msgBox("Edition impossible (version nouvelle)");
            p_.ui.setHourglass(false);
            w_.Bar1.setVisible(false);
            w_.grille5.setVisible(false);
            p_.EtatEcran = 11;
            return false;
        }
        for (int c = 0; c < 12; ++c) liste.setTextMatrix(int(k) + 1, c, ligne[std::size_t(c)]);
    }
    return true;
}

// The daily-fee-only answer of the pre-billing that wrote this cycle: its saved answers when
// their cycle is this one (the dialog saves them before every run), else "NON", said so.
void EcritureB2::resoudreSeulementFJ() {
    const std::string chemin =
        cheminFichierReponses(p_.dossierBasic(), kCodePrefacturation, p_.connexion.ExtensionCible);
    std::vector<std::string> reponses;
    instruction(chemin, [&] { reponses = lireFichierReponses(chemin); });
    // The size test comes first and protects both indexes: 20 answers are the least that reach
    // index 19. With fewer, or with another cycle's answers, the setting is false.
    const bool connue = reponses.size() > kReponseSeulementFJ &&
                        sansBlancs(reponses[kReponseCyclePrefacturation]) == p_.NumeroCycle;
    parametres_.SeulementFJ =
        connue && majuscules(sansBlancs(reponses[kReponseSeulementFJ])) == "OUI";
    if (!connue)
        rapport("Réponse \"Seulement FJ\" de la pré-facturation du cycle "_w + p_.NumeroCycle +
                " inconnue : NON retenu");
}

// resoudreSeulementFJ must have run, since the control receives SeulementFJ with the fields set
// here.
bool EcritureB2::controlerLignes() {
    parametres_.CheminDonnees = p_.connexion.CheminDonnees;
    parametres_.ExtensionCible = p_.connexion.ExtensionCible;
    parametres_.NumeroCycle = p_.NumeroCycle;
    parametres_.date = p_.ReponsesParametres[6][2];
    controle_ = controleLignesB2(p_.TableTeletrans, factures_, parametres_);
    if (controle_.refus == RefusB2::Aucun) return true;
    MsgBoxOptions options;
    if (!controle_.titre.empty()) options.title = controle_.titre;
    if (controle_.avertissement) options.icon = MsgBoxIcon::Exclamation;
    p_.ui.setHourglass(false);
    w_.Bar1.setVisible(false);
    p_.ui.msgBox(controle_.message, options);
    refuser();
    return false;
}

// Every file composed, controlled and written under its temporary name; false when a control
// withheld the set (nothing is put in place).
bool EcritureB2::preparerFichiers() {
    prepares_.reserve(controle_.fichiers.size());
    for (const FichierB2Ligne& plan : controle_.fichiers) {
        FichierPrepare f;
        f.plan = &plan;
        // No writer exists yet, so a bad record ends the program with no temporary file made here.
        // rang counts from 1, hence the - 1 on the table index.
        try {
            f.fichier =
                composeFichierB2(p_.champsB2, p_.TableTeletrans.lignes[std::size_t(plan.rang - 1)],
                                 plan, factures_, {octetsC, octetsS}, parametres_);
        } catch (const ErreurEnregistrementB2& e) {
            p_.ui.setHourglass(false);
            p_.ui.msgBox(e.what());
            fermerTousLesFichiers();
            p_.ui.endProgram();
        }
        prepares_.push_back(std::move(f));
    }

    bool correct = true;
    std::size_t suivant = 0;
    // Walks the whole table so that rows without a file are reported too. prepares_ must be in
    // rising rang: with files for 2 and 5, suivant waits on the first until rang is 2, then on the
    // second until 5. A file out of order would miss its control.
    for (int rang = 1; rang <= p_.TableTeletrans.NombreTeletrans(); ++rang) {
        if (suivant < prepares_.size() && prepares_[suivant].plan->rang == rang) {
            FichierPrepare& f = prepares_[suivant++];
            const ControleFichierB2 c = controleFichierB2(f.fichier.contenu, f.plan->chemin);
            if (c.nonConforme) p_.ui.msgBox(c.messageNonConforme);
            for (const std::string& ligne : c.lignes) rapport(ligne);
            // A failure does not stop the loop, so the report covers the remaining files as well.
            correct = correct && c.correct();
        } else {
            for (int sans : controle_.rangsSansFacture)
                if (sans == rang) rapport(ligneSansFactureB2(rang));
        }
        rapport(kSeparateurRapportB2);
        piege_ = "B12";
    }
    if (!correct) {
        rapport("Contrôle en écart : aucun fichier de télétransmission écrit"_w);
        w_.Text1.setText(texte1_);
        p_.ui.setHourglass(false);
        w_.Bar1.setVisible(false);
        refuser();
        return false;
    }
    // No B2 file touches the disk before this point, where all have passed.
    for (FichierPrepare& f : prepares_) preparerFichier(f);
    return true;
}

void EcritureB2::preparerFichier(FichierPrepare& f) {
    creerDossiers(f.plan->dossiers);
    instruction(f.plan->chemin, [&] {
        // The writer stays in f until mettreEnPlace validates it or fatale drops it.
        f.ecriture.emplace(remplacement(f.plan->chemin));
        f.ecriture->ecrire(f.fichier.contenu);
    });
    avancer();
}

// The files first, then their copies, then the list: the list names only files in place.
void EcritureB2::mettreEnPlace() {
    for (FichierPrepare& f : prepares_) {
        instruction(f.plan->chemin, [&] { f.ecriture->valider(); });
        avancer();
    }
    piege_ = "B13";
    // Copy folders are made for each row of the table, with or without a file to copy.
    for (const DestinataireTeletransmission& ligne : p_.TableTeletrans.lignes)
        creerDossiers(dossiersCopieB2(controle_.site, ligne));
    for (const FichierPrepare& f : prepares_) {
        // Written from the content in memory, not read back from the file just placed.
        instruction(f.plan->cheminCopie,
                    [&] { remplacerFichier(f.plan->cheminCopie, f.fichier.contenu); });
        avancer();
    }
    piege_ = "B14";
    std::string liste;
    for (const FichierPrepare& f : prepares_)
        liste += entreeFichierB2(f.fichier.codeDestination, f.plan->cheminRelatif, f.plan->rang);
    instruction(cheminF, [&] { remplacerFichier(cheminF, liste); });
    avancer();
}

// Level by level, each folder with its name as written; an existing one is no error.
void EcritureB2::creerDossiers(const std::vector<std::string>& dossiers) {
    // The pyl:: is needed: inside the class the bare name finds this member, which takes a vector.
    for (const std::string& dossier : dossiers)
        instruction(dossier, [&] { pyl::creerDossiers(dossier); });
}

void EcritureB2::terminer() {
    w_.Text1.setHeight(4500 * p_.EchelleHauteur);
    w_.Bar1.setVisible(false);
    p_.ui.setHourglass(false);
    fermerTousLesFichiers();
    std::vector<std::string> chemins;
    for (const FichierPrepare& f : prepares_) chemins.push_back(f.plan->chemin);
    for (const std::string& ligne : finRapportB2(chemins)) rapport(ligne);
    w_.Text1.setText(texte1_);
    // Reached on success alone; the refusals leave 11.
    p_.EtatEcran = 12;
}

void EcritureB2::rapport(std::string_view ligne) {
    texte1_ += ligne;
    texte1_ += kFinLigne;
}

// No retry here: a FileError ends the program, so code after a call can count on the statement
// having finished. Other exceptions pass through.
template <class F> void EcritureB2::instruction(const std::string& chemin, F&& f) {
    try {
        f();
    } catch (const FileError& e) {
        fatale(chemin, e.numero());
    }
}

void EcritureB2::fatale(const std::string& chemin, int numero) {
    // Files under their temporary names go with their writers; what is in place stays.
    prepares_.clear();
    p_.ui.setHourglass(false);
    // piege_ is empty until the first control pass sets it, so the path is what tells the earlier
    // steps apart.
    p_.ui.msgBox(chemin + " Erreur" + nombreTexte(numero) + std::string(kFinLigne) +
                 descriptionErreur(numero) + std::string(kFinLigne) + "piege$ = " + piege_);
    fermerTousLesFichiers();
    p_.ui.endProgram();
}

} // namespace

void EcrireFichiersB2(Programme& p, const std::function<void()>& pas) {
    EcritureB2(p, pas).executer();
}

void EcrireFichiersB2(Programme& p) {
    // The temporary made from {} lasts until the call ends, long enough for the reference
    // EcritureB2 keeps.
    EcrireFichiersB2(p, {});
}

} // namespace pyl
