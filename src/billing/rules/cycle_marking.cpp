/*
 * Turns the fixed-width invoice and act-line records of a billing cycle into attendance slots
 * marked "F", and can set those days back to "P". elementsMarquage reduces the records to sorted
 * element texts; marquerMois applies those of one month to its slots and returns them with a copy
 * of each slot taken before its change. DerniersLots then feeds repereCycleSuivant, which builds
 * the next cycle's guide record. Undoing works either from the copies or straight from the act
 * lines. The functions take and return text and values, so reading, locking and writing belong to
 * the caller.
 */
#include "billing/rules/cycle_marking.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <algorithm>
#include <stdexcept>

namespace pyl {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Characters debut..debut + longueur - 1 (from 1) of a record; short or empty past its end.
std::string_view zone(std::string_view texte, std::size_t debut, std::size_t longueur) {
    // substr throws when its start lies past the end, so a field beyond a short record is turned
    // into an empty view first. Positions must be 1 or more: 0 would wrap around in debut - 1.
    if (debut > texte.size()) return {};
    return texte.substr(debut - 1, longueur);
}

std::int64_t valeur(std::string_view texte, std::size_t debut, std::size_t longueur) {
    return std::int64_t(valeurNumerique(zone(texte, debut, longueur)));
}

// The division drops an incomplete record at the end: 1000 bytes hold 2 invoices and the last 232
// bytes are ignored. facture() therefore gets a full record as long as i stays within 1 to this
// count.
std::size_t nombreFactures(std::string_view factures) {
    return factures.size() / kLongueurEnteteFacture;
}

std::string_view facture(std::string_view factures, std::size_t i) {
    return factures.substr((i - 1) * kLongueurEnteteFacture, kLongueurEnteteFacture);
}

bool premierePasse(std::string_view facture) {
    return valeur(facture, 124, 1) == 1;
}

// Device invoices carry no tariff key: their act lines name no attendance slot.
bool factureAppareil(std::string_view facture) {
    return valeur(facture, 12, 5) == 0;
}

// Act line j (from 1); empty when FAC<cycle>-C does not hold it.
std::string_view ligneActe(std::string_view lignes, std::int64_t j) {
    // Tested before the cast, which would turn 0 or a negative number into a huge unsigned offset.
    if (j < 1) return {};
    std::size_t debut = std::size_t(j - 1) * kLongueurLigneActe;
    if (debut + kLongueurLigneActe > lignes.size()) return {};
    return lignes.substr(debut, kLongueurLigneActe);
}

// Also true for an empty text, which is why etatFiche tests the length before it asks this.
bool ficheBlanche(std::string_view fiche) {
    return fiche.find_first_not_of(' ') == std::string_view::npos;
}

int dossierFiche(std::string_view fiche) {
    return int(valeurNumerique(sansBlancs(premiers(fiche, 5))));
}

// The slot may be changed for `dossier`: there, not blank, still the dossier's.
IssueFiche etatFiche(std::string_view fiche, int dossier) {
    if (fiche.size() != kLongueurFichePresence) return IssueFiche::FicheAbsente;
    if (ficheBlanche(fiche)) return IssueFiche::FicheVide;
    if (dossierFiche(fiche) != dossier) return IssueFiche::AutreDossier;
    return IssueFiche::Changee;
}

// With dernierJourValide, keeps the index 6 + d of the marking and unmarking loops inside the slot
// whatever the record's two day digits hold. A first day of 00 starts at 1; a first day after the
// last leaves the loop without a turn.
int premierJourValide(int jour) {
    return std::max(jour, 1);
}

int dernierJourValide(int jour) {
    return std::min(jour, kJoursFichePresence);
}

std::string raisonNonMarque(IssueFiche issue) {
    switch (issue) {
    case IssueFiche::FicheVide:
        return "fiche vide";
    case IssueFiche::FicheAbsente:
        return "fiche absente du fichier du mois";
    case IssueFiche::AutreDossier:
        return "fiche d'un autre dossier";
    case IssueFiche::Changee:
        break;
    }
    return {};
}

// A CR LF at the very end adds no empty line: "a\r\nb\r\n" gives two lines, an empty text gives
// none. Without a further CR LF, fin is npos and substr takes the whole rest.
std::vector<std::string> decouperLignes(std::string_view texte) {
    std::vector<std::string> lignes;
    while (!texte.empty()) {
        std::size_t fin = texte.find(kCrLf);
        lignes.emplace_back(texte.substr(0, fin));
        if (fin == std::string_view::npos) break;
        texte.remove_prefix(fin + kCrLf.size());
    }
    return lignes;
}

void ajouterTroisPoints(std::vector<std::string>& lignes) {
    for (int i = 0; i < 10; ++i) lignes.emplace_back("!!!");
}

} // namespace

