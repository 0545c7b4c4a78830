/*
 * Reads member A back whole, has preparerLots turn its text into invoices with lots and numbers,
 * and appends the two contents built from them to members B and H. During that call the rules
 * reach the screen and the cycle guide through the callbacks in DialogueLots. B and H are touched
 * only once preparerLots has returned without an echec, so a stop adds nothing to them.
 * PhaseCalcul and cheminErreur are set ahead of the file work because the run's fatal box quotes
 * them.
 */
#include "billing/lot_preparation_run.h"

#include "billing/dossier_loop.h"
#include "billing/pre_billing_run.h"
#include "platform/files/open_file.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/cycle_guide.h"
#include "records/data_paths.h"
#include "shell/programme.h"
#include "teletransmission/rules/lot_preparation.h"

namespace pyl {

namespace {

const std::string kMessageTropDeFactures =
    "Attention le nombre de factures du cycle dépasse 9999 "_w;
const std::string kMessageGroupesDepasses = "Attention le nombre de bordereaux dépasse 999 "_w;

class PreparationLotsRun {
  public:
    PreparationLotsRun(Programme& p, EtatPrefacturation& e, ServicesRun& run)
        : p_(p), e_(e), run_(run), w_(p.form1), cycle500_(p.NumeroCycle == "500"),
          guide_(cheminGuideCycles(p.connexion)) {}

    bool executer() {
        e_.PhaseCalcul = "4p";
        MembreJeu& a = e_.jeu->membre('A');
        e_.cheminErreur = a.chemin();
        std::string contenuA;
        // Uses ecriture although it reads: a skipped read would leave contenuA empty and the cycle
        // would be prepared as if it had no invoice.
        run_.ecriture([&] {
            contenuA = a.lireTout();
            a.fermer();
        });
        // Cycle 500 gets an empty RepereCycle without the guide being opened; verifierCycle does
        // not look that cycle up there either.
        ParametresLots parametres{.NumeroCycle = p_.NumeroCycle,
                                  .ExtensionCible = p_.connexion.ExtensionCible,
                                  .CodeSite = p_.tables.CodeSite,
                                  .orientation = p_.ReponsesParametres[19][2],
                                  .RepereCycle = cycle500_ ? "" : lireRepere(),
                                  .DernierNumeroFacture = e_.DernierNumeroFacture};
        DialogueLots dialogue{
            .demanderPremierLot = [this](const QuestionPremierLot& q) { return demander(q); },
            .enregistrerPremierLot = [this](int rang, int lot) { enregistrer(rang, lot); },
            .progression = [this](int k, int M) { progression(k, M); }};
        e_.PhaseCalcul = "4q";
        PreparationLots lots;
        // The callbacks run inside this statement, so enregistrer opens a nested one: a failure on
        // the guide is settled there, before this outer handler can see it.
        run_.instruction(
            [&] { lots = preparerLots(contenuA, p_.TableTeletrans, parametres, dialogue); });
        if (lots.echec != EchecLots::Aucun) return arreter(lots.echec);
        e_.DernierNumeroFacture = lots.DernierNumeroFacture;
        // A first lot missing from the guide is only a warning: B and H are still written.
        for (int rang : lots.rangsNonEnregistres)
            w_.List1.addItem("Ligne de télétransmission "_w + std::to_string(rang) +
                             " : premier numéro de lot non enregistré dans le guide des cycles"_w);
        ecrire('B', contenuFacturesB(lots.factures));
        e_.PhaseCalcul = "4r";
        ecrire('H', contenuPointageH(lots.factures));
        return true;
    }

  private:
    // Returns an empty text when the handler skips the read, the same value cycle 500 gets.
    std::string lireRepere() {
        e_.cheminErreur = guide_;
        std::string repere;
        run_.instruction([&] {
            GuideCycles guide(guide_, run_.avertissement());
            repere = guide.repere(int(valeurNumerique(p_.NumeroCycle)));
            guide.fermer();
        });
        return repere;
    }

    // R35: asked again until the answer is 1 to 998.
    int demander(const QuestionPremierLot& question) {
        for (;;) {
            std::string reponse =
                p_.ui.inputBox(question.invite, {.title = std::string(kTitrePremierLot),
                                                 .defaultText = question.defaut,
                                                 .left = kPositionPremierLot * p_.EchelleLargeur,
                                                 .top = kPositionPremierLot * p_.EchelleHauteur});
            // A rejected answer shows the same question again with the same default; an accepted
            // lot is the only way out of the loop.
            if (auto lot = premierLotAccepte(reponse)) return *lot;
        }
    }

    // Opens and closes the guide for this one lot, so the file is not kept open while the operator
    // answers the question for the next row.
    void enregistrer(int rang, int lot) {
        e_.cheminErreur = guide_;
        run_.instruction([&] {
            GuideCycles guide(guide_, run_.avertissement());
            guide.placerPremierLot(int(valeurNumerique(p_.NumeroCycle)), rang, lot);
            guide.fermer();
        });
    }

    void progression(int k, int M) {
        w_.Label2.setCaption("Préparation Lots-B2 ( "_w + std::to_string(k) + " sur " +
                             std::to_string(M) + " )");
        w_.Bar1.setMin(0);
        w_.Bar1.setMax(M);
        w_.Bar1.setValue(k);
        p_.ui.doEvents();
    }

    void ecrire(char lettre, const std::string& contenu) {
        MembreJeu& membre = e_.jeu->membre(lettre);
        e_.cheminErreur = membre.chemin();
        run_.ecriture([&] {
            membre.ajouter(contenu);
            membre.fermer();
        });
    }

    // Restores the start screen after a refused preparation. The file set is not cancelled here:
    // the false returned travels through PrepaLotsB2 to ClotureRun, which adds the incomplete
    // mention to the synthesis and then cancels the set.
    bool arreter(EchecLots echec) {
        switch (echec) {
        case EchecLots::TropDeFactures:
            p_.ui.msgBox(kMessageTropDeFactures);
            break;
        case EchecLots::GroupesDepasses:
            p_.ui.msgBox(kMessageGroupesDepasses);
            break;
        default:
            p_.ui.msgBox(kMessageLotsDepasses);
            break;
        }
        fermerTousLesFichiers();
        p_.ui.setHourglass(false);
        for (Control* c :
             std::initializer_list<Control*>{&w_.Text1, &w_.Label1, &w_.Label2, &w_.Bar1})
            c->setVisible(false);
        w_.Command4.setBackColor(CouleurNeutre);
        w_.Command4.setVisible(false);
        w_.Picture4.setVisible(true);
        return false;
    }

    Programme& p_;
    EtatPrefacturation& e_;
    ServicesRun& run_;
    Form1& w_;
    const bool cycle500_;
    const std::string guide_;
};

} // namespace

bool PrepaLotsB2(Programme& p, EtatPrefacturation& e, ServicesRun& run) {
    return PreparationLotsRun(p, e, run).executer();
}

} // namespace pyl
