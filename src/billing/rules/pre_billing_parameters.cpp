/*
 * Converts the typed answers of the pre-billing form into typed parameters, or into the first
 * refusal met. lireParametresPrefacturation fetches each answer by row number and passes it to a
 * small reader; the readers that can fail return an empty optional, which it turns into a message.
 * lireBornesDossiers is separate because it needs the dossier count. Nothing is kept between
 * calls.
 */
#include "billing/rules/pre_billing_parameters.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <cctype>

namespace pyl {

namespace {

// Unchecked access: the table must have the row asked for, up to row 23, and a column 2.
const std::string& reponse(const TableReponses& reponses, int ligne) {
    return reponses[std::size_t(ligne)][2];
}

std::string majusculesSansBlancs(std::string_view texte) {
    return majuscules(sansBlancs(texte));
}

// A dossier number of an answer, kept within 32 bits whatever was typed.
std::int32_t numeroDossierReponse(std::string_view texte) {
    double valeur = valeurNumerique(texte);
    // Limited before the conversion, since converting a double outside the 32-bit range to an
    // integer is undefined.
    if (valeur > 99999999) return 99999999;
    if (valeur < -99999999) return -99999999;
    return std::int32_t(valeur);
}

} // namespace

std::string lireRuptureLotSection(std::string_view reponse) {
    // Only NON, in any case and with blanks around it, turns the break off; an empty or unknown
    // answer gives "OUI".
    return majusculesSansBlancs(reponse) == "NON" ? "NON" : "OUI";
}

std::optional<std::int32_t> lireDateLimite(std::string_view reponse) {
    if (reponse.empty()) return kSansDateLimite;
    // The length test also protects the substr calls below, which need all 8 characters. The
    // answer is not trimmed, so a blank counts as a character.
    if (reponse.size() != 8) return std::nullopt;
    // Year, month and day are put in descending order so that dates compare as numbers: "31122024"
    // becomes 20241231, below kSansDateLimite.
    std::string aaaammjj = std::string(reponse.substr(4, 4)) + std::string(reponse.substr(2, 2)) +
                           std::string(reponse.substr(0, 2));
    return std::int32_t(valeurNumerique(aaaammjj));
}

std::optional<std::optional<CoupleTpCaisse>> lireCoupleTpCaisse(std::string_view reponse) {
    std::string_view texte = sansBlancs(reponse);
    // Three outcomes: an empty answer is a valid "no pair", a text without a hyphen is an error,
    // and "5-101" gives tiers-payant 5 and caisse 101. The split is at the first hyphen.
    if (texte.empty()) return std::optional<CoupleTpCaisse>{};
    auto tiret = texte.find('-');
    if (tiret == std::string_view::npos) return std::nullopt;
    return std::optional<CoupleTpCaisse>{CoupleTpCaisse{valeurNumerique(texte.substr(0, tiret)),
                                                        valeurNumerique(texte.substr(tiret + 1))}};
}

std::string lireSectionsChoisies(std::string_view reponse) {
    std::string sections;
    std::string nombre;
    // The closing comma ends the last number. A separator with no digits before it adds
    // nothing: an entry of blanks would match no section and drop every day.
    std::string texte = std::string(reponse) + ",";
    for (char c : texte) {
        // Blanks are skipped without ending the number, so "1 2" is read as section 12, not as 1
        // and 2.
        if (static_cast<unsigned char>(c) < 33) continue;
        if (std::isdigit(static_cast<unsigned char>(c))) {
            nombre += c;
            continue;
        }
        // Fixed two-character entries let the list be read without separators: "1,12,345" gives "
        // 1", "12" and "45", joined as " 11245".
        if (!nombre.empty()) sections += derniers("  " + nombre, 2);
        nombre.clear();
    }
    return sections;
}

std::string lireSectionSansForfait(std::string_view reponse) {
    std::string_view texte = sansBlancs(reponse);
    // Without this test an empty answer would become "00" and name a section. Otherwise "5" gives
    // "05" and "123" gives "23".
    if (texte.empty()) return {};
    return std::string(derniers("000" + std::string(texte), 2));
}

// A refusal returns at once and discards what was read so far. The order of the tests decides
// which message the user sees when several answers are bad, so it must be kept.
std::variant<ParametresPrefacturation, RefusParametres>
lireParametresPrefacturation(const TableReponses& reponses) {
    ParametresPrefacturation p;
    p.NumeroCycle = reponse(reponses, 5);
    p.RuptureLotSection = lireRuptureLotSection(reponse(reponses, 9));
    p.SeuilAlerte = valeurNumerique(reponse(reponses, 18));
    p.SeulementFJ = majusculesSansBlancs(reponse(reponses, 20));
    p.FactureFJ = p.SeulementFJ == "OUI";
    // Not trimmed, unlike the other OUI answers here: "oui" is accepted, " oui" is not.
    p.FacturesGratuites = majuscules(reponse(reponses, 23)) == "OUI";
    p.SectionSansForfait = lireSectionSansForfait(reponse(reponses, 15));

    p.DateSaisie = reponse(reponses, 6);
    if (p.DateSaisie.size() != 8)
        return RefusParametres{GenreRefusParametres::DateFacturation,
                               "Erreur de date " + p.DateSaisie};

    auto exclu = lireCoupleTpCaisse(reponse(reponses, 13));
    // Tests the outer optional only: an empty answer passes, and the line after the refusal stores
    // it as no pair.
    if (!exclu)
        return RefusParametres{GenreRefusParametres::CoupleExclu,
                               "Sauf Sélection tp-caisse mal renseignée"_w};
    p.CoupleExclu = *exclu;

    p.TiersPayantAssure = valeurNumerique(reponse(reponses, 16));
    auto choisi = lireCoupleTpCaisse(reponse(reponses, 17));
    if (!choisi)
        return RefusParametres{GenreRefusParametres::CoupleChoisi,
                               "Sélection tp-caisse mal renseignée"_w};
    p.CoupleChoisi = *choisi;

    p.SectionsChoisies = lireSectionsChoisies(reponse(reponses, 14));

    auto limite = lireDateLimite(reponse(reponses, 11));
    if (!limite)
        return RefusParametres{GenreRefusParametres::DateLimite,
                               "Erreur de date !!!   " + reponse(reponses, 11)};
    p.DateLimite = *limite;

    p.FacturationAppareils = majusculesSansBlancs(reponse(reponses, 21)) == "OUI";
    return p;
}

// With 120 dossiers, answers of 0 and 500 give 1 to 120. Only the end is limited to the count; a
// first number beyond it is kept, which leaves no dossier between the bounds.
BornesDossiers lireBornesDossiers(const TableReponses& reponses, std::int32_t NombreDossiers) {
    BornesDossiers b;
    b.DossierDebut = numeroDossierReponse(reponse(reponses, 7));
    if (b.DossierDebut == 0) b.DossierDebut = 1;
    b.DossierFin = numeroDossierReponse(reponse(reponses, 8));
    if (b.DossierFin == 0 || b.DossierFin > NombreDossiers) b.DossierFin = NombreDossiers;
    return b;
}

} // namespace pyl