// ---- Messages.

std::string messageCycleNonAutorise(std::string_view NumeroCycle) {
    return "Cycle-repère "_w + NumeroCycle + " non autorisé"_w;
}

std::string messageCycleDejaMarque(std::string_view NumeroCycle) {
    return "Cycle-repère "_w + NumeroCycle + " déjà marqué"_w;
}

std::string messageRienAMarquer(std::string_view NumeroCycle) {
    return "Cycle de facturation numéro "_w + NumeroCycle + "\r\nRien à marquer "_w;
}

std::string messageAnomalieFiche() {
    return "Anomalie très grave 01 99 00 47 26"_w.str();
}

std::string messageMoisVide(std::string_view mois, std::string_view ExtensionCible) {
    return "Le mois de " + std::string(mois) + "." + std::string(ExtensionCible) + " est vide !";
}

std::string messageMoisTropGrand(std::string_view mois, std::string_view ExtensionCible) {
    return "Le mois de " + std::string(mois) + "." + std::string(ExtensionCible) +
           " a plus de 9999 fiches : marquage impossible";
}

std::string captionMarquageEnCours() {
    return "Marquage en cours.\r\nVeuillez patientez...";
}

std::string captionMarquageFacture(std::size_t i, std::size_t n) {
    return "Marquage facture " + nombreTexte(i) + " sur " + nombreTexte(n);
}

std::string captionMiseAJourGuide() {
    return "Mise à jour fichier guidefac"_w.str();
}

std::string messageMarquageTermine() {
    return "Maquage terminé"_w.str();
}

// ---- Cycle checks.

RefusCycle controleCycleAMarquer(int cycle, std::string_view repere) {
    // The empty record has to be refused here, before estMarque looks for the mark in it.
    if (cycle < kPremierNumeroCycle || repere.empty()) return RefusCycle::NonAutorise;
    if (estMarque(repere)) return RefusCycle::DejaMarque;
    return RefusCycle::Aucun;
}

std::string messageRefusCycle(RefusCycle refus, std::string_view NumeroCycle) {
    switch (refus) {
    case RefusCycle::NonAutorise:
        return messageCycleNonAutorise(NumeroCycle);
    case RefusCycle::DejaMarque:
        return messageCycleDejaMarque(NumeroCycle);
    case RefusCycle::Aucun:
        break;
    }
    return {};
}

// ---- Elements.

std::string_view ElementMarquage::mois() const {
    return zone(texte, 1, 6);
}

int ElementMarquage::premierJour() const {
    return int(valeur(texte, 7, 2));
}

int ElementMarquage::dernierJour() const {
    return int(valeur(texte, 16, 2));
}

std::size_t ElementMarquage::numeroFiche() const {
    // A negative value cast to std::size_t would become a huge slot number; 0 is what marquerMois
    // treats as no slot.
    std::int64_t s = valeur(texte, 19, 9);
    return s > 0 ? std::size_t(s) : 0;
}

int ElementMarquage::dossier() const {
    return int(valeur(texte, 29, 5));
}

std::string_view ElementMarquage::debutCopie() const {
    // Both dates with their dashes, such as "20240305-20240307-".
    return zone(texte, 1, 18);
}

// Fixed widths make the text both sort key and record: the accessors above read it back by
// position, so a changed width here must be changed there too. First day 240305, last day 240307,
// slot 000000012 and dossier 123 give "20240305-20240307-000000012-00123-", then destination,
// invoice number and category.
ElementMarquage composeElementMarquage(std::string_view facture, std::string_view ligneActe) {
    std::string_view debut = zone(ligneActe, 44, 6);
    std::string siecle =
        anneeSurQuatre(int(valeurNumerique(premiers(debut, 2))), kSiecleDates) >= 2000 ? "20"
                                                                                            : "19";
    // Adding 100000 below keeps the leading zeros: 123 becomes 100123, whose last five digits are
    // "00123".
    std::int64_t dossier = valeur(facture, 168, 9);
    return {siecle + std::string(debut) + "-" + siecle + std::string(zone(ligneActe, 50, 6)) + "-" +
            std::string(zone(ligneActe, 2, 9)) + "-" + derniersChiffres(100000 + dossier, 5) + "-" +
            std::string(zone(facture, 1, 5)) + "-" + std::string(zone(facture, 56, 9)) + "-" +
            std::string(zone(facture, 11, 1))};
}

