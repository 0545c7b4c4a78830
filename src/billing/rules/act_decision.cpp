/*
 * Decides, for one act line and its dossier's coverage, whether the act is billed, with which
 * values and on which invoice. The line is cut into zones, its date picks a coverage line, and in
 * normal mode the coverage tests, the year tests and the price lookup follow, the first refusal
 * ending the decision. Device mode goes from the coverage line straight to the amount.
 * MemoireCoupure is the only state kept between calls, so the acts of a pass must come in order
 * through the same memory. Messages travel back in the result.
 */
#include "billing/rules/act_decision.h"

#include "billing/rules/daily_fee.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace pyl {

namespace {

constexpr int kColonneNir = 7;
constexpr int kColonneCle = 8;
constexpr int kColonneDroits = 9;
constexpr int kColonneDateLimite = 10;
constexpr int kColonneCaisse = 13;
constexpr int kColonneDebut = 15;
constexpr int kColonneFin = 16;
constexpr int kColonneTiers = 17;
constexpr int kColonneTaux = 18;
constexpr int kColonneSectionExclue = 24;

// The tariff key keeps one digit for the period.
constexpr int kMaxPeriodes = 9;

// The act line's zones.
struct Zones {
    int section = 0;
    int categorie = 0;
    std::string_view dateTexte; // yyyymmdd
    Date date;
    std::int32_t jour = 0;
};

// The zones sit at fixed positions: 0-1 section, 2 category, 3-10 date. "02120240315..." gives
// section 2, category 1, 15 March 2024. An impossible date is not refused here, so callers test
// estValide before they use jour.
Zones lireZones(std::string_view acte, std::size_t longueur) {
    // This length check also covers the callers' own fixed-position reads further along the line,
    // such as acte[13] or the device amount at 11-18.
    if (acte.size() < longueur)
        throw std::invalid_argument("act line of " + std::to_string(acte.size()) + " characters");
    Zones z;
    z.section = int(valeurNumerique(acte.substr(0, 2)));
    z.categorie = int(valeurNumerique(acte.substr(2, 1)));
    z.dateTexte = acte.substr(3, 8);
    z.date = lireAaaammjj(z.dateTexte);
    z.jour = nombreAaaammjj(z.date);
    return z;
}

// A typed cell may hold any number; past 32 bits it can match no table anyway.
std::int32_t valeurCellule(const PrisesEnCharge& prises, int ligne, int colonne) {
    // The clamp comes before the cast because converting an out-of-range double to a 32-bit
    // integer is undefined.
    double valeur = valeurNumerique(prises(ligne, colonne));
    constexpr double kBorne = std::numeric_limits<std::int32_t>::max();
    return std::int32_t(std::clamp(valeur, -kBorne, kBorne));
}

// An empty cell gives 0, so in ligneCouverture an empty start leaves the period open at its
// beginning, while an empty end makes the line match no real date.
std::int32_t dateCouverture(const PrisesEnCharge& prises, int ligne, int colonne) {
    std::string_view texte = sansBlancs(prises(ligne, colonne));
    return texte.empty() ? 0 : nombreAaaammjj(lireJjmmaaaa(texte));
}

// Lowercase letters are dropped like spaces and punctuation, not raised to capitals.
std::string nirNettoye(std::string_view texte) {
    std::string nir;
    for (char c : texte)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) nir += c;
    return nir;
}

// The coverage line's values every billed act carries.
void valeursLigne(const PrisesEnCharge& prises, ActeDecide& decide) {
    decide.tiersPayant = valeurCellule(prises, decide.ligne, kColonneTiers);
    decide.caisse = valeurCellule(prises, decide.ligne, kColonneCaisse);
    int taux = valeurCellule(prises, decide.ligne, kColonneTaux);
    // An empty or zero rate means full coverage, 100.
    decide.taux = taux == 0 ? 100 : taux;
    decide.nir = nirNettoye(prises(decide.ligne, kColonneNir));
    decide.cle = prises(decide.ligne, kColonneCle);
}

bool memeCouple(const CoupleTpCaisse& couple, std::int32_t tiersPayant, std::int32_t caisse) {
    return couple.tiersPayant == tiersPayant && couple.caisse == caisse;
}

