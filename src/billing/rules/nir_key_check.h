// The NIR check of the dossier loop, for the NIR and key of the coverage line an act or an
// invoice uses. An absent NIR (numeric value 0) is billed as the placeholder "9999999999999",
// which takes no key check. A NIR that is not 13 characters (or not digits, Corsica's 2A or 2B
// at 6-7 apart) has no key: it is reported and none of the dossier's acts are billed. Otherwise
// the key is 97 - (N mod 97) in integer arithmetic over the 13 characters, 2A read as 19 and
// 2B as 18; a remainder of 0 gives 97. A stored key of another value is offered for replacement.
// The user's answer is data: the check returns the request, the run asks and calls again with
// the answer. The prompt is asked once per dossier and NIR; the dossier's first anomaly row
// ("Absent" or "Clé SS non valide") is its only one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

inline constexpr std::string_view kNirAbsent = "9999999999999";

// Column 7 of a coverage line keeping only 0-9 and A-Z.
std::string nirNettoye(std::string_view colonne);

// The key of a 13-character NIR; none for any other form.
std::optional<int> cleNir(std::string_view nir);

// What the check keeps for one dossier; the loop starts every dossier with a new one.
struct EtatNirDossier {
    struct ReponseCle {
        std::string nir;
        bool remplacee = false;
    };
    bool anomalieSignalee = false;    // the dossier's NIR anomaly row is written
    bool nirRefuse = false;           // a NIR of the dossier has no key: none of its acts is billed
    std::vector<ReponseCle> reponses; // the key prompts answered, by NIR
    std::vector<std::string> nirsRefuses; // the refused NIRs already reported
};

// The input box the run shows; Cancel is the empty answer.
struct DemandeCle {
    std::string invite;
    std::string defaut;
    bool operator==(const DemandeCle&) const = default;
};

// A row for form1.Grid2, written after the dossier heading row (which the run writes first
// when it is not yet in the grid).
struct LigneAnomalieNir {
    std::string texte;
    bool fusionnee = false; // the text in every column, merged; else in the first cell only
    bool operator==(const LigneAnomalieNir&) const = default;
};

struct ControleNir {
    std::string nir; // what the act or invoice is billed with
    std::string cle;
    // Set: nothing is decided yet; ask and call again with the answer.
    std::optional<DemandeCle> demande;
    std::optional<LigneAnomalieNir> ligne;
    bool nirRefuse = false; // this NIR has no key: the dossier's acts are not billed
};

// `reponse` is the answer to the request of the previous call for this NIR.
ControleNir ControleCleNir(EtatNirDossier& etat, std::string_view NumeroDossier,
                           std::string_view nir, std::string_view cle,
                           std::optional<std::string_view> reponse = std::nullopt);

} // namespace pyl
