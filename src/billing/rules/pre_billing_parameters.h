// The pre-billing's answers (job "file95-3", rows 5 to 23) read into the run's parameters. Row k
// of the table holds its value in column 2. Numbers are read by the numeric-value rule; dates
// are DDMMYYYY texts of exactly 8 characters, checked by length only. A bad billing date, a
// tiers-payant/caisse pair without "-" or a bad date limit is a refusal, the first one in the
// order the run checks them (billing date, excluded pair, selected pair, date limit).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "records/prompt_table.h"

namespace pyl {

inline constexpr std::int32_t kSansDateLimite = 99999999;

struct CoupleTpCaisse {
    double tiersPayant = 0;
    double caisse = 0;
    bool operator==(const CoupleTpCaisse&) const = default;
};

struct ParametresPrefacturation {
    std::string NumeroCycle;                    // row 5 as answered
    std::string DateSaisie;                     // row 6 as answered: exactly 8 characters
    std::string RuptureLotSection;              // row 9: "NON" or "OUI"
    std::int32_t DateLimite = 0;                // row 11 as yyyymmdd; kSansDateLimite when empty
    std::optional<CoupleTpCaisse> CoupleExclu;  // row 13
    std::string SectionsChoisies;               // row 14: two characters a section; empty for all
    std::string SectionSansForfait;             // row 15: two characters; empty when not answered
    double TiersPayantAssure = 0;               // row 16
    std::optional<CoupleTpCaisse> CoupleChoisi; // row 17
    double SeuilAlerte = 0;                     // row 18
    std::string SeulementFJ;                    // row 20, trimmed and upper-cased
    bool FactureFJ = false;            // SeulementFJ is "OUI": the run sets FactureFJ to "OUI"
    bool FacturationAppareils = false; // row 21 "OUI": device mode
    bool FacturesGratuites = false;    // row 23 "OUI" (upper-cased, not trimmed)
};

enum class GenreRefusParametres {
    DateFacturation, // the run keeps EtatEcran 1 so that the validate button starts it again
    CoupleExclu,
    CoupleChoisi,
    DateLimite,
};

struct RefusParametres {
    GenreRefusParametres genre;
    std::string message; // the text of form1.Text2
};

std::variant<ParametresPrefacturation, RefusParametres>
lireParametresPrefacturation(const TableReponses& reponses);

// DossierDebut (row 7, 0 gives 1) and DossierFin (row 8, 0 gives the dossier count), once the
// dossier count is known. DossierFin never exceeds the count: past it there is no dossier.
struct BornesDossiers {
    std::int32_t DossierDebut = 1;
    std::int32_t DossierFin = 0;
};
BornesDossiers lireBornesDossiers(const TableReponses& reponses, std::int32_t NombreDossiers);

// The row readers, each as its row's answer is read.
std::string lireRuptureLotSection(std::string_view reponse);
// yyyymmdd of a DDMMYYYY text; empty gives kSansDateLimite; nullopt for any other length.
std::optional<std::int32_t> lireDateLimite(std::string_view reponse);
// Trimmed; empty is no pair; nullopt in the outer optional when the text holds no "-".
std::optional<std::optional<CoupleTpCaisse>> lireCoupleTpCaisse(std::string_view reponse);
// Every number of the answer, right-aligned in 2 blanks and cut to its last 2 digits; characters
// below "!" are skipped and any other non-digit ends a number: "1,2" gives " 1 2", "3,12" " 312".
std::string lireSectionsChoisies(std::string_view reponse);
// The last two characters of "000" + the trimmed answer; empty when the answer is.
std::string lireSectionSansForfait(std::string_view reponse);

} // namespace pyl