FacturesAMarquer elementsMarquage(std::string_view factures, std::string_view lignesActes) {
    FacturesAMarquer r;
    for (std::size_t i = 1; i <= nombreFactures(factures); ++i) {
        std::string_view f = facture(factures, i);
        if (!premierePasse(f)) continue;
        // Must come before the act-line loop: without a slot number, the lines of a device invoice
        // would raise the anomaly and stop the whole marking.
        if (factureAppareil(f)) {
            ++r.facturesAppareils;
            continue;
        }
        // Characters 65-69 and 70-74 are the invoice's first and last act line, both included.
        // Equal numbers mean one line; a first above the last gives none.
        for (std::int64_t j = valeur(f, 65, 5); j <= valeur(f, 70, 5); ++j) {
            std::string_view ligne = ligneActe(lignesActes, j);
            // A missing line comes back empty and reads as slot 0, so both cases stop here. The
            // elements gathered so far are dropped, so that the caller cannot mark part of a
            // cycle.
            if (valeur(ligne, 2, 9) == 0) {
                r.elements.clear();
                r.anomalie = messageAnomalieFiche();
                return r;
            }
            r.elements.push_back(composeElementMarquage(f, ligne));
        }
    }
    // Since each text starts with yyyymm, sorting also brings the elements of one month together,
    // ready to be passed to marquerMois as one span.
    std::stable_sort(
        r.elements.begin(), r.elements.end(),
        [](const ElementMarquage& a, const ElementMarquage& b) { return a.texte < b.texte; });
    return r;
}

// ---- Marking.

MarquageFiche marquerFiche(std::string_view fiche, const ElementMarquage& element) {
    // The slot is copied in before the issue is tested, so the caller gets its text back unchanged
    // when nothing may be marked.
    MarquageFiche r{etatFiche(fiche, element.dossier()), std::string(fiche), 0};
    if (r.issue != IssueFiche::Changee) return r;
    for (int d = premierJourValide(element.premierJour());
         d <= dernierJourValide(element.dernierJour()); ++d) {
        // Day d sits at index 6 + d: day 1 at index 7, day 31 at index 37, the last of the 38
        // bytes.
        r.fiche[std::size_t(6 + d)] = 'F';
        ++r.joursMarques;
    }
    return r;
}

MarquageMois marquerMois(std::string_view mois, std::vector<FichePresence> fiches,
                         std::span<const ElementMarquage> elements,
                         std::string_view ExtensionCible) {
    MarquageMois r;
    // all_of is true for an empty list, so a month without slots is refused by the same test as
    // one with only blank slots.
    if (std::all_of(fiches.begin(), fiches.end(),
                    [](const FichePresence& f) { return ficheBlanche(f.texte); })) {
        r.refus = messageMoisVide(mois, ExtensionCible);
        return r;
    }
    if (fiches.size() > kFicheMaxCopiePresence) {
        r.refus = messageMoisTropGrand(mois, ExtensionCible);
        return r;
    }
    for (const ElementMarquage& element : elements) {
        std::size_t s = element.numeroFiche();
        // Slot 0 or a number past the end becomes an empty view, which marquerFiche reports as
        // FicheAbsente. Changee therefore proves that s is a valid slot, and fiches[s - 1] below
        // needs no second test.
        std::string_view avant = s >= 1 && s <= fiches.size()
                                     ? std::string_view(fiches[s - 1].texte)
                                     : std::string_view();
        MarquageFiche m = marquerFiche(avant, element);
        if (m.issue != IssueFiche::Changee) {
            r.nonMarques.push_back({element, m.issue});
            continue;
        }
        // The copy must be made before the slot is replaced, because `avant` is a view into that
        // very string. When two elements share a slot, the second copy already holds the "F" days
        // of the first.
        r.copies.push_back(composeCopiePresence(mois, s, avant, element.debutCopie()));
        fiches[s - 1].texte = std::move(m.fiche);
        r.joursMarques += m.joursMarques;
    }
    // Reached only without a refusal. A refused month returns no slots, so the caller has to look
    // at refus before it writes anything.
    r.fiches = std::move(fiches);
    return r;
}

// ---- Next cycle's first lots.

std::vector<std::int16_t> DerniersLots(std::string_view factures, int NombreTeletrans) {
    // One more entry than rows, so that a row number is its own index. A negative count is taken
    // as 0 before the cast.
    std::vector<std::int16_t> lots(std::size_t(std::max(NombreTeletrans, 0)) + 1, 0);
    if (NombreTeletrans < 1) return lots;
    for (std::size_t i = 1; i <= nombreFactures(factures); ++i) {
        std::string_view f = facture(factures, i);
        if (!premierePasse(f)) continue;
        std::int64_t rang = valeur(f, 50, 3);
        if (rang < 1) continue;
        if (rang > NombreTeletrans) rang = 1;
        // Later invoices overwrite earlier ones, which leaves the last lot in file order. With 3
        // rows, an invoice of row 5 lands in lots[1] and can replace what row 1 had there.
        lots[std::size_t(rang)] = std::int16_t(valeur(f, 53, 3));
    }
    return lots;
}

