// Numbers and dates of platform/text: the input is a text, or a value and a mask cut at '|'.
#include "fuzz_support.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto entree = pyl::fuzz::texte(data, size);
    double valeur = pyl::valeurNumerique(entree);
    pyl::nombreTexte(valeur);
    try {
        // Each parser that can throw out_of_range has its own try block, so a text too large for
        // centimes still reaches montantSigne and everything after it.
        std::int64_t cents = pyl::centimes(entree);
        pyl::nombreTexte(cents);
        pyl::formatCentimes(cents, "# ### ###.00");
    } catch (const std::out_of_range&) {
    }
    try {
        std::int64_t montant = pyl::montantSigne(entree);
        pyl::zeros(montant, 8);
        pyl::blancs(montant, 8);
    } catch (const std::out_of_range&) {
    }
    // The mask also gives the width of both paddings: "12|##0" pads "12" to 3. With no '|' the
    // mask is empty and the width 0.
    auto [texte, masque] = pyl::fuzz::couper(entree, '|');
    pyl::formatMasque(pyl::valeurNumerique(texte), masque);
    pyl::formatChiffres(texte, masque);
    pyl::aDroite(texte, masque.size());
    pyl::aGauche(texte, masque.size());

    for (auto date : {pyl::lireJjmmaaaa(entree), pyl::lireAaaammjj(entree),
                      pyl::lireAammjj(entree, pyl::kSiecleGeneral), pyl::lireDateSysteme(entree)}) {
        // The parsers may return a date that is no real day, and only valid ones go on to be
        // formatted. A shift of 400 days crosses a year's end both ways.
        if (!pyl::estValide(date)) continue;
        pyl::jjmmaaaa(date);
        pyl::aammjj(date);
        pyl::jourSemaine(date);
        pyl::ajouteJours(date, 400);
        pyl::ajouteJours(date, -400);
    }
    pyl::estJjmmaaaaValide(entree);
    pyl::jjmmaaaaDepuisAammjj(entree, pyl::kSiecleMarquage);
    pyl::recoupeDateSysteme(entree, "-");
    return 0;
}
