/*
 * Turns attendance slots into act records, adding text to the entry of the slot's dossier. The
 * constructor prepares the section filter and the table, then mois is called for each month and
 * hands its slots one by one to the private fiche. Order matters, since records are appended as
 * they are met and are not sorted afterwards.
 */
#include "billing/rules/history_reading.h"

#include "platform/text/numbers.h"

#include <algorithm>

namespace pyl {

LectureHistoriques::LectureHistoriques(const DossiersRetenus& retenus, OptionsHistorique options,
                                       std::vector<std::string>& ActesDossier)
    : retenus_(retenus), options_(std::move(options)), ActesDossier_(ActesDossier) {
    const std::string& choix = options_.SectionsChoisies;
    // Reads the choice two characters at a time: "0103" gives sections 1 and 3.
    for (std::size_t i = 0; i < choix.size(); i += 2)
        sectionsChoisies_.push_back(int(valeurNumerique(choix.substr(i, 2))));
    std::size_t taille = std::size_t(retenus_.NombreDossiers()) + 1;
    // The table only grows, so text already in an entry is kept and new acts follow it.
    if (ActesDossier_.size() < taille) ActesDossier_.resize(taille);
}

void LectureHistoriques::mois(int annee, int mois, const std::vector<FichePresence>& fiches) {
    for (std::size_t s = 1; s <= fiches.size(); ++s) fiche(annee, mois, s, fiches[s - 1]);
}

bool LectureHistoriques::sectionChoisie(int section) const {
    return sectionsChoisies_.empty() ||
           std::find(sectionsChoisies_.begin(), sectionsChoisies_.end(), section) !=
               sectionsChoisies_.end();
}

void LectureHistoriques::fiche(int annee, int mois, std::size_t numeroFiche,
                               const FichePresence& fiche) {
    std::int32_t d = fiche.numeroDossier();
    if (!retenus_.estRetenu(d)) return;
    int section = fiche.section(options_.NombreSections);
    if (!sectionChoisie(section)) return;
    std::string sectionFiche = deuxChiffres(section);
    int jourPrecedent = 0; // the slot has no previous act yet
    for (int jour = 1; jour <= kJoursFichePresence; ++jour) {
        std::int32_t date = dateJourPresence(annee, mois, jour);
        if (date > options_.DateLimite) return;
        auto traitement = traitementCode(fiche.code(jour));
        if (!traitement) continue;
        // An act with a marker moves to the replacement section when one is set; an unmarked act
        // keeps the slot's section.
        bool sansForfait = traitement->marqueur != ' ' && !options_.SectionSansForfait.empty();
        ActesDossier_[std::size_t(d)] += composeActeHistorique(
            sansForfait ? options_.SectionSansForfait : sectionFiche, date, *traitement,
            jourPrecedent == jour - 1 && jourPrecedent > 0, numeroFiche);
        // Advances on billable days only, so days 3, 4 and 6 get the digits 1, 2 and 1. It
        // restarts at 0 for each slot and month, so an act on day 1 gets 1 even after an act on
        // the last day of the previous month.
        jourPrecedent = jour;
    }
}

std::string composeActeHistorique(std::string_view section, std::int32_t dateAaaammjj,
                                  const TraitementCode& traitement, bool suitLaVeille,
                                  std::size_t numeroFiche) {
    // The pieces add up to 2 + 8 + 4 + 3 + 1 + 1 + 1 + 1 + 4 + 4 = 29 characters, the value of
    // kLongueurActeHistorique; a change of one width must be carried there.
    std::string acte = aDroite(section, 2, '0');
    acte += zeros(dateAaaammjj, 8);
    acte += "    ";
    acte += aGauche(traitement.genre, 3);
    acte += 'T';
    acte += suitLaVeille ? '2' : '1';
    acte += traitement.marqueur;
    acte += ' ';
    acte += aGauche(std::to_string(numeroFiche), 4);
    acte += "    ";
    return acte;
}

} // namespace pyl
