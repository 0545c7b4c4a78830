/*
 * Turns a line of the login list into a connection context, starting from a copy of the current
 * one. The number before the dash selects a target, whose fields are checked and stored in a fixed
 * order. The first failed check returns at once, so the fields after it keep the values of the
 * starting context.
 */
#include "records/login_context.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/data_paths.h"

namespace pyl {

namespace {

// Both numbers count from 1; a target or field outside the data reads as empty, so callers need no
// range test.
std::string champ(const std::vector<std::vector<std::string>>& cibles, int k, int numero) {
    if (k < 1 || k > int(cibles.size())) return {};
    const auto& champs = cibles[std::size_t(k - 1)];
    if (numero < 1 || numero > int(champs.size())) return {};
    return champs[std::size_t(numero - 1)];
}

} // namespace

ContexteCible contexteDeCible(const ContexteConnexion& actuel, std::string_view ligne,
                              const std::vector<std::vector<std::string>>& cibles,
                              std::string_view suffixeAppli) {
    ContexteCible c{.connexion = actuel};
    // Captures the result by reference and returns a copy of it, with whatever was set before the
    // refusal.
    auto refuser = [&c](RefusContexte refus, std::string valeur = {}) {
        c.refus = refus;
        c.valeurRefusee = std::move(valeur);
        return c;
    };
    auto tiret = ligne.find('-');
    if (tiret == std::string_view::npos) return refuser(RefusContexte::TiretAbsent);
    double numero = valeurNumerique(ligne.substr(0, tiret));
    // The range is tested on the double, before the conversion, so a huge number never reaches
    // int. Out of range gives 0, whose empty fields lead to LieuAbsent.
    int k = numero >= 1 && numero <= double(cibles.size()) ? int(numero) : 0;
    c.connexion.IndexCible = std::int16_t(k);

    c.lieu = std::string(sansBlancs(champ(cibles, k, 1)));
    if (c.lieu.empty()) return refuser(RefusContexte::LieuAbsent);
    std::string site = champ(cibles, k, 2);
    std::string extension = champ(cibles, k, 3);
    if (!estNomSimple(site)) return refuser(RefusContexte::SiteIncorrect, site);
    if (!estNomSimple(extension)) return refuser(RefusContexte::ExtensionIncorrecte, extension);

    c.lecteur = c.lieu.size() == 1;
    c.racine = racineCible(c.lieu, site, suffixeAppli);
    c.connexion.CheminDonnees = majuscules(c.racine);
    c.connexion.ExtensionCible = majuscules(extension);
    c.connexion.SectionReseau = majuscules(champ(cibles, k, 6));
    // Trimmed as the login list trims it: a target listed as "H" must log in as "H".
    c.connexion.TypeCible = majuscules(sansBlancs(champ(cibles, k, 8)));
    if (c.connexion.TypeCible != "C" && c.connexion.TypeCible != "H")
        return refuser(RefusContexte::TypeIncorrect);
    c.connexion.ExtensionTables = majuscules(suffixeAppli);
    return c;
}

} // namespace pyl
