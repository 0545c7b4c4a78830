/*
 * Builds the fixed-length records of one invoice in three steps. OuvertureFacture fills the type 2
 * values and the internal header and returns a FactureEnCours; enregistreActe is then called for
 * each act and adds its type 3 values and amounts to it; ClotureFacture merges neighbouring acts
 * into lines, checks the totals and composes the final text. Data errors travel back as an
 * ArretFacturation in the returned variant, while misuse by the caller throws. The line counter in
 * CompteursFacturation links invoices, so one must be closed before the next is opened.
 */
#include "billing/rules/invoice_records.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <cmath>
#include <stdexcept>

namespace pyl {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr std::string_view kFinessExoneration = "990264705";

std::string rogne(std::string_view texte) {
    return std::string(sansBlancs(texte));
}

std::string chiffresSeuls(std::string_view texte) {
    std::string r;
    for (char c : texte)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

// The cast drops any fraction, so "65.5" is read as 65.
std::int64_t entier(std::string_view texte) {
    return std::int64_t(valeurNumerique(texte));
}

// At these sites drapeauActe gives a blank flag in most cases, and field 24 of a CMU act is set to
// "N".
bool siteSansDrapeau(std::string_view site) {
    return site == "YSKARN" || site == "QUIRVEL";
}

// A value of an identity-sheet table by section; empty past what the table holds.
template <class Tableau> std::string_view parSection(const Tableau& tableau, int section) {
    if (section < 0 || std::size_t(section) >= tableau.size()) return {};
    return tableau[std::size_t(section)];
}

// Keeps digits only, so a number typed with spaces such as "12 345 678 9" still comes out as nine
// characters, the length its callers test for.
std::string finessSection(const TablesCentre& tables, int section) {
    return chiffresSeuls(parSection(tables.EnteteSections[2], section));
}

// A code of n digits, refused when the value does not fit (it would be cut).
std::optional<std::string> chiffres(std::int64_t valeur, std::size_t n) {
    // Length is measured on the plain decimal text: with n = 3, 999 passes and 1000 is refused.
    // Negative values are refused too, as the sign has no place in a code.
    std::string texte = std::to_string(valeur);
    if (valeur < 0 || texte.size() > n) return std::nullopt;
    return derniersChiffres(valeur, n);
}

// The type number only labels the message. The scope is Programme, and the detail, when there is
// one, goes on a second line.
ArretFacturation arretLongueur(int type, std::string_view detail = {}) {
    std::string message = "Erreur de longueur type " + std::to_string(type) + " ";
    if (!detail.empty()) message.append(kCrLf).append(detail);
    return {PorteeArret::Programme, {}, message};
}

ArretFacturation arretChampTropLong(int type, const ChampTropLong& champ) {
    return arretLongueur(type,
                         "Zone " + rogne(champ.nom) + " trop longue : <" + champ.valeur + ">");
}

ArretFacturation arretZone(int type, std::string_view zone, std::string_view valeur) {
    return arretLongueur(type, "Zone " + std::string(zone) + " trop longue : <" +
                                   std::string(valeur) + ">");
}

// Composes a record of one of the invoice's slots, or the stop its length error calls for.
std::variant<std::string, ArretFacturation> composeType(const ChampsB2& champs, int slot, int type,
                                                        ValeursChampsB2& valeurs) {
    // slot selects the field layout in champs, while type serves the error message. The values are
    // padded in place, and later steps rely on that: prolonge compares them and ajouteLigne reads
    // them back.
    auto compose = composeSansCoupure(champs, slot, valeurs);
    if (auto* trop = std::get_if<ChampTropLong>(&compose)) return arretChampTropLong(type, *trop);
    auto& enregistrement = std::get<std::string>(compose);
    if (enregistrement.size() != kLongueurEnregistrementB2) return arretLongueur(type);
    // The text lives inside the local variant and is reached by reference, so a plain return would
    // copy it.
    return std::move(enregistrement);
}

// Writes a value from the left of zone [debut, debut + longueur) of the header (1-based); false
// when it does not fit.
bool zone(std::string& entete, std::size_t debut, std::size_t longueur, std::string_view valeur) {
    // Nothing is written when the value is too long. A shorter value covers just its own length
    // and leaves the rest of the zone as it was, blank in a new header: "42" in zone 41 of length
    // 5 fills positions 41 and 42.
    if (valeur.size() > longueur) return false;
    entete.replace(debut - 1, valeur.size(), valeur);
    return true;
}

// --- OuvertureFacture ---

struct SectionDossier {
    int section = 1;
    std::vector<std::string> List1, Grid2;
};

// Finds the section from column 16 of the dossier's sheet. A 0 is accepted as section 1 when the
// centre has a single section. Any other value that is not a whole number from 1 to the section
// count, such as 4 with three sections, adds an error line to both lists, yet the invoice goes on
// with section 1.
SectionDossier sectionDossier(const ContexteFacturation& contexte, const DemandeOuverture& d) {
    SectionDossier s;
    const double valeur = valeurNumerique(d.fiche[16]);
    const int nombre = contexte.tables.NombreSections;
    if (valeur == 0 && nombre == 1) return s;
    if (valeur >= 1 && valeur <= nombre && valeur == std::floor(valeur)) {
        s.section = int(valeur);
        return s;
    }
    const std::string dossier = nombreTexte(valeurNumerique(d.NumeroDossier));
    s.List1.push_back("Dossier " + dossier + " " + rogne(d.fiche[1]) + "\t" +
                      "Erreur Code Annexe-Section " + nombreTexte(valeur));
    s.Grid2.push_back("Dossier " + dossier + " Erreur Code Annexe-Section " + nombreTexte(valeur));
    return s;
}

ArretFacturation arretFinessDossier() {
    return {PorteeArret::Programme, "FACTURATION ",
            "Erreur N° finess dans fiche signalétique"_w + kCrLf +
                "Cliquez sur OK pour quitter la pré-facturation."_w + kCrLf +
                "Allez dans la Fiche Signalétique et corrigez le N° finess."_w};
}

std::string deuxChiffresRegime(std::string_view codeRegime) {
    // A blank code is answered here as "00", without going through the numeric reading.
    if (rogne(codeRegime).empty()) return "00";
    return deuxChiffres(entier(codeRegime));
}

std::string dateAammjjFiche(std::string_view jjmmaaaa) {
    return aammjj(lireJjmmaaaa(jjmmaaaa));
}

// "DATE PEC ": the agreement date when it is a real date of 1983 to 2110.
std::string datePriseEnCharge(std::string_view colonne20) {
    const std::string texte = rogne(colonne20);
    if (!estJjmmaaaaValide(texte)) return {};
    const Date date = lireJjmmaaaa(texte);
    // Both end dates are accepted. An empty result leaves field 13 without a date, and
    // ClotureFacture then puts the first act's date there if the field reads as zero.
    if (date < Date{1983, 1, 1} || date > Date{2110, 12, 31}) return {};
    return aammjj(date);
}

std::string justificatif(std::string_view finess, std::int64_t taux, std::string_view colonne19) {
    // The tests run from weakest to strongest, each overwriting the one before: default,
    // establishment number, rate under 100, then a whole code from 1 to 8 in column 19. A rate of
    // 80 with code 3 therefore gives "3", and with no code "0".
    std::string justif = "2";
    if (finess == kFinessExoneration) justif = "4";
    if (taux < 100) justif = "0";
    const double code = valeurNumerique(colonne19);
    if (code >= 1 && code <= 8 && code == std::floor(code)) justif = std::to_string(int(code));
    return justif;
}

std::string rangNaissance(std::string_view colonne13) {
    const std::string_view texte = sansBlancsGauche(colonne13);
    // One character is kept, so " 2" gives "2"; a character that reads as 0 becomes "1".
    const std::string premier(premiers(texte, 1));
    return valeurNumerique(premier) == 0 ? "1" : premier;
}

struct ValeursOuverture {
    std::string tiers, caisse, taux; // two and three digits
    std::int64_t tauxValeur = 100;
};

// Fills the type 2 fields by number, after clearing what the object held. Fields 24 and 25 are
// left unset because they need the dates of the first and last acts, which are known only at
// closing.
void valeursType2(ValeursChampsB2& v, const DemandeOuverture& d, const ValeursOuverture& o,
                  std::string_view finess, std::string_view centre) {
    const PrisesEnCharge& p = d.prises;
    const std::string regime = p(d.ligne, 12);
    v.effacer();
    v[1] = "2";
    v[2] = std::string(finess);
    v[3] = " " + d.nir;
    v[4] = d.cle;
    v[5] = "000";
    v[6] = "000000000";
    v[7] = d.motNature == "OUI" ? "5" : d.motNature == "PLUS" ? "4" : "1";
    v[8] = d.NumeroDossier;
    v[9] = deuxChiffresRegime(d.destination.codeRegime);
    v[10] = o.caisse;
    v[11] = std::string(centre);
    v[12] = "3";
    v[13] = datePriseEnCharge(p(d.ligne, 20));
    v[14] = "000000";
    v[15] = o.caisse;
    v[16] = "000";
    v[17] = "10";
    v[18] = justificatif(finess, o.tauxValeur, p(d.ligne, 19));
    // The zeros mark a missing entry date; ClotureFacture replaces them with the date of the first
    // act.
    v[19] = rogne(d.fiche[3]).empty() ? "000000" : dateAammjjFiche(d.fiche[3]);
    v[22] = dateAammjjFiche(d.fiche[5]);
    v[23] = rangNaissance(d.fiche[13]);
    v[26] = deuxChiffres(d.ligne);
    // OuvertureFacture quotes this field in its contract message, so the message follows whatever
    // is set here.
    v[27] = regime == "CMU" ? "89" : regime == "AME" ? "04" : "";
    v[28] = regime == "CMU" || regime == "AME" ? std::string(9, ' ') + "M" : "";
}

std::string lettreSection(int section) {
    // Section 1 gives "A" and 26 gives "Z"; outside that range the position stays blank.
    return section >= 1 && section <= 26 ? std::string(1, char('A' + section - 1)) : " ";
}

// The header's zones 1-8: destination régime, destination fund and the third code.
std::string zonesDestination(const ContexteFacturation& contexte, const DemandeOuverture& d,
                             const ValeursOuverture& o, std::string_view centre) {
    const bool avecLigne = d.destination.ligne != 0;
    // Both forms are 2 + 3 + 3 characters: tiers "01" and caisse "042" without a row give
    // "01042000". The replacements below count on that length.
    std::string debut = avecLigne
                            ? deuxChiffres(entier(premiers(d.destination.regimes, 2))) +
                                  aGauche(premiers(d.destination.caisseDestinataire, 3), 3) + "   "
                            : o.tiers + o.caisse + "000";
    // Applied in this order, so a later rule wins: the site rule swaps the last three characters
    // for the start of the centre code, and the next two replace the whole text. The extension is
    // compared without blanks and in upper case.
    if (contexte.tables.CodeSite == "QUARNEX") debut.replace(5, 3, aGauche(premiers(centre, 3), 3));
    if (contexte.tables.CodeSite == "WURMISK") debut = "01361000";
    if (majuscules(rogne(contexte.ExtensionCible)) == "CAM") debut = "02891000";
    return debut;
}

// Lays the header out on a blank line by 1-based positions. Positions 70 to 74, 116 to 124 are
// left blank for ClotureFacture, which knows the last line number, the reimbursed total and writes
// the pass. Values whose length is not fixed beforehand, such as the dossier and line numbers,
// have their fit checked and give a stop.
std::variant<std::string, ArretFacturation>
composeEnteteInterne(const ContexteFacturation& contexte, const DemandeOuverture& d,
                     const ValeursOuverture& o, std::string_view centre,
                     std::int64_t premiereLigneC) {
    std::string e(kLongueurEnteteInterne, ' ');
    zone(e, 1, 8, zonesDestination(contexte, d, o, centre));
    // "00" keeps the zone the same for every section when lots are not split by section.
    zone(e, 9, 2, contexte.RuptureLotSection ? deuxChiffres(d.section) : "00");
    // A single digit is available, so a category of 10 or more stops the run.
    auto categorie = chiffres(d.categorie, 1);
    auto cleTarif = chiffres(d.cleTarif, 5);
    if (!categorie) return arretZone(2, "categorie", std::to_string(d.categorie));
    if (!cleTarif) return arretZone(2, "cle tarif", std::to_string(d.cleTarif));
    zone(e, 11, 1, *categorie);
    zone(e, 12, 5, *cleTarif);
    zone(e, 17, 3, o.taux);
    zone(e, 20, 3, o.caisse);
    zone(e, 23, 1, premiers(d.IndicateurEuro, 1));
    // The first character of nir is skipped and the next twelve are written: "1234567890123" gives
    // "234567890123".
    zone(e, 29, 12, d.nir.size() > 1 ? std::string_view(d.nir).substr(1, 12) : "");
    if (!zone(e, 41, 5, d.NumeroDossier)) return arretZone(2, "dossier", d.NumeroDossier);
    zone(e, 46, 2, deuxChiffres(d.ligne));
    zone(e, 48, 2, deuxChiffres(d.mois));
    // Five positions hold line numbers up to 99999; the next one is a stop.
    if (!zone(e, 65, 5, std::to_string(premiereLigneC)))
        return arretZone(2, "ligne", std::to_string(premiereLigneC));
    zone(e, 75, 12, premiers(d.fiche[1], 12));
    zone(e, 87, 12, premiers(d.fiche[2], 12));
    zone(e, 99, 1, "1");
    zone(e, 128, 1, lettreSection(d.section));
    return e;
}

// --- Act record ---

std::variant<std::string, ArretFacturation> finessActe(const ContexteFacturation& contexte,
                                                       int section, const Date& date) {
    // Section 0 counts as section 1. The site's replacement number applies to acts up to and
    // including 31 May 1999, and is chosen by the act's date, so two acts of one invoice can
    // differ.
    std::string finess = finessSection(contexte.tables, section == 0 ? 1 : section);
    if (contexte.tables.CodeSite == "MERKOLDIN" && date <= Date{1999, 5, 31}) finess = "990527318";
    // The stop has the scope Run, whereas the same length test at opening returns Programme.
    if (finess.size() != 9)
        return ArretFacturation{
            PorteeArret::Run, {}, "Erreur numéro finess dans fiche signalétique "_w.str()};
    return finess;
}

// --- ClotureFacture ---

// A line points at its first act; the values it writes are that act's but for FIN and the sums.
struct LigneFusionnee {
    const ActeEnregistre* premier = nullptr;
    // Both pointers look into the invoice's own acts, so that vector must not grow or shrink while
    // the lines are in use.
    const std::string* fin = nullptr; // FIN of its last act
    std::int64_t quantite = 1, montant = 0, rembourse = 0, depense = 0, mutuelle = 0;
};

// R28: one line covers consecutive days of one slot, at one unit price and flag; and never two
// months, so that a line's DEBUT..FIN stays in the month its invoice bills.
bool prolonge(const ActeEnregistre& precedent, const ActeEnregistre& acte) {
    // Fields 2, 17 and 15 are the slot, the unit price and the flag, and 9 is the start date as
    // YYMMDD. 240130 and 240131 join; 240131 and 240201 follow each other but differ in their
    // first four characters, so they stay apart.
    const auto& a = precedent.valeurs;
    const auto& b = acte.valeurs;
    return a[2] == b[2] && a[17] == b[17] && a[15] == b[15] &&
           premiers(a[9], 4) == premiers(b[9], 4) && jourSuivant(a[9], b[9]);
}

std::vector<LigneFusionnee> fusionne(const std::vector<ActeEnregistre>& actes) {
    std::vector<LigneFusionnee> lignes;
    lignes.reserve(actes.size());
    for (std::size_t i = 0; i < actes.size(); ++i) {
        const ActeEnregistre& acte = actes[i];
        // The comparison is with the act just before, not with the line's first act, so days 3, 4
        // and 5 chain into one line. Acts that would join are kept apart when another slot's act
        // stands between them.
        if (i > 0 && prolonge(actes[i - 1], acte)) {
            LigneFusionnee& l = lignes.back();
            // Extends the line's end and adds the amounts already rounded act by act. Three acts
            // of 5000 give a quantity of 3 and an amount of 15000; recomputing the reimbursement
            // from the sum could differ.
            l.fin = &acte.valeurs[10];
            ++l.quantite;
            l.montant += acte.montant;
            l.rembourse += acte.rembourse;
            l.depense += acte.depense;
            l.mutuelle += acte.mutuelle;
            continue;
        }
        lignes.push_back({&acte, &acte.valeurs[10], 1, acte.montant, acte.rembourse, acte.depense,
                          acte.mutuelle});
    }
    return lignes;
}

struct TotauxLignes {
    std::int64_t montant = 0, rembourse = 0, mutuelle = 0, depense = 0;
};

// The totals as the lines were written: the padded values the record was composed from are
// its fields, byte for byte.
void ajouteLigne(TotauxLignes& t, const ValeursChampsB2& v) {
    t.montant += montantSigne(v[18]);
    t.rembourse += montantSigne(v[20]);
    t.mutuelle += montantSigne(v[26]);
    t.depense += montantSigne(v[21]);
}

std::optional<ArretFacturation> totauxDiscordants(const FactureEnCours& f, const TotauxLignes& t) {
    // Compares the amounts read back from the written lines with those summed as acts were
    // recorded. Expense and mutuelle totals are not part of the check.
    if (t.montant == f.totalMontants && t.rembourse == f.totalRembourse) return std::nullopt;
    return ArretFacturation{PorteeArret::Programme,
                            {},
                            "Erreur de total type 5 dossier " + f.NumeroDossier + kCrLf +
                                "Lignes :" + nombreTexte(t.montant) + nombreTexte(t.rembourse) +
                                "  Actes :" + nombreTexte(f.totalMontants) +
                                nombreTexte(f.totalRembourse)};
}

} // namespace

std::variant<std::string, ChampTropLong> composeSansCoupure(const ChampsB2& champs, int slot,
                                                            ValeursChampsB2& valeurs) {
    const auto s = std::size_t(slot);
    // Fields are numbered from 1, and the check stops at the first one that is too long. It runs
    // before composing so that a long value is reported with its name instead of being cut. The at
    // call throws when the slot does not exist.
    for (int f = 1; f <= champs.NombreChampsB2.at(s); ++f) {
        const auto longueur = std::size_t(champs.LongueursChampsB2[s][std::size_t(f)]);
        if (valeurs[f].size() > longueur)
            return ChampTropLong{f, champs.NomsChampsB2[s][std::size_t(f)], valeurs[f]};
    }
    return ComposeEnregistrementB2(champs, slot, valeurs);
}

bool jourSuivant(std::string_view precedent, std::string_view suivant) {
    const Date a = lireAammjj(precedent, kSiecleDates);
    const Date b = lireAammjj(suivant, kSiecleDates);
    // The day is added to a real date, so month and year ends work: 231231 is followed by 240101.
    // An invalid date on either side gives false.
    return estValide(a) && estValide(b) && ajouteJours(a, 1) == b;
}

TiersCaisse tiersCaisseFacture(const ContexteFacturation& contexte, const PrisesEnCharge& prises,
                               int ligne, int passe, std::int32_t numeroDossier) {
    // The second pass bills under the centre's TiersPayantAssure and takes the last three digits
    // of the dossier number as caisse, so dossier 12345 gives 345, which fits the three-digit
    // code. The first pass reads columns 17 and 13 of the coverage line.
    if (passe == 2) return {std::int64_t(contexte.TiersPayantAssure), numeroDossier % 1000};
    return {entier(prises(ligne, 17)), entier(prises(ligne, 13))};
}

bool caisseConnue(const TablesCentre& tables, std::int64_t regime, std::int64_t caisse) {
    // Rows start at 1, and the loop is bounded by the table's real size as well as by the
    // announced count. Codes are compared as numbers, so "01" equals 1.
    for (int k = 1; k <= tables.NombreCaisses && std::size_t(k) < tables.TableCaisses.size(); ++k) {
        const auto& champ = tables.TableCaisses[std::size_t(k)].champ;
        if (valeurNumerique(champ[2]) == double(regime) &&
            valeurNumerique(champ[3]) == double(caisse))
            return true;
    }
    return false;
}

std::string messageCaisseAjoutee(std::int32_t numeroDossier, std::string_view nom,
                                 const TiersCaisse& tc) {
    return "Dossier " + nombreTexte(numeroDossier) + " " + rogne(nom) + "\t" + "Tiers payant " +
           nombreTexte(tc.tiersPayant) + " Caisse " + nombreTexte(tc.caisse) +
           " ajouté dans fichier auxiliaires des caisses renseigner nom et adresse"_w;
}

std::string codeCentre(std::string_view colonne11, std::string_view codeRegimeDeuxChiffres,
                       std::string_view caisseDestinataire) {
    std::string centre = std::string(sansBlancsGauche(nombreTexte(valeurNumerique(colonne11))));
    // Zeros are added on the right and the text is cut at four: "13" becomes "1300" and "13004"
    // becomes "1300".
    centre = std::string(premiers(centre + "0000", 4));
    // Under régime 01 some destination funds impose their own centre code: a fund such as "021"
    // gives "0026" whatever column 11 holds.
    if (codeRegimeDeuxChiffres == "01") {
        if (caisseDestinataire.starts_with("02")) centre = "0026";
        if (caisseDestinataire.starts_with("62")) centre = "0621";
        if (caisseDestinataire == "911") centre = "0130";
    }
    return centre;
}

// Checks run in a fixed order: codes, establishment number, type 2 record, destination fund,
// header. The first failure is the one returned, and the lists gathered so far are then lost with
// the invoice. On success the result holds the invoice and the messages for the caller to show.
std::variant<FactureOuverte, ArretFacturation> OuvertureFacture(const ContexteFacturation& contexte,
                                                                const DemandeOuverture& d,
                                                                CompteursFacturation& compteurs) {
    // Counted before any check, so an opening that ends in a stop is included.
    ++compteurs.FacturesCommencees;
    const PrisesEnCharge& p = d.prises;

    // The invoice's two- and three-digit codes; a value that would lose digits is refused.
    ValeursOuverture o;
    const std::int64_t taux = entier(p(d.ligne, 18));
    // A rate that is empty or 0 means full cover and becomes 100.
    o.tauxValeur = taux == 0 ? 100 : taux;
    auto tiers = chiffres(d.tiersCaisse.tiersPayant, 2);
    auto caisse = chiffres(d.tiersCaisse.caisse, 3);
    auto tauxTexte = chiffres(o.tauxValeur, 3);
    if (!tiers) return arretZone(2, "tiers payant", std::to_string(d.tiersCaisse.tiersPayant));
    if (!caisse) return arretZone(2, "caisse", std::to_string(d.tiersCaisse.caisse));
    if (!tauxTexte) return arretZone(2, "taux", std::to_string(o.tauxValeur));
    o.tiers = *tiers;
    o.caisse = *caisse;
    o.taux = *tauxTexte;

    const bool avecLigne = d.destination.ligne != 0;
    const std::string caisseDestinataire = avecLigne ? d.destination.caisseDestinataire : o.caisse;
    const std::string centre = codeCentre(
        p(d.ligne, 11), deuxChiffresRegime(d.destination.codeRegime), caisseDestinataire);

    FactureOuverte ouverture;
    SectionDossier section = sectionDossier(contexte, d);
    ouverture.List1 = std::move(section.List1);
    ouverture.Grid2 = std::move(section.Grid2);

    const std::string finess = finessSection(contexte.tables, section.section);
    // An establishment number must have nine digits; it is tested before being copied into the
    // record.
    if (finess.size() != 9) return arretFinessDossier();

    FactureEnCours& f = ouverture.facture;
    f.actes.reserve(std::size_t(kMaxActesFacture)); // each act is built in its place
    valeursType2(f.type2, d, o, finess, centre);
    const std::string regime = p(d.ligne, 12);
    // The message is set for these two régimes only and uses the contract code that valeursType2
    // has just stored.
    if (regime == "CMU" || regime == "AME")
        ouverture.messageContrat =
            regime + " type de contrat " + f.type2[27] + "  DOSSIER --> " + d.NumeroDossier;
    const double exoneration = valeurNumerique(p(d.ligne, 19));
    // This line is information for the user and does not stop or change the invoice.
    if (finess == kFinessExoneration && (exoneration == 3 || exoneration == 5))
        ouverture.List1.push_back("Pour information dossier " +
                                  nombreTexte(valeurNumerique(d.NumeroDossier)) +
                                  " code exo = " + nombreTexte(exoneration));
    // Padded in place: on a stop the invoice is dropped with its values.
    auto type2 = composeType(contexte.champs, kModeleB2Type2, 2, f.type2);
    if (auto* arret = std::get_if<ArretFacturation>(&type2)) return *arret;

    // Concerns a chosen row only, since without one the invoice's own caisse is used.
    if (avecLigne && rogne(d.destination.caisseDestinataire).empty())
        return ArretFacturation{
            PorteeArret::Programme, {}, "Caisse destinataire non renseignée"_w.str()};
    // The header announces the number of the invoice's first line: after 120 lines written it
    // shows 121. This holds only if the previous invoice has been closed, because closing is what
    // moves the counter.
    auto entete = composeEnteteInterne(contexte, d, o, centre, compteurs.LignesCEcrites + 1);
    if (auto* arret = std::get_if<ArretFacturation>(&entete)) return *arret;
    f.EnteteInterne = std::get<std::string>(entete);

    f.NumeroDossier = d.NumeroDossier;
    f.nir = d.nir;
    f.cle = d.cle;
    f.motRegime = regime;
    f.dateNaissance = d.fiche[5];
    // Two pairs of codes are kept because they can differ, for instance in the second pass:
    // enregistreActe keys the first act with the opening pair and the following ones with the
    // coverage line's pair.
    f.tiersOuverture = o.tiers;
    f.caisseOuverture = o.caisse;
    f.tiersLigne = rogne(p(d.ligne, 17));
    f.caisseLigne = rogne(p(d.ligne, 13));
    f.taux = o.taux;
    f.passe = d.passe;
    f.categorie = d.categorie;
    return ouverture;
}

MontantsActe montantsActe(std::string_view motRegime, std::int64_t prix, std::int64_t forfait,
                          bool forfaitAjoute, std::string_view taux, bool facturesGratuites) {
    // With a price of 10000 and a fee of 2000, CMU gives an amount of 10000 and a mutuelle of
    // 2000; AME gives 0 and 12000; another régime with the fee added gives 12000 and 0. The
    // expense is 12000 in the three cases.
    MontantsActe m;
    if (motRegime == "CMU") {
        m.prixUnitaire = m.montant = prix;
        m.mutuelle = forfait;
        m.avecMutuelle = true;
    } else if (motRegime == "AME") {
        m.prixUnitaire = prix;
        m.montant = 0;
        m.mutuelle = forfait > 0 ? prix + forfait : prix;
        m.avecMutuelle = true;
    } else {
        // Kept as the centre's rule stands: a negative price is subtracted from the fee.
        const std::int64_t avecForfait = prix < 0 ? forfait - prix : prix + forfait;
        // Without a positive fee, or when the caller says it is not to be added, the price stands
        // alone and the fee appears nowhere in the amounts.
        m.prixUnitaire = m.montant = forfait > 0 && forfaitAjoute ? avecForfait : prix;
    }
    // A zero amount or free invoices force the rate to "000", which makes the reimbursement 0 as
    // well; AME acts come here with an amount of 0.
    m.taux = m.montant == 0 || facturesGratuites ? "000" : std::string(taux);
    const double t = valeurNumerique(m.taux);
    // Whole rates stay in integer arithmetic, which avoids floating-point error. Both branches cut
    // toward zero: 1255 at 65 gives 81575 / 100 = 815.
    m.rembourse = t == std::floor(t) ? m.montant * std::int64_t(t) / 100
                                     : std::int64_t(std::trunc(double(m.montant) * t / 100.0));
    m.depense = m.montant + m.mutuelle;
    return m;
}

char drapeauActe(const ConditionsDrapeau& c) {
    // The first test covers acts with a fee in the first pass and settles the flag there; the mode
    // and discipline are looked at only for the others.
    const bool sansDrapeau = siteSansDrapeau(c.CodeSite);
    if (c.forfait > 0 && c.categorie != 6 && !c.appareils && c.passe == 1) {
        char drapeau = 'R';
        if (c.motRegime == "CMU") {
            Date vingtAns = lireJjmmaaaa(c.dateNaissance);
            // The comparison is strict: someone born on 15/06/2000 keeps "R" for an act of
            // 15/06/2020 and gets "A" from the next day.
            vingtAns.annee += 20;
            if (nombreAaaammjj(vingtAns) < nombreAaaammjj(c.dateActe)) drapeau = 'A';
        }
        // Other régimes keep their "R" at these sites when a fee applies.
        if (sansDrapeau && (c.motRegime == "CMU" || c.motRegime == "AME")) drapeau = ' ';
        return drapeau;
    }
    if (sansDrapeau) return ' ';
    const double mode = valeurNumerique(c.modeTraitement);
    const double discipline = valeurNumerique(c.discipline);
    auto entre = [&](double a, double b) { return discipline >= a && discipline <= b; };
    // The ranges include both ends. The discipline matters for mode 11 alone, where one from this
    // list leaves the flag blank; modes 3, 15, 17 and 20 give "A" with any discipline.
    const bool disciplineSoignee = entre(279, 301) || discipline == 559 || entre(590, 592) ||
                                   discipline == 630 || entre(666, 687);
    if (mode == 3 || mode == 15 || mode == 17 || mode == 20 || (mode == 11 && !disciplineSoignee))
        return 'A';
    return ' ';
}

std::optional<std::string> CleActeFacture(std::string_view NumeroDossier, std::string_view acte,
                                          std::string_view tiersPayant, std::string_view caisse) {
    const std::string_view tiers = sansBlancs(tiersPayant);
    const std::string_view fonds = sansBlancs(caisse);
    // The codes are measured after blanks are removed, and a long one is refused instead of cut,
    // as a cut key could match another act. A valid key has 5 + 23 + 3 + 3 = 34 characters.
    if (NumeroDossier.size() != 5 || acte.size() != 23 || tiers.size() > 3 || fonds.size() > 3)
        return std::nullopt;
    return std::string(NumeroDossier) + std::string(acte) + aGauche(tiers, 3) + aGauche(fonds, 3);
}

std::string LigneComplementaire(std::string_view debut) {
    std::string ligne(kLongueurEnregistrementB2, ' ');
    // The text is 1 + 2 + 9 + 1 + 2 + 6 + 6 + 1 = 28 characters, exactly the zone from position 39
    // to 66. The same date is written as start and end.
    zone(ligne, 39, 28,
         "S" + std::string("01") + "000000000" + "S" + "31" + aGauche(debut, 6) +
             aGauche(debut, 6) + "4");
    return ligne;
}

// Adds one act to the invoice or leaves its acts and totals as they were. A full invoice or an act
// text of the wrong length throws, as these are calling errors; bad data returns a stop.
std::variant<ActeEcrit, ArretFacturation> enregistreActe(const ContexteFacturation& contexte,
                                                         FactureEnCours& f, const ActeFacture& a) {
    if (f.actes.size() >= std::size_t(kMaxActesFacture))
        throw std::length_error("facture de plus de 31 actes");
    const bool appareils = contexte.FacturationAppareils;
    const TablesCentre& tables = contexte.tables;
    const std::string_view acte = a.acte;
    // This check makes the fixed cuts below valid: section in characters 1 and 2, date in 4 to 11,
    // slot in 16 to 19 and, in the 27-character form, act code in 20 to 24 and rate in 25 to 27.
    if (acte.size() != (appareils ? 27u : 23u))
        throw std::invalid_argument("ligne d'acte de longueur " + std::to_string(acte.size()));
    const int sectionActe = int(entier(premiers(acte, 2)));
    const int section = sectionActe == 0 ? 1 : sectionActe;
    const std::string_view dateActe = acte.substr(3, 8);
    const Date date = lireAaaammjj(dateActe);

    auto finess = finessActe(contexte, section, date);
    if (auto* arret = std::get_if<ArretFacturation>(&finess)) return *arret;

    ActeEcrit ecrit;
    const std::string_view slot = sansBlancs(acte.substr(15, 4));
    // The anomaly is reported through the result, but the act is still recorded.
    if (!appareils && valeurNumerique(slot) == 0) ecrit.messages.push_back("Anomalie 1022");

    // Drops the century: "20240131" becomes "240131", the form of the record's date fields.
    const std::string_view aammjjActe = dateActe.substr(2);

    const std::string_view mode = sansBlancs(parSection(tables.ModeTraitementSection, section));
    const std::string_view discipline = sansBlancs(parSection(tables.DisciplineSection, section));
    // Same conditions as the first branch of drapeauActe, apart from the positive fee, so the fee
    // is added to the price in the cases where that branch decides the flag. Change the two
    // together.
    const bool forfaitAjoute = f.categorie != 6 && !appareils && f.passe == 1;
    const char drapeau = drapeauActe({.forfait = a.forfait,
                                      .categorie = f.categorie,
                                      .appareils = appareils,
                                      .passe = f.passe,
                                      .motRegime = f.motRegime,
                                      .dateNaissance = f.dateNaissance,
                                      .dateActe = date,
                                      .CodeSite = tables.CodeSite,
                                      .modeTraitement = mode,
                                      .discipline = discipline});
    // In the longer form the rate comes from the act itself, otherwise from the invoice's coverage
    // line.
    const std::string_view taux = appareils ? sansBlancs(acte.substr(24, 3)) : f.taux;
    const MontantsActe m = montantsActe(f.motRegime, a.prix, a.forfait, forfaitAjoute, taux,
                                        contexte.FacturesGratuites);

    // The opening act keys the invoice's codes; the others their coverage line's own. The key's
    // stop comes after the record's.
    const bool premier = f.actes.empty();
    // The choice is made before the act is added below, after which the list is no longer empty.
    const std::string& tiersCle = premier ? f.tiersOuverture : f.tiersLigne;
    const std::string& caisseCle = premier ? f.caisseOuverture : f.caisseLigne;
    if (!appareils) ecrit.cle = CleActeFacture(f.NumeroDossier, acte, tiersCle, caisseCle);

    // Built in its place in the invoice, taken back out on a stop.
    ActeEnregistre& e = f.actes.emplace_back();
    ValeursChampsB2& v = e.valeurs;
    v[1] = "3";
    v[2] = appareils ? std::string_view() : slot; // R40: trimmed, zero-filled by its field
    v[3].append(" ").append(f.nir);
    v[4] = f.cle;
    v[5] = "000";
    v[6] = "000000000";
    v[7] = mode;
    v[8] = discipline;
    // Start and end are the same day here, with a quantity of 1; ClotureFacture changes both when
    // it merges acts.
    v[9] = aammjjActe;
    v[10] = aammjjActe;
    v[11] =
        sansBlancs(appareils ? acte.substr(19, 5) : parSection(tables.CodeActeSection, section));
    v[12] = "1";
    v[13] = " ";
    v[14] = "100";
    v[15].assign(1, drapeau);
    v[16] = "00000";
    v.nombre(17, m.prixUnitaire);
    v.nombre(18, m.montant);
    v[19] = m.taux;
    v.nombre(20, m.rembourse);
    v.nombre(21, m.depense);
    if (f.motRegime == "CMU")
        v[24] = siteSansDrapeau(tables.CodeSite) ? "N" : "";
    else if (f.motRegime == "AME")
        v[24] = "N";
    else
        v[24] = contexte.FacturesGratuites ? "G" : "";
    // Left unset for régimes without a mutuelle part, where the amount is 0; the closing writes
    // the sum in any case.
    if (m.avecMutuelle) v.nombre(26, m.mutuelle);
    // The composed text is not kept. The call checks the lengths and pads the values in v, from
    // which ClotureFacture composes the final lines.
    auto enregistrement = composeType(contexte.champs, kModeleB2Type3, 3, v);
    if (auto* arret = std::get_if<ArretFacturation>(&enregistrement)) {
        // The act goes back out, and since the dates and totals have not been touched yet, nothing
        // else has to be undone.
        f.actes.pop_back();
        return *arret;
    }
    if (!appareils && !ecrit.cle) {
        f.actes.pop_back();
        return ArretFacturation{PorteeArret::Programme,
                                {},
                                "Erreur de longueur clé acte facturé "_w + kCrLf + f.NumeroDossier +
                                    " " + tiersCle + " " + caisseCle};
    }

    if (premier) f.premiereDate = aammjjActe;
    // Overwritten at each act, so the invoice's end date is that of the act recorded last; acts
    // are expected in date order.
    f.derniereDate = aammjjActe;

    e.prixUnitaire = m.prixUnitaire;
    e.montant = m.montant;
    e.rembourse = m.rembourse;
    e.depense = m.depense;
    e.mutuelle = m.mutuelle;
    // These sums are what totauxDiscordants later compares with the lines.
    f.totalMontants += m.montant;
    f.totalRembourse += m.rembourse;
    return ecrit;
}

std::variant<Cloture, ArretFacturation> ClotureFacture(const ContexteFacturation& contexte,
                                                       const FactureEnCours& f,
                                                       CompteursFacturation& compteurs) {
    if (f.actes.empty()) throw std::logic_error("facture sans acte");
    const ChampsB2& champs = contexte.champs;

    // Works on a copy, as the invoice is const and its opening values stay unchanged.
    ValeursChampsB2 type2 = f.type2;
    // Dates that could not be known at opening are completed now: an entry date or agreement date
    // that reads as zero takes the first act's date. Field 24 repeats the entry date, so it must
    // be set after field 19.
    if (montantSigne(type2[19]) == 0) type2[19] = f.premiereDate;
    type2[24] = type2[19];
    type2[25] = f.derniereDate;
    if (montantSigne(type2[13]) == 0) type2[13] = f.premiereDate;
    auto enregistrement2 = composeType(champs, kModeleB2Type2, 2, type2);
    if (auto* arret = std::get_if<ArretFacturation>(&enregistrement2)) return *arret;

    Cloture cloture;
    TotauxLignes totaux;
    // Counted in a local variable so that a stop leaves the run's counter where it was.
    std::int64_t lignesC = compteurs.LignesCEcrites;
    int nombreLignes = 0;
    ValeursChampsB2 v; // each line's values in turn, assigned over the previous line's
    for (const LigneFusionnee& l : fusionne(f.actes)) {
        // Starts from the first act, whose slot, price and flag hold for the whole line by the
        // rule of prolonge, then replaces the end date, the quantity and the sums.
        v = l.premier->valeurs;
        v[10] = *l.fin;
        v.nombre(12, l.quantite);
        v.nombre(18, l.montant);
        v.nombre(20, l.rembourse);
        v.nombre(21, l.depense);
        v.nombre(26, l.mutuelle);
        auto ligne = composeType(champs, kModeleB2Type3, 3, v);
        if (auto* arret = std::get_if<ArretFacturation>(&ligne)) return *arret;
        // Must follow composeType, because the totals are read from the padded fields.
        ajouteLigne(totaux, v);
        cloture.LignesActe.push_back(std::move(std::get<std::string>(ligne)));
        ++lignesC;
        ++nombreLignes;
        if (contexte.FacturationAppareils) {
            cloture.LignesComplementaires.push_back(LigneComplementaire(v[9]));
            // Complementary lines count in the invoice's number of lines but not in the run's line
            // numbering: two act lines with their complements give 4 here and move lignesC by 2.
            ++nombreLignes;
        }
    }
    if (auto arret = totauxDiscordants(f, totaux)) return *arret;

    ValeursChampsB2 type5;
    type5[1] = "5";
    // Fields 2 to 6 identify the invoice and are copied from the padded type 2 values, so both
    // records carry the same text.
    for (int champ = 2; champ <= 6; ++champ) type5[champ] = type2[champ];
    type5[7] = f.passe == 1 ? std::to_string(nombreLignes) : "000";
    type5.nombre(8, totaux.montant);
    type5.nombre(9, totaux.rembourse);
    // The share left after reimbursement: 15000 reimbursed for 12000 leaves 3000.
    type5.nombre(12, totaux.montant - totaux.rembourse);
    type5.nombre(13, totaux.mutuelle);
    type5[14] = "00000000";
    type5[15] = std::string(17, ' ');
    type5.nombre(16, totaux.depense);
    auto enregistrement5 = composeType(champs, kModeleB2Type5, 5, type5);
    if (auto* arret = std::get_if<ArretFacturation>(&enregistrement5)) return *arret;

    std::string entete = f.EnteteInterne;
    // The last line number completes the zone opened at position 65: a first line of 121 and three
    // act lines give 123.
    if (!zone(entete, 70, 5, std::to_string(lignesC)))
        return arretZone(5, "ligne", std::to_string(lignesC));
    if (!zone(entete, 116, 8, std::to_string(f.totalRembourse)))
        return arretZone(5, "total rembourse", std::to_string(f.totalRembourse));
    zone(entete, 124, 1, std::to_string(f.passe));

    // Header, type 2 and type 5 are joined without separators, so a reader must split them by
    // their fixed lengths.
    cloture.EnteteFacture =
        entete + std::get<std::string>(enregistrement2) + std::get<std::string>(enregistrement5);
    // Moved last, once no stop can occur, so that the next opening numbers its lines from an
    // invoice that was really completed.
    compteurs.LignesCEcrites = lignesC;
    return cloture;
}

} // namespace pyl
