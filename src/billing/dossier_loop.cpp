/*
 * Turns the history records of each retained dossier into act lines, has each act priced or
 * refused, and groups the accepted ones into invoices. For one dossier, control goes from decoding
 * and coverage checks to building the act list, then through sections, passes and acts, opening
 * and closing one invoice at a time. The invoice text and act keys are held in memory until the
 * last section is done, so a dossier refused halfway writes no invoice line. The acts left
 * unflagged are then reported in the grid. One object serves the whole run, so its per-dossier
 * fields depend on the resets made at the start of each stage.
 */
#include "billing/dossier_loop.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "billing/pre_billing_closing.h"
#include "billing/pre_billing_run.h"
#include "billing/rules/act_decision.h"
#include "billing/rules/destination_row_choice.h"
#include "billing/rules/history_reading.h"
#include "billing/rules/nir_key_check.h"
#include "billing/rules/unknown_fund.h"
#include "platform/grid/grid.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/fund_table_update.h"
#include "records/patient_file.h"
#include "shell/programme.h"

namespace pyl {

namespace {

// The 962nd act is accepted and the 963rd refuses the dossier. The message in lireRecords spells
// out 962 as text, so the two must change together.
constexpr int kMaxActesDossier = 962;
constexpr int kMaxMaximum = 999;
constexpr std::int32_t kAlerteSommeMaxima = 20000;
constexpr Colour CouleurEntete = 0xF1F1F1;
constexpr int kHauteurEntete = 320;
// A section bills two passes when its daily-fee amount is in this range, in cents.
constexpr std::int64_t kPasseDeuxMin = 1067;
// Both bounds are included: 1067 gives two passes, 1066 gives one.
constexpr std::int64_t kPasseDeuxMax = 9900;

std::string rogne(std::string_view texte) {
    return std::string(sansBlancs(texte));
}

std::string numero(std::string_view texte) {
    return nombreTexte(std::int64_t(valeurNumerique(texte)));
}

// What a dossier's invoices give, held until the dossier is done.
struct SortiesDossier {
    // fermer appends to A, C and S; acte appends to M when recording an act returns a key.
    // ecrireDossier sends the first three to the set members of the same letter and M to the run's
    // key list.
    std::string A, C, S, M;
};

// Fields outlive a dossier unless reset: tete renews the decoded data and nir_,
// controlesCouverture the flags and queued warnings, lignesActes the act list and sum, dossier the
// held output, and passe the open invoice and memoire_. A new per-dossier field needs its own
// reset in one of these.
class Boucle {
  public:
    Boucle(Programme& p, EtatPrefacturation& e, ServicesRun& run)
        : p_(p), e_(e), run_(run),
          w_(p.form1), decision_{p.tables, e.parametres}, listeNonFactures_{p.tables, e.lignesPrix},
          facturation_{.champs = p.champsB2,
                       .tables = p.tables,
                       .ExtensionCible = p.connexion.ExtensionCible,
                       .RuptureLotSection = e.parametres.RuptureLotSection == "OUI",
                       .FacturesGratuites = e.parametres.FacturesGratuites,
                       .FacturationAppareils = e.parametres.FacturationAppareils,
                       .TiersPayantAssure = e.parametres.TiersPayantAssure} {}

    void executer() {
        const auto& liste = e_.retenus.ListeDossiers;
        const auto n = std::int32_t(liste.size());
        for (std::int32_t i = 1; i <= n; ++i) dossier(i, n, liste[std::size_t(i - 1)]);
    }

  private:
    void dossier(std::int32_t i, std::int32_t n, const std::string& d);
    void tete(std::int32_t i, std::int32_t n, const std::string& d);
    void controlesCouverture();
    void lignesActes();
    bool lireRecords(const std::vector<std::string>& records);
    void maxima();
    void messageDemande();
    std::vector<int> sections() const;
    void section(int section);
    void passe(int section, int passe);
    void acte(int section, int passe, std::size_t index);
    void ouvrir(const ActeDecide& decide, int section, int passe);
    void fermer();
    void ecrireDossier();
    void refuserDossier();
    void listeNonFacturees();