std::string messageDroits(std::string_view NumeroDossier, std::int32_t dateLimite) {
    std::string message = "-Dossier " + std::string(NumeroDossier) +
                          "  Droits non ouverts ou date limite dépassée. Ouverture = "_w +
                          " Date limite ";
    // When the "N" flag refuses the act and no limit is entered, the message ends without a date.
    if (dateLimite > 0) message += nombreTexte(dateLimite);
    return message;
}

// The two lines of a price the table cannot give: the List1 one and the Grid2 one.
void messagesPrix(const DossierDecision& dossier, const Zones& z, int section,
                  std::string_view motif, MessagesActe& messages) {
    std::string numero = nombreTexte(std::int64_t(valeurNumerique(dossier.NumeroDossier)));
    std::string annee = "Année "_w + nombreTexte(z.date.annee);
    std::string date(z.dateTexte);
    messages.List1.push_back("Dossier " + numero + " " + std::string(dossier.nom) + "\tDate " +
                             date + " " + std::string(motif) + " Section !! " +
                             nombreTexte(section) + " " + annee);
    messages.Grid2.push_back("Dossier " + numero + "  Date " + date + "\r\n" + std::string(motif) +
                             "  Section !!! " + nombreTexte(section) + " " + annee);
}

void noteCategorieLigne(MemoireCoupure& memoire, int categorie, int ligne) {
    if (categorie != memoire.categorie || ligne != memoire.ligne) memoire.coupeEnAttente = true;
    memoire.categorie = categorie;
    memoire.ligne = ligne;
}

// The act joins its invoice: the memory now describes that invoice.
void factureActe(MemoireCoupure& memoire, ActeDecide& decide, const CleCoupure& cle) {
    // The cut is decided before the memory is overwritten; after the assignments below, the key
    // would always equal the memory.
    decide.nouvelleFacture = nouvelleFacture(memoire, cle);
    memoire.categorie = cle.categorie;
    memoire.ligne = cle.ligne;
    memoire.cleTarif = cle.cleTarif;
    memoire.mois = cle.mois;
    memoire.coupeEnAttente = false;
    memoire.factureOuverte = true;
    memoire.actesFacture = decide.nouvelleFacture ? 1 : memoire.actesFacture + 1;
}

void forfaitActe(const ContexteDecision& contexte, int section, ActeDecide& decide) {
    ForfaitActe forfait = forfaitJournalierActe(contexte.tables, section, decide.date);
    decide.forfait = forfait.centimes;
    // Combined with the earlier value because pass 2 may already have raised the warning for the
    // family's daily fee.
    decide.avertissementForfait = decide.avertissementForfait || forfait.horsTable;
    decide.forfaitEnFrancs = forfait.enFrancs;
}

// Steps up to the year tests: nullopt when the act goes on.
std::optional<RefusActe> controlesLigne(const ContexteDecision& contexte,
                                        const DossierDecision& dossier, const Zones& z,
                                        ActeDecide& decide, const AppelControleNir& controleNir) {
    const PrisesEnCharge& prises = dossier.prises;
    int l = decide.ligne;
    // Filled before the tests, which read tiersPayant and caisse from the result; an act refused
    // further down therefore still carries these values.
    valeursLigne(prises, decide);
    if (decide.tiersPayant == 0 || decide.caisse == 0) return RefusActe::TiersOuCaisseNuls;

    std::int32_t dateLimite = std::max(dateCouverture(prises, l, kColonneDateLimite), 0);
    // The check runs ahead of the rights and selection tests, so it is also called for acts they
    // go on to refuse. It works on the result's own nir and cle, so a replacement reaches the
    // invoice.
    if (controleNir) controleNir(decide.nir, decide.cle);

    // The limit day itself is still covered: a limit of 20240315 accepts an act of 20240315 and
    // refuses one of 20240316. A limit of 0 means none.
    if (majuscules(sansBlancs(prises(l, kColonneDroits))) == "N" ||
        (dateLimite > 0 && dateLimite < z.jour)) {
        decide.messages.MessageCouverture = messageDroits(dossier.NumeroDossier, dateLimite);
        return RefusActe::DroitsNonOuverts;
    }
    const ParametresPrefacturation& p = contexte.parametres;
    if (p.CoupleChoisi && !memeCouple(*p.CoupleChoisi, decide.tiersPayant, decide.caisse))
        return RefusActe::HorsCoupleChoisi;
    if (p.CoupleExclu && memeCouple(*p.CoupleExclu, decide.tiersPayant, decide.caisse))
        return RefusActe::CoupleExclu;
    int sectionExclue = valeurCellule(prises, l, kColonneSectionExclue);
    // The lower bound keeps an empty cell, read as 0, from excluding acts of section 0.
    if (sectionExclue >= 1 && sectionExclue == z.section) return RefusActe::SectionExclue;
    return std::nullopt;
}