RepereSuivant repereCycleSuivant(std::string_view repereCycle, std::string_view repereSuivant,
                                 const std::vector<std::int16_t>& derniersLots,
                                 const std::vector<RangTeletrans>& rangs) {
    if (rangs.size() > std::size_t(kRangsParRepere))
        throw std::out_of_range("plus de 43 rangs de télétransmission"_w.str());
    RepereSuivant r{repereVide(), {}};
    // Starting from an empty record would lose the mark of a cycle that is already marked, so it
    // is carried over; the other contents of the old record are not.
    if (estMarque(repereSuivant)) r.repere.front() = 'M';
    for (std::size_t k = 1; k <= rangs.size(); ++k) {
        int dernier = k < derniersLots.size() ? derniersLots[k] : 0;
        // If the row's last lot was 12, the next is 13. If it billed nothing and this cycle's
        // first lot was 7, the next is 8.
        int lot = dernier > 0 ? dernier + 1 : premierLot(repereCycle, int(k)) + 1;
        placerPremierLot(r.repere, int(k), lot);
        const RangTeletrans& rang = rangs[k - 1];
        // The summary shows the lot in full, even where the record keeps only three digits of it.
        r.ResumeLots += "Tiers-payant " + rang.regimes + "\r\nSection " + rang.sections +
                        "\r\nCaisse " + rang.caisse + "\r\n---> " + nombreTexte(lot) + "\r\n";
    }
    return r;
}

// ---- Summary.

std::string lignesNonMarquees(const BilanMarquage& bilan) {
    std::string texte;
    if (bilan.facturesAppareils > 0)
        texte += nombreTexte(bilan.facturesAppareils) +
                 " factures d'appareils sans jour de présence à marquer\r\n"_w;
    for (const ElementNonMarque& n : bilan.nonMarques) {
        const ElementMarquage& e = n.element;
        texte += "Non marqué : mois "_w + e.mois() + " fiche" + nombreTexte(e.numeroFiche()) +
                 " dossier " + std::string(zone(e.texte, 29, 5)) + " facture " +
                 std::string(zone(e.texte, 41, 9)) + " : " + raisonNonMarque(n.issue) + "\r\n";
    }
    return texte;
}

std::string texteFinMarquage(const BilanMarquage& bilan) {
    std::string texte;
    if (bilan.joursMarques > 0) texte += nombreTexte(bilan.joursMarques) + " actes marqués\r\n"_w;
    texte += lignesNonMarquees(bilan);
    return texte +
           "OK pour prochaine facturation\r\n\r\nVeuillez noter sur votre cahier de bord "
           ":\r\nLe numéro du cycle \r\nLes prochains premiers numéros de lots !!!! \r\n"_w +
           bilan.ResumeLots;
}

// The page is framed by two blocks of "!!!" lines. Each optional part brings its own blank line,
// so a part with nothing to say leaves no gap.
std::vector<std::string> lignesImpressionMarquage(const BilanMarquage& bilan,
                                                  std::string_view ExtensionCible,
                                                  const Date& aujourdhui, int cycle) {
    std::vector<std::string> lignes;
    ajouterTroisPoints(lignes);
    lignes.emplace_back();
    lignes.push_back(std::string(ExtensionCible) + "    Marquage terminé le "_w +
                     deuxChiffres(aujourdhui.jour) + "-" + deuxChiffres(aujourdhui.mois) + "-" +
                     derniersChiffres(aujourdhui.annee, 4) + "   Prochain cycle-repère "_w +
                     nombreTexte(cycle + 1));
    if (bilan.joursMarques > 0) {
        lignes.emplace_back();
        lignes.push_back(nombreTexte(bilan.joursMarques) + " Actes ");
    }
    // Built from the same text as the end box, so that screen and paper list the same unmarked
    // slots.
    std::vector<std::string> nonMarquees = decouperLignes(lignesNonMarquees(bilan));
    if (!nonMarquees.empty()) {
        lignes.emplace_back();
        lignes.insert(lignes.end(), nonMarquees.begin(), nonMarquees.end());
    }
    lignes.emplace_back();
    lignes.emplace_back("Prochains premiers numéros de lots"_w);
    for (std::string& l : decouperLignes(bilan.ResumeLots)) lignes.push_back(std::move(l));
    lignes.emplace_back();
    ajouterTroisPoints(lignes);
    return lignes;
}

