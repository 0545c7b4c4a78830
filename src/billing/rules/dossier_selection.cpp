/*
 * Builds the list of dossiers to bill in two stages that share one DossiersRetenus.
 * SelectionPhaseI marks dossiers while it is fed the months, and terminer then turns the marks
 * into the list. lireRefacturations comes after that and appends its own dossiers straight to the
 * list, so running terminer later would list them twice.
 */
#include "billing/rules/dossier_selection.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <algorithm>

namespace pyl {

namespace {

std::string_view cellule(const std::vector<std::string>& ligne, std::size_t colonne) {
    return colonne < ligne.size() ? std::string_view(ligne[colonne]) : std::string_view();
}

// A dossier cell as a number, kept within 32 bits whatever it holds.
std::int32_t numeroDossierCellule(std::string_view texte) {
    // The clamp comes before the cast because converting a double that does not fit the integer
    // type is undefined.
    double valeur = std::clamp(valeurNumerique(texte), -99999999.0, 99999999.0);
    return std::int32_t(valeur);
}

std::string morceau(std::string_view texte, std::size_t debut, std::size_t longueur) {
    return aGauche(debut < texte.size() ? texte.substr(debut, longueur) : std::string_view(),
                   longueur);
}

} // namespace

// One extra element lets a dossier number index the vector directly, element 0 staying unused; a
// negative count is taken as 0.
DossiersRetenus::DossiersRetenus(std::int32_t NombreDossiers)
    : DossierRetenu(std::size_t(std::max<std::int32_t>(NombreDossiers, 0)) + 1, 0) {}

bool DossiersRetenus::estRetenu(std::int32_t dossier) const {
    return dossier >= 1 && dossier <= NombreDossiers() && DossierRetenu[std::size_t(dossier)] != 0;
}

std::string numeroDossierListe(std::int32_t dossier) {
    return derniersChiffres(100000 + std::int64_t(dossier), 5);
}

SelectionPhaseI::SelectionPhaseI(DossiersRetenus& retenus, BornesDossiers bornes,
                                 std::int32_t DateLimite, NouveauDossier nouveauDossier)
    : retenus_(retenus), bornes_(bornes), DateLimite_(DateLimite),
      nouveauDossier_(std::move(nouveauDossier)) {}

void SelectionPhaseI::mois(int annee, int mois, const std::vector<FichePresence>& fiches) {
    for (const auto& f : fiches) fiche(annee, mois, f);
}

void SelectionPhaseI::fiche(int annee, int mois, const FichePresence& fiche) {
    std::int32_t d = fiche.numeroDossier();
    if (d <= 0 || d > retenus_.NombreDossiers() || d < bornes_.DossierDebut ||
        d > bornes_.DossierFin)
        return;
    for (int jour = 1; jour <= kJoursFichePresence; ++jour) {
        // Days run upwards, so the first one past the limit ends the slot.
        if (dateJourPresence(annee, mois, jour) > DateLimite_) return;
        // Also ends the loop on the day after the one that retained d, which keeps the callback to
        // a single call per dossier.
        if (retenus_.estRetenu(d)) return; // the other days change nothing for d
        if (!estCodeFacturable(fiche.code(jour))) continue;
        // Marked before the callback runs, so the dossier stays retained if the callback throws.
        retenus_.DossierRetenu[std::size_t(d)] = 1;
        nouveauDossier_(d);
    }
}

void SelectionPhaseI::terminer() {
    for (std::int32_t d = 1; d <= retenus_.NombreDossiers(); ++d)
        if (retenus_.estRetenu(d)) retenus_.ListeDossiers.push_back(numeroDossierListe(d));
}

std::string composeCleRefacturation(std::int32_t dossier, std::string_view dateJjmmaaaa) {
    return aGauche(std::to_string(dossier), 5) + " " + morceau(dateJjmmaaaa, 0, 2) + "-" +
           morceau(dateJjmmaaaa, 2, 2) + "-" + morceau(dateJjmmaaaa, 4, 4);
}

Refacturations lireRefacturations(const std::vector<std::vector<std::string>>& lignes,
                                  const BornesDossiers& bornes, DossiersRetenus& retenus) {
    Refacturations r;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        const auto& ligne = lignes[i];
        if (!sansBlancs(cellule(ligne, 2)).empty()) continue;
        std::int32_t d = numeroDossierCellule(cellule(ligne, 0));
        // Tested before the bounds, so an unknown dossier is reported even when it lies outside
        // the chosen range.
        if (d > retenus.NombreDossiers()) {
            r.ignorees.push_back(
                {i + 1, d,
                 "Refacturation : dossier " + std::to_string(d) + " inconnu, ligne ignorée"_w});
            continue;
        }
        if (d < bornes.DossierDebut || d > bornes.DossierFin || d < 1) continue;
        if (!retenus.estRetenu(d)) {
            retenus.DossierRetenu[std::size_t(d)] = 1;
            retenus.ListeDossiers.push_back(numeroDossierListe(d));
        }
        // Added for each taken row, even when the dossier was already retained: two rows for
        // dossier 42 give two records but one list entry.
        r.texteFacR += composeCleRefacturation(d, cellule(ligne, 1));
    }
    return r;
}

} // namespace pyl