// The day price and its period; nullopt when the act is refused (messages written).
std::optional<std::int64_t> prixActe(const ContexteDecision& contexte,
                                     const DossierDecision& dossier, const Zones& z,
                                     MemoireCoupure& memoire, ActeDecide& decide) {
    int section = z.section == 0 ? 1 : z.section;
    std::int64_t prix = 0;
    if (std::optional<PrixPeriode> trouve = prixSectionDate(contexte.tables, section, z.date)) {
        // Tested before the SeulementFJ shortcut, so too high a period refuses the act even when
        // only the daily fee is billed.
        if (trouve->periode > kMaxPeriodes) {
            messagesPrix(dossier, z, section, "Plus de 9 périodes de prix"_w, decide.messages);
            decide.refus = RefusActe::PeriodeTropGrande;
            return std::nullopt;
        }
        prix = trouve->centimes;
        memoire.periode = trouve->periode;
    }
    // When no price was found this is the period of an earlier act in the pass, or 0. It matters
    // only with SeulementFJ "OUI", since otherwise the missing price refuses the act below.
    decide.periode = memoire.periode;
    if (contexte.parametres.SeulementFJ == "OUI") return 0;
    // A period found with a price of 0 is refused like a missing one; a negative price goes on and
    // gets nature "OUI".
    if (prix == 0) {
        messagesPrix(dossier, z, section, "Prix non trouvé"_w, decide.messages);
        decide.refus = RefusActe::PrixNonTrouve;
        return std::nullopt;
    }
    return prix;
}

std::string natureActe(int categorie, std::int64_t prix, std::string_view SeulementFJ) {
    // The sign and "OUIOUI" come first, so a negative price in category 9 gives "OUI", not "PLUS".
    // In pass 2 the category is 3 and only this test can give a nature.
    if (prix < 0 || SeulementFJ == "OUIOUI") return "OUI";
    if (categorie == 8) return "OUI";
    if (categorie == 9) return "PLUS";
    return "";
}

} // namespace

bool nouvelleFacture(const MemoireCoupure& memoire, const CleCoupure& acte) {
    // For decideActe, noteCategorieLigne has already aligned category and line with the act, so a
    // change in either arrives here through coupeEnAttente.
    return !memoire.factureOuverte || memoire.coupeEnAttente ||
           acte.categorie != memoire.categorie || acte.ligne != memoire.ligne ||
           acte.cleTarif != memoire.cleTarif || acte.mois != memoire.mois ||
           memoire.actesFacture >= kMaxActesFacture;
}

int ligneCouverture(const PrisesEnCharge& prises, std::int32_t date) {
    for (int l = prises.NombrePrisesEnCharge(); l >= 1; --l)
        if (dateCouverture(prises, l, kColonneDebut) <= date &&
            date <= dateCouverture(prises, l, kColonneFin))
            return l;
    return 0;
}