std::string contenuFilemarq(const Date& aujourdhui) {
    return dateSysteme(aujourdhui);
}

// ---- Unmarking from the copies.

std::string inviteCodeDemarquage() {
    return "mot de passe ?";
}

std::string messageCopiesVides() {
    return "Fichier inout pour démarquage est vide"_w.str();
}

DemarquageFiche demarquerFiche(std::string_view fiche, const CopiePresence& copie) {
    IssueFiche etat = etatFiche(fiche, copie.dossier());
    // A blank slot is reported as absent because texteDemarquage words only two reasons: another
    // dossier, or a slot not in the file.
    DemarquageFiche r{etat == IssueFiche::FicheVide ? IssueFiche::FicheAbsente : etat,
                      std::string(fiche), 0};
    if (r.issue != IssueFiche::Changee) return r;
    for (int d = premierJourValide(copie.premierJour());
         d <= dernierJourValide(copie.dernierJour()); ++d) {
        char& code = r.fiche[std::size_t(6 + d)];
        // Days changed since the marking keep their present code. Days 3 to 5 holding F, P, F
        // become P, P, P, with joursRemis at 2.
        if (code != 'F') continue;
        code = 'P';
        ++r.joursRemis;
    }
    return r;
}

std::string texteDemarquage(int joursRemis, const std::vector<CopieNonRestauree>& nonRestaurees) {
    std::string texte = "DEMARQUAGE OK\r\n" + nombreTexte(joursRemis) + " actes démarqués"_w;
    if (nonRestaurees.empty()) return texte;
    texte += "\r\nCopies non restaurées :"_w;
    for (const CopieNonRestauree& n : nonRestaurees) {
        const CopiePresence& c = n.copie;
        texte += "\r\nMois " + std::string(c.mois()) + " fiche" + nombreTexte(c.numeroFiche()) +
                 " dossier " + std::string(premiers(c.fiche(), 5)) + " : " +
                 (n.issue == IssueFiche::AutreDossier ? "fiche d'un autre dossier"
                                                      : "fiche absente du fichier du mois");
    }
    return texte;
}

// ---- Unmarking a whole cycle.

std::string messageAucuneFacture() {
    return "Aucune facture";
}

std::string messageDemarquageTermine() {
    return "Démarquage terminé\r\n\r\nVous devez refaire une Pré-Facturation"_w.str();
}

// Works from the act lines alone, without the copies, so the days come from the calendar and not
// from stored first and last days.
std::vector<JourDemarque> joursDemarquerCycle(std::string_view factures,
                                              std::string_view lignesActes) {
    std::vector<JourDemarque> jours;
    for (std::size_t i = 1; i <= nombreFactures(factures); ++i) {
        std::string_view f = facture(factures, i);
        int dossier = int(valeur(f, 168, 9));
        for (std::int64_t j = valeur(f, 65, 5); j <= valeur(f, 70, 5); ++j) {
            std::string_view ligne = ligneActe(lignesActes, j);
            std::int64_t s = valeur(ligne, 2, 9);
            Date jour = lireAammjj(zone(ligne, 44, 6), kSiecleDates);
            // A line without a slot or with an unreadable date is skipped here, where
            // elementsMarquage would stop at a missing slot.
            if (s < 1 || !estValide(jour)) continue;
            for (std::int64_t q = valeur(ligne, 61, 3); q > 0; --q) {
                jours.push_back({jour.annee, jour.mois, jour.jour, std::size_t(s), dossier});
                // Real calendar steps carry a line over the end of a month: 4 days from 240130
                // give 30 and 31 January, then 1 and 2 February, all with the same slot number.
                jour = ajouteJours(jour, 1);
            }
        }
    }
    std::stable_sort(jours.begin(), jours.end(), [](const JourDemarque& a, const JourDemarque& b) {
        // Only year and month are compared, as 202401 against 202402; the stable sort keeps the
        // act-line order within a month.
        return a.annee * 100 + a.mois < b.annee * 100 + b.mois;
    });
    return jours;
}

// A second call for the same day returns false, as the first left "P" there, so a day billed by
// two lines is reported as changed once.
bool demarquerJour(FichePresence& fiche, const JourDemarque& jour) {
    if (etatFiche(fiche.texte, jour.dossier) != IssueFiche::Changee) return false;
    if (fiche.code(jour.jour) != 'F') return false;
    fiche.changerCode(jour.jour, 'P');
    return true;
}

} // namespace pyl
