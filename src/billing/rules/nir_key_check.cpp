/*
 * Checks a NIR against its control key and settles which NIR and key the invoice will carry.
 * ControleCleNir sorts the NIR into absent, refused or computable, then compares keys; a mismatch
 * needs an answer, so the caller gets a question back and calls again with the reply.
 * EtatNirDossier carries answers, refusals and the reported flag from one call to the next.
 */
#include "billing/rules/nir_key_check.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <algorithm>
#include <cstdint>

namespace pyl {

namespace {

constexpr std::size_t kLongueurNir = 13;
constexpr std::size_t kDepartement = 5; // 0-based: characters 6-7

bool chiffre(char c) {
    return c >= '0' && c <= '9';
}

// The two department characters as digits: Corsica's 2A and 2B read as 19 and 18.
std::optional<std::string> departement(std::string_view deux) {
    // Both characters must exist: cleNir checks the length of 13 before calling.
    if (deux == "2A") return "19";
    if (deux == "2B") return "18";
    if (chiffre(deux[0]) && chiffre(deux[1])) return std::string(deux);
    return std::nullopt;
}

LigneAnomalieNir ligneRefus(std::string_view nir) {
    return {"Numéro Sécurité Sociale non valide "_w + nir + " actes non facturés"_w, true};
}

ControleNir nirAbsent(EtatNirDossier& etat, ControleNir r) {
    r.nir = std::string(kNirAbsent);
    if (!etat.anomalieSignalee) {
        etat.anomalieSignalee = true;
        r.ligne = LigneAnomalieNir{"Numéro Sécurité Sociale Absent "_w, true};
    }
    return r;
}

ControleNir nirSansCle(EtatNirDossier& etat, ControleNir r) {
    r.nirRefuse = true;
    etat.nirRefuse = true;
    // A refused NIR gets its line once, whatever anomalieSignalee says.
    if (std::find(etat.nirsRefuses.begin(), etat.nirsRefuses.end(), r.nir) ==
        etat.nirsRefuses.end()) {
        etat.nirsRefuses.push_back(r.nir);
        r.ligne = ligneRefus(r.nir);
    }
    return r;
}

const EtatNirDossier::ReponseCle* reponseConnue(const EtatNirDossier& etat, std::string_view nir) {
    auto trouvee = std::find_if(etat.reponses.begin(), etat.reponses.end(),
                                [&](const auto& r) { return r.nir == nir; });
    // Points into etat.reponses, so a later push_back there can invalidate it.
    return trouvee == etat.reponses.end() ? nullptr : &*trouvee;
}

} // namespace

std::string nirNettoye(std::string_view colonne) {
    std::string nir;
    // Lowercase letters are dropped too: "2a" leaves "2", and a NIR thus shortened to 12
    // characters gets no key.
    for (char c : colonne)
        if (chiffre(c) || (c >= 'A' && c <= 'Z')) nir += c;
    return nir;
}

std::optional<int> cleNir(std::string_view nir) {
    if (nir.size() != kLongueurNir) return std::nullopt;
    auto dep = departement(nir.substr(kDepartement, 2));
    if (!dep) return std::nullopt;
    std::string chiffres =
        std::string(nir.substr(0, kDepartement)) + *dep + std::string(nir.substr(kDepartement + 2));
    std::int64_t valeur = 0;
    for (char c : chiffres) {
        if (!chiffre(c)) return std::nullopt;
        valeur = valeur * 10 + (c - '0');
    }
    // The result runs from 1 to 97, never 0: 1000000000000 leaves remainder 50, hence key 47.
    return int(97 - valeur % 97);
}

ControleNir ControleCleNir(EtatNirDossier& etat, std::string_view NumeroDossier,
                           std::string_view nir, std::string_view cle,
                           std::optional<std::string_view> reponse) {
    ControleNir r{std::string(nir), std::string(cle)};
    // Must precede cleNir, which would accept thirteen zeros and give them key 97.
    if (valeurNumerique(nir) == 0) return nirAbsent(etat, std::move(r));
    if (nir == kNirAbsent) return r;
    std::optional<int> calculee = cleNir(nir);
    if (!calculee) return nirSansCle(etat, std::move(r));
    if (valeurNumerique(cle) == *calculee) return r;

    bool remplacee = false;
    if (const auto* connue = reponseConnue(etat, nir)) {
        remplacee = connue->remplacee;
    } else if (!reponse) {
        // Returns before etat changes, so the repeated call reaches this point again with its
        // answer.
        r.demande = DemandeCle{
            "Dossier "_w + NumeroDossier + "   Remplacement de la clé OUI NON "_w, "OUI"};
        return r;
    } else {
        remplacee = majuscules(*reponse) == "OUI";
        // Yes or no, the answer is kept by NIR and later takes precedence over reponse.
        etat.reponses.push_back({std::string(nir), remplacee});
    }
    if (remplacee) r.cle = deuxChiffres(*calculee);
    if (!etat.anomalieSignalee)
        r.ligne = LigneAnomalieNir{"Clé SS non valide remplacée par "_w + r.cle};
    // Shared with nirAbsent: whichever anomaly comes first silences the other's line.
    etat.anomalieSignalee = true;
    return r;
}

} // namespace pyl