ActeDecide decideActe(const ContexteDecision& contexte, const DossierDecision& dossier,
                      std::string_view acte, int passe, MemoireCoupure& memoire,
                      const AppelControleNir& controleNir) {
    Zones z = lireZones(acte, kLongueurActeNormal);
    ActeDecide decide;
    auto refuse = [&decide](RefusActe refus) {
        decide.refus = refus;
        return decide;
    };
    if (valeurNumerique(acte.substr(15, 4)) == 0)
        decide.messages.boite = "Anomalie 1021 " + std::string(acte.substr(0, kLongueurActeNormal));

    // Pass 2 puts every act in category 3 whatever its line says, so the category never cuts an
    // invoice within that pass.
    decide.categorie = passe == 2 ? 3 : z.categorie;
    if (passe == 2 && acte[13] == '2') return refuse(RefusActe::JourEPasse2);
    if (!estValide(z.date)) return refuse(RefusActe::DateImpossible);
    decide.date = z.date;

    decide.ligne = ligneCouverture(dossier.prises, z.jour);
    if (decide.ligne == 0) return refuse(RefusActe::SansCouverture);
    if (std::optional<RefusActe> refus = controlesLigne(contexte, dossier, z, decide, controleNir))
        return refuse(*refus);

    if (z.date.annee < 1990) {
        decide.messages.Grid2.push_back("Dossier " + std::string(dossier.NumeroDossier) +
                                        "  Anomalie acte non facturé antérieur à 1990  "_w +
                                        std::string(z.dateTexte));
        return refuse(RefusActe::Avant1990);
    }
    // Placed after the 1990 test and before the 2021 one: acts refused earlier leave the cut
    // memory untouched, while those refused from here on can leave a cut pending.
    noteCategorieLigne(memoire, decide.categorie, decide.ligne);
    if (z.date.annee < 2021) {
        decide.messages.Grid2.push_back("Acte non marqué antérieur à 2021 !!! date "_w +
                                        std::string(z.dateTexte));
        return refuse(RefusActe::Avant2021);
    }

    std::optional<std::int64_t> prix = prixActe(contexte, dossier, z, memoire, decide);
    if (!prix) return decide;
    decide.prix = *prix;
    // Year 2024 and period 3 give 20243. The limit of nine periods keeps the last digit from
    // spilling into the year.
    decide.cleTarif = z.date.annee * 10 + decide.periode;
    if (passe == 2) {
        // The family pays the daily fee of the act's date.
        std::optional<ForfaitDate> famille = forfaitJournalierDate(z.date);
        // The family's fee replaces the section's price only after prixActe has accepted the act,
        // so an act without a price is refused in pass 2 too, and the tariff key still follows the
        // section's period.
        decide.prix = famille ? famille->centimes : 0;
        decide.avertissementForfait = !famille || famille->apresFin;
    }
    decide.moisActe = z.date.mois;

    decide.nature = natureActe(decide.categorie, decide.prix, contexte.parametres.SeulementFJ);
    factureActe(
        memoire, decide,
        {decide.categorie, decide.ligne, decide.cleTarif, z.date.annee * 100 + z.date.mois});
    forfaitActe(contexte, z.section, decide);
    return decide;
}

ActeDecide decideActeAppareil(const ContexteDecision& contexte, const DossierDecision& dossier,
                              std::string_view acte, MemoireCoupure& memoire) {
    Zones z = lireZones(acte, kLongueurActeAppareil);
    ActeDecide decide;
    decide.categorie = 2;
    if (!estValide(z.date)) {
        decide.refus = RefusActe::DateImpossible;
        return decide;
    }
    decide.date = z.date;
    decide.ligne = ligneCouverture(dossier.prises, z.jour);
    if (decide.ligne == 0) {
        decide.refus = RefusActe::SansCouverture;
        return decide;
    }
    valeursLigne(dossier.prises, decide);
    decide.IndicateurEuro = "OUI";
    decide.moisActe = z.date.mois;
    decide.prix = montantAppareil(acte.substr(11, 8), z.date.annee);
    decide.nouvelleFacture = true;
    // Only the open flag and the count are set, since each device act starts its own invoice and
    // no cut key is compared.
    memoire.factureOuverte = true;
    memoire.actesFacture = 1;
    forfaitActe(contexte, z.section, decide);
    return decide;
}

std::int64_t montantAppareil(std::string_view montant, int annee) {
    std::int64_t cents = centimesMontant(montant);
    if (annee >= 2002) return cents;
    // cents / 6.55957, exactly: 655957 hundred-thousandths of a franc make a euro.
    constexpr std::int64_t kDiviseur = 655957;
    std::int64_t magnitude = cents < 0 ? -cents : cents;
    // Adding the divisor before dividing by twice its value rounds half up, and working on the
    // magnitude makes that half away from zero. For 100.00 francs, 2000655957 / 1311914 gives
    // 1524, so 15.24 euros.
    std::int64_t euros = (2 * magnitude * 100000 + kDiviseur) / (2 * kDiviseur);
    return cents < 0 ? -euros : euros;
}

} // namespace pyl