    void controleNir(std::string& nir, std::string& cle);
    void messages(const MessagesActe& m);
    void ligneGrille(const std::string& texte, bool fusionnee);
    void entete();
    // Unwraps a billing result, or stops when it holds an ArretFacturation.
    template <class T> T resultat(std::variant<T, ArretFacturation>&& r);

    Programme& p_;
    EtatPrefacturation& e_;
    ServicesRun& run_;
    Form1& w_;
    ContexteDecision decision_;
    ContexteListeNonFactures listeNonFactures_;
    ContexteFacturation facturation_;

    // The dossier in hand.
    std::string d_;
    FicheDossier fiche_{};
    PrisesEnCharge prises_;
    std::string nom_;
    std::string ancien_;
    std::int32_t sortie_ = 0; // exit date yyyymmdd, 0 when not 8 long
    std::string sortieTexte_;
    bool enteteEcrite_ = false;
    // Set by lireRecords, acte or ouvrir; the section, pass and act loops test it and stop early.
    bool refuse_ = false;
    bool contratSignale_ = false;
    // Warnings held back until the dossier is known to have acts to bill; otherwise they are
    // dropped.
    std::vector<std::string> enAttente_;
    std::string dernierRecord_; // the last record made into an act line
    std::int32_t sommeMaxima_ = 0;
    EtatNirDossier nir_;
    // The counters as they stood before the dossier's first invoice, put back if it is refused.
    CompteursFacturation compteursDebut_;
    SortiesDossier sorties_;
    MemoireCoupure memoire_;
    // Empty when no invoice is open. It must go through fermer before being replaced, or its lines
    // never reach sorties_.
    std::optional<FactureEnCours> facture_;
};

void Boucle::dossier(std::int32_t i, std::int32_t n, const std::string& d) {
    tete(i, n, d);
    controlesCouverture();
    lignesActes();

    // Hand-over.
    const auto actes = std::int32_t(e_.ActesAFacturer.size());
    // A dossier refused while being read, or without acts, ends here: its queued warnings are not
    // listed, its days are not counted and no unbilled list is made.
    if (refuse_ || actes == 0) return;
    if (nom_.empty()) w_.List1.addItem("-Dossier  " + d_ + "\t\tNom absent ");
    for (const std::string& m : enAttente_) w_.List1.addItem(m);
    e_.JoursFacturables += actes;
    // Flags are numbered from 1, with entry 0 unused: the act at index k has its flag at k + 1.
    e_.DrapeauxActes.assign(std::size_t(actes) + 1, 0);

    // Taken before the first opening, because opening and closing an invoice both receive the
    // run's counters.
    compteursDebut_ = e_.compteurs;
    sorties_ = {};
    for (int s : sections()) {
        section(s);
        if (refuse_) break;
    }
    if (refuse_)
        refuserDossier();
    else
        ecrireDossier();
    // Runs after a refusal too; the flags are then all 0, so the whole dossier is handed over as
    // unbilled.
    listeNonFacturees();
    e_.PhaseCalcul = "4n";
}

void Boucle::tete(std::int32_t i, std::int32_t n, const std::string& d) {
    e_.PhaseCalcul = "4a";
    d_ = d;
    w_.Bar1.setMin(0);
    w_.Bar1.setMax(n);
    w_.Bar1.setValue(i);
    w_.Label2.setCaption("3-Dossier" + numero(d) + " rang : " + nombreTexte(i) + " sur " +
                         nombreTexte(n));
    p_.ui.doEvents();
    nir_ = {};
    e_.NumeroDossier = d;
    fiche_ = {};
    prises_ = {};

    // The dossier number is itself the index into the per-dossier tables. The segments are read
    // with at(), so a number outside them raises an exception inside run_.instruction.
    const auto index = std::size_t(valeurNumerique(d));
    e_.PhaseCalcul = "4b";
    run_.instruction(
        [&] { fiche_ = decoderIdentitePrefacturation(e_.SegmentIdentite.at(index), p_.masques); });
    nom_ = rogne(fiche_[1]);
    e_.PhaseCalcul = "4c";
    // Its report lines were listed when Phase I read the dossier.
    std::vector<std::string> dejaListees;
    // Coverage already decoded is moved out and its entry emptied, so it serves once; without it,
    // the segment is decoded here.
    if (index < e_.CouvertureDecodee.size() && e_.CouvertureDecodee[index]) {
        prises_ = std::move(*e_.CouvertureDecodee[index]);
        e_.CouvertureDecodee[index].reset();
    } else {
        run_.instruction([&] {
            prises_ = decoderCouverturePrefacturation(e_.SegmentCouverture.at(index), p_.masques, d,
                                                      nom_, dejaListees);
        });
    }

    ancien_ = rogne(fiche_[11]).empty() ? "" : "Ancien numéro "_w + rogne(fiche_[11]);
    sortieTexte_ = rogne(fiche_[4]);
    // The text is day, month, year and is turned round so that dates compare as numbers:
    // "31122023" becomes 20231231.
    sortie_ =
        sortieTexte_.size() == 8
            ? std::int32_t(valeurNumerique(sortieTexte_.substr(4, 4) + sortieTexte_.substr(2, 2) +
                                           sortieTexte_.substr(0, 2)))
            : 0;
}

// Resets the dossier's flags, then looks for doubtful coverage rows. A finding only queues a
// warning; it doesn't refuse the dossier.
void Boucle::controlesCouverture() {
    e_.PhaseCalcul = "4d";
    enteteEcrite_ = false;
    refuse_ = false;
    contratSignale_ = false;
    enAttente_.clear();
    const std::string& liste = p_.tables.ListeTiersPayants;
    bool signale = false;
    // Rows are numbered from 1. The first anomaly ends the search, since the one message asks for
    // all the rows to be checked.
    for (int l = 1; l <= prises_.NombrePrisesEnCharge() && !signale; ++l) {
        auto valeur = [&](int colonne) { return valeurNumerique(prises_(l, colonne)); };
        // A row with these four columns all at zero is not checked.
        if (valeur(16) == 0 && valeur(17) == 0 && valeur(18) == 0 && valeur(19) == 0) continue;
        // A rate of 0 counts as 100, so an unfilled rate raises no anomaly.
        const double tiers = valeur(17), caisse = valeur(13),
                     taux = valeur(18) == 0 ? 100 : valeur(18);
        // The angle brackets make the search match a whole entry, not digits inside another one.
        bool anomalie =
            liste.find("<" + troisChiffres(std::int64_t(tiers)) + ">") == std::string::npos;
        anomalie = anomalie || caisse < 1 || caisse > 999;
        anomalie = anomalie || (taux != 20 && taux != 80 && taux != 100);
        // Here the excess only queues a warning; maxima tests the same limit later and treats it
        // as fatal.
        anomalie = anomalie || valeur(19) > kMaxMaximum;
        if (!anomalie) continue;
        enAttente_.push_back("Dossier " + numero(d_) + "\t\t" +
                             "Vérifier toutes les prises en charge !!!"_w);
        signale = true;
    }
}

void Boucle::lignesActes() {
    e_.PhaseCalcul = "4g";
    const std::string elmor = rogne(fiche_[20]);
    // An empty value is accepted; any other must be 8 characters long.
    if (!elmor.empty() && elmor.size() != 8)
        enAttente_.push_back("Dossier " + d_ + "\t\t" +
                             "Erreur date limite des diagnostics valeur -->" + elmor);

    e_.PhaseCalcul = "4h";
    const std::string& texte = e_.ActesDossier.at(std::size_t(valeurNumerique(d_)));
    std::vector<std::string> records;
    // Records are cut at a fixed length, and an incomplete one at the end of the text is left out.
    for (std::size_t k = 0; k + kLongueurActeHistorique <= texte.size();
         k += kLongueurActeHistorique)
        records.push_back(texte.substr(k, kLongueurActeHistorique));
    // As text, the records sort by their first two characters, the section, then by the yyyymmdd
    // date that follows.
    std::sort(records.begin(), records.end());

    // An exit text that is not 8 long left sortie_ at 0, so any dated act brings up this message,
    // which covers malformed dates as well. For display the act's date is turned back: a record
    // starting "0120240315" shows 15032024. Billing goes on either way.
    if (!sortieTexte_.empty() && !records.empty()) {
        const std::string& dernier = records.back();
        if (valeurNumerique(dernier.substr(2, 8)) > sortie_)
            w_.List1.addItem("Dossier " + e_.NumeroDossier + " " + nom_ + "\t" +
                             "Date de sortie non valide <" + sortieTexte_ + ">  <" +
                             dernier.substr(8, 2) + dernier.substr(6, 2) + dernier.substr(2, 4) +
                             ">");
    }

    e_.ActesAFacturer.clear();
    dernierRecord_.clear();
    sommeMaxima_ = 0;
    // With too many acts, maxima is skipped and List3 keeps its former content, but the coverage
    // request is still reported.
    if (!lireRecords(records)) return messageDemande();
    w_.List3.clear();
    for (const std::string& acte : e_.ActesAFacturer) w_.List3.addItem(acte);
    maxima();
    messageDemande();
}

// The act lines of the dossier; false when it has too many.
bool Boucle::lireRecords(const std::vector<std::string>& records) {
    std::int32_t compte = 0;
    for (const std::string& r : records) {
        const double jour = valeurNumerique(r.substr(8, 2));
        // A record without a valid day is passed over and doesn't count towards the limit.
        if (jour < 1 || jour > 31) continue;
        // Only reported: the record still becomes an act line.
        if (valeurNumerique(r.substr(21, 4)) == 0) {
            p_.ui.msgBox("Anomalie 1023");
            p_.ui.msgBox("Anomalie 1024 " + r);
        }
        const std::string genre = rogne(r.substr(14, 3));
        // Character 19 of the record decides first; the three characters at 14 count only when it
        // is neither '1' nor '2'. So a record with '1' there and "-1" at 14 gets '6', not '8'.
        char categorie = '2';
        if (r[19] == '1')
            categorie = '6';
        else if (r[19] == '2')
            categorie = '7';
        else if (genre == "-1")
            categorie = '8';
        else if (genre == "-2")
            categorie = '9';
        if (++compte > kMaxActesDossier) {
            // The heading goes in before the box, so the grid shows which dossier was refused.
            entete();
            p_.ui.msgBox(" Trop d'actes à facturer maxi = 962    Voir le dossier N° "_w + d_ +
                         "\r\nnombres d'actes = " + nombreTexte(compte));
            refuse_ = true;
            return false;
        }
        // Builds 23 characters: section at 0, category at 2, date at 3, then characters 17 to 28
        // of the record from 11 on. Code reading an act line must use these offsets, not those of
        // the record.
        e_.ActesAFacturer.push_back(r.substr(0, 2) + categorie + r.substr(2, 8) + r.substr(17, 12));
        dernierRecord_ = r;
    }
    // The category now stands before the date, so the order changes: "01220240103" comes before
    // "01720240102" although its day is later.
    std::sort(e_.ActesAFacturer.begin(), e_.ActesAFacturer.end());
    return true;
}

// Adds up the maxima of the coverage rows into sommeMaxima_, which the unbilled list receives as
// the dossier's maximum.
void Boucle::maxima() {
    std::int32_t somme = 0;
    for (int l = 1; l <= prises_.NombrePrisesEnCharge(); ++l) {
        const std::string maximum = rogne(prises_(l, 19));
        const auto valeur = std::int32_t(valeurNumerique(maximum));
        if (valeur > kMaxMaximum)
            run_.fatale("Erreur grave de saisie dossier " + e_.NumeroDossier +
                            " zone maxi dans prise en charge " + maximum,
                        {});
        // A "D" restarts the sum before its own row is added: rows of 30, 20, 15 marked "D" and 10
        // give 25.
        if (majuscules(rogne(prises_(l, 24))) == "D") somme = 0;
        if (somme > kAlerteSommeMaxima)
            p_.ui.msgBox("Erreur grave de saisie zone prise en charge dossier " + e_.NumeroDossier);
        somme += valeur;
    }
    sommeMaxima_ = somme;
}

// Looks at the last coverage row alone, and reports a request when column 22 is above zero and
// column 20 is still zero. Through ligneGrille it also writes the heading, even for a dossier with
// no act to bill.
void Boucle::messageDemande() {
    e_.MessageCouverture.clear();
    const int derniere = prises_.NombrePrisesEnCharge();
    if (derniere == 0) return;
    if (valeurNumerique(prises_(derniere, 22)) <= 0 || valeurNumerique(prises_(derniere, 20)) != 0)
        return;
    // Without any act record the therapist part stays empty; taking characters from position 18 of
    // an empty string would throw.
    e_.MessageCouverture = "Prise en charge demandée le "_w + prises_(derniere, 22) +
                           " Référent : "_w + fiche_[15] + " Dernier thérapeute : "_w +
                           (dernierRecord_.empty() ? "" : dernierRecord_.substr(18, 3));
    ligneGrille(e_.MessageCouverture, true);
}

std::vector<int> Boucle::sections() const {
    // With a single section, the number comes from the identity record and the act lines' own
    // prefix is ignored.
    if (p_.tables.NombreSections == 1) return {int(valeurNumerique(fiche_[16]))};
    std::vector<int> liste;
    std::string precedente;
    for (const std::string& acte : e_.ActesAFacturer) {
        // Comparing with the previous prefix is enough because the lines are sorted: prefixes 01,
        // 01, 03 give sections 1 and 3.
        if (acte.substr(0, 2) == precedente) continue;
        precedente = acte.substr(0, 2);
        liste.push_back(int(valeurNumerique(precedente)));
    }
    return liste;
}

void Boucle::section(int section) {
    e_.PhaseCalcul = "4j";
    facture_.reset();
    // Section 0 borrows the amount of section 1 for this test, but goes on to the passes as 0. A
    // number outside the table gives an amount of 0, hence one pass.
    const int s = section == 0 ? 1 : section;
    const auto& montants = p_.tables.MontantForfaitSection;
    const std::int64_t montant =
        s >= 1 && std::size_t(s) < montants.size() ? centimesMontant(montants[std::size_t(s)]) : 0;
    const int passes = montant >= kPasseDeuxMin && montant <= kPasseDeuxMax ? 2 : 1;
    for (int passe = 1; passe <= passes && !refuse_; ++passe) this->passe(section, passe);
}

void Boucle::passe(int section, int passe) {
    // The second pass can't go ahead without this parameter, so the run stops before any act of
    // the pass is decided.
    if (passe == 2 && e_.parametres.TiersPayantAssure == 0)
        run_.fatale("INDIQUER LE TIERS-PAYANT QUI CORRESPOND A LA FAMILLE", {});
    // Each pass goes over the same acts afresh, with no open invoice and nothing remembered from
    // the pass before.
    facture_.reset();
    e_.MessageCouverture.clear();
    memoire_ = {};
    const bool plusieurs = p_.tables.NombreSections > 1;
    for (std::size_t k = 0; k < e_.ActesAFacturer.size() && !refuse_; ++k) {
        if (plusieurs && valeurNumerique(e_.ActesAFacturer[k].substr(0, 2)) != section) continue;
        e_.PhaseCalcul = "4k";
        acte(section, passe, k);
    }
    // acte closes an invoice only when another must start, so the last one is closed here. A
    // refused dossier leaves it unclosed.
    if (!refuse_ && facture_) fermer();
}

void Boucle::acte(int section, int passe, std::size_t index) {
    const std::string& ligne = e_.ActesAFacturer[index];
    const DossierDecision dossier{d_, nom_, prises_};
    // The NIR check is passed as a callback, so the user may be asked for a correction while the
    // act is being decided.
    ActeDecide decide =
        decideActe(decision_, dossier, ligne, passe, memoire_,
                   [this](std::string& nir, std::string& cle) { controleNir(nir, cle); });
    // Shown before the refusals are tested, so that the messages of a refused act still appear.
    messages(decide.messages);
    // A refused NIR stops the whole dossier, whereas decide.refus below leaves out this act alone
    // for this pass.
    if (nir_.nirRefuse) {
        refuse_ = true;
        return;
    }
    if (decide.avertissementForfait && e_.avertissementForfait.aMontrer(true))
        p_.ui.msgBox(texteAvertissementForfait(),
                     {.title = titreAvertissementForfait(decide.date.annee)});
    if (decide.refus != RefusActe::Aucun) return;
    if (decide.forfaitEnFrancs) run_.fatale(messageForfaitEnFrancs(), {});

    // Set in either pass, so an act accepted in one of the two counts as billed.
    e_.DrapeauxActes[index + 1] = 1;
    // Closing comes first: ouvrir overwrites facture_, and the lines of the former invoice would
    // be lost.
    if (decide.nouvelleFacture && facture_) fermer();
    if (!facture_) {
        e_.PhaseCalcul = "kastrovel " + nombreTexte(decide.tiersPayant);
        ouvrir(decide, section, passe);
        // A refusal in ouvrir leaves facture_ empty, and the recording below dereferences it.
        if (refuse_) return;
    }
    e_.PhaseCalcul = "4k";
    ActeEcrit ecrit =
        resultat(enregistreActe(facturation_, *facture_, {ligne, decide.prix, decide.forfait}));
    for (const std::string& boite : ecrit.messages) p_.ui.msgBox(boite);
    if (ecrit.cle) sorties_.M += *ecrit.cle;
}

void Boucle::ouvrir(const ActeDecide& decide, int section, int passe) {
    const TiersCaisse tc = tiersCaisseFacture(facturation_, prises_, decide.ligne, passe,
                                              std::int32_t(valeurNumerique(d_)));
    // A fund missing from the table is added on the fly. Row 0 in the answer means it could not
    // be, and the dossier is refused; otherwise the addition is reported and then saved to its
    // file.
    if (!caisseConnue(p_.tables, tc.tiersPayant, tc.caisse)) {
        AjoutCaisse ajout =
            AjoutCaisseInconnue(p_.tables, std::int16_t(tc.tiersPayant), std::int16_t(tc.caisse));
        if (ajout.ligne == 0) {
            p_.ui.msgBox(ajout.message);
            refuse_ = true;
            return;
        }
        entete();
        w_.List1.addItem(messageCaisseAjoutee(std::int32_t(valeurNumerique(d_)), nom_, tc));
        const AdresseCaisse& caisse = p_.tables.TableCaisses[std::size_t(ajout.ligne)];
        // Set before the write so that the path in hand is the right one if it fails.
        e_.cheminErreur = cheminNewadr(p_.connexion);
        run_.instruction([&] { enregistreCaisseAjoutee(p_.connexion, p_.tables, caisse); });
    }

    const ChoixTeletrans choix =
        ChoixLigneTeletrans(p_.TableTeletrans, {.tiersPayant = int(tc.tiersPayant),
                                                .caisse = int(tc.caisse),
                                                .section = section,
                                                .ExtensionCible = p_.connexion.ExtensionCible,
                                                .CodeSite = p_.tables.CodeSite});
    if (choix.natureInvalide) run_.fatale(std::string(kMessageNatureTeletrans), {});
    DestinationFacture destination{.ligne = choix.ligne,
                                   .regimes = choix.ligne ? p_.TableTeletrans(choix.ligne, 3) : "",
                                   .caisseDestinataire = choix.caisseDestinataire,
                                   .codeRegime = choix.codeRegime};

    const DemandeOuverture demande{.NumeroDossier = d_,
                                   .fiche = fiche_,
                                   .prises = prises_,
                                   .ligne = decide.ligne,
                                   .nir = decide.nir,
                                   .cle = decide.cle,
                                   .passe = passe,
                                   .section = section,
                                   .categorie = decide.categorie,
                                   .cleTarif = decide.cleTarif,
                                   .mois = decide.moisActe,
                                   .motNature = decide.nature,
                                   .IndicateurEuro = decide.IndicateurEuro,
                                   .tiersCaisse = tc,
                                   .destination = destination};
    FactureOuverte ouverture = resultat(OuvertureFacture(facturation_, demande, e_.compteurs));
    for (const std::string& ligne : ouverture.List1) w_.List1.addItem(ligne);
    for (const std::string& ligne : ouverture.Grid2) ligneGrille(ligne, false);
    // The contract message is listed once per dossier, however many invoices it opens.
    if (!ouverture.messageContrat.empty() && !contratSignale_) {
        contratSignale_ = true;
        w_.List1.addItem(ouverture.messageContrat);
    }
    facture_ = std::move(ouverture.facture);
}

// Callers must have checked that an invoice is open. Its lines only join the held output here;
// nothing is written to disk.
void Boucle::fermer() {
    Cloture cloture = resultat(ClotureFacture(facturation_, *facture_, e_.compteurs));
    sorties_.A += cloture.EnteteFacture;
    for (const std::string& l : cloture.LignesActe) sorties_.C += l;
    for (const std::string& l : cloture.LignesComplementaires) sorties_.S += l;
    facture_.reset();
}

void Boucle::ecrireDossier() {
    // The entries refer to the held texts without copying them. An empty text is skipped, so its
    // member is not touched.
    struct Membre {
        char lettre;
        const std::string& octets;
    } membres[] = {{'A', sorties_.A}, {'C', sorties_.C}, {'S', sorties_.S}};
    for (const auto& [lettre, octets] : membres) {
        if (octets.empty()) continue;
        MembreJeu& membre = e_.jeu->membre(lettre);
        e_.cheminErreur = membre.chemin();
        run_.ecriture([&] { membre.ajouter(octets); });
    }
    // The keys join the run's list after the member writes, so a write that throws leaves them
    // out.
    e_.ClesActesFactures += sorties_.M;
}

// Nothing of the dossier is billed: its acts are listed as not billed.
void Boucle::refuserDossier() {
    // Undoes what the dossier's earlier sections did to the counters and flags. The held text
    // needs no clearing: it isn't written, and the next dossier to be billed starts with a fresh
    // one.
    e_.compteurs = compteursDebut_;
    std::fill(e_.DrapeauxActes.begin(), e_.DrapeauxActes.end(), 0);
    facture_.reset();
}

void Boucle::listeNonFacturees() {
    e_.PhaseCalcul = "4l";
    std::vector<int> drapeaux;
    drapeaux.reserve(e_.ActesAFacturer.size());
    // Drops the unused entry 0, so that drapeaux and ActesAFacturer share the same index.
    for (std::size_t k = 1; k < e_.DrapeauxActes.size(); ++k)
        drapeaux.push_back(e_.DrapeauxActes[k]);
    e_.PhaseCalcul = "4m";
    const ListeNonFactures liste =
        listeNonFactures(listeNonFactures_,
                         {.NumeroDossier = d_,
                          .fiche = fiche_,
                          .prises = prises_,
                          .actes = e_.ActesAFacturer,
                          .DrapeauxActes = drapeaux,
                          .MessageCouverture = e_.MessageCouverture,
                          .nombreActes = std::int32_t(e_.ActesAFacturer.size()),
                          .maximumCouverture = sommeMaxima_,
                          .etatNir = nir_,
                          .enteteEcrite = enteteEcrite_},
                         e_.statistiques);
    e_.JoursFactures += liste.joursFactures;
    e_.JoursNonFactures += liste.joursNonFactures;
    // The heading must come before the rows it introduces; entete does nothing if it is already
    // there.
    if (liste.ecrireEntete) entete();
    for (const LigneGrid2& ligne : liste.lignes) ajouterLigneGrid2(w_.Grid2.grid(), ligne);
}

// Checks once without an answer; if a question comes back, the user's reply goes into a second
// check on the same values. Only the final result is shown and copied back to the caller's nir and
// cle.
void Boucle::controleNir(std::string& nir, std::string& cle) {
    ControleNir r = ControleCleNir(nir_, d_, nir, cle);
    if (r.demande) {
        std::string reponse = p_.ui.inputBox(r.demande->invite, {.defaultText = r.demande->defaut});
        r = ControleCleNir(nir_, d_, nir, cle, reponse);
    }
    if (r.ligne) ligneGrille(r.ligne->texte, r.ligne->fusionnee);
    nir = r.nir;
    cle = r.cle;
}

void Boucle::messages(const MessagesActe& m) {
    if (!m.boite.empty()) p_.ui.msgBox(m.boite);
    for (const std::string& ligne : m.List1) w_.List1.addItem(ligne);
    for (const std::string& ligne : m.Grid2) ligneGrille(ligne, false);
    // Replaced only when the act brings a message; otherwise the one from an earlier act of the
    // pass stays for the unbilled list.
    if (m.MessageCouverture) e_.MessageCouverture = *m.MessageCouverture;
}

// A row of the dossier under its heading row: the text in every column merged, or in the first.
void Boucle::ligneGrille(const std::string& texte, bool fusionnee) {
    entete();
    Grid& g = w_.Grid2.grid();
    g.addItem("");
    // The new row is taken to be the last one, so this must directly follow addItem.
    const int r = g.rows() - 1;
    if (!fusionnee) {
        g.setTextMatrix(r, 0, texte);
        return;
    }
    for (int c = 0; c < g.cols(); ++c) g.setTextMatrix(r, c, texte);
    g.setMergeRow(r, true);
}

// Writes the dossier's heading row at most once, so any method about to add a row can call it
// first. It needs the identity fields that tete fills in.
void Boucle::entete() {
    if (enteteEcrite_) return;
    enteteEcrite_ = true;
    Grid& g = w_.Grid2.grid();
    const std::string texte = "Dossier " + d_ + " " + majuscules(nom_) + " " + fiche_[2] +
                              "  -  Date de naissance : " + fiche_[5] + "  -  " + ancien_ +
                              " S°: "_w + fiche_[16];
    g.addItem("");
    const int r = g.rows() - 1;
    for (int c = 0; c < g.cols(); ++c) {
        CellRange cellule(r, c);
        g.setTextMatrix(r, c, texte);
        g.setCellBackColour(cellule, CouleurEntete);
        g.setCellFontBold(cellule, true);
        g.setCellFontSize(cellule, 8);
    }
    g.setRowHeight(r, kHauteurEntete);
    g.setMergeRow(r, true);
}

template <class T> T Boucle::resultat(std::variant<T, ArretFacturation>&& r) {
    if (auto* arret = std::get_if<ArretFacturation>(&r)) {
        // A stop whose scope is the run is thrown to the caller; any other goes to fatale, which
        // must not return, as std::get below would throw on a variant without a T.
        if (arret->portee == PorteeArret::Run) throw ArretPrefacturation{arret->message};
        run_.fatale(arret->message, arret->titre);
    }
    return std::get<T>(std::move(r));
}

} // namespace

// Needs the retained list, the identity and coverage segments and the act texts already loaded in
// e, and e.jeu set by the time an invoice is written. An empty list does nothing.
void BoucleDossiers(Programme& p, EtatPrefacturation& e, ServicesRun& run) {
    Boucle(p, e, run).executer();
}

} // namespace pyl
