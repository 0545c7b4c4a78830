/*
 * Checks how a table of typed answers becomes the parameters of a pre-billing run. The answer of a
 * row sits in its column 2. Most tests start from a fresh set of accepted answers, spoil or fill a
 * few rows, and parse the whole table, so a refusal caused by one row replaces the result for the
 * others. Expected values are compared as text where rows have different types. The dossier range
 * is parsed by a separate call, because it also depends on how many dossiers exist.
 */
#include "billing/rules/pre_billing_parameters.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

using namespace std::string_literals;

// Answers that pass every check.
TableReponses reponsesValides() {
    // Rows left empty here are accepted by the parser; row 6 has to be filled, as an empty date is
    // refused.
    TableReponses r{};
    r[5][2] = "502";
    r[6][2] = "01122023";
    return r;
}

// nombreTexte puts a blank before a positive number, so 1 and 381 give " 1" + " /" + " 381", that
// is " 1 / 381".
std::string couple(const std::optional<CoupleTpCaisse>& c) {
    if (!c) return "aucun";
    return nombreTexte(c->tiersPayant) + " /" + nombreTexte(c->caisse);
}

// What the run keeps of row k, as text; a refusal gives its message.
std::string lecture(const TableReponses& reponses, int ligne) {
    auto lu = lireParametresPrefacturation(reponses);
    if (auto* refus = std::get_if<RefusParametres>(&lu)) return "refus: " + refus->message;
    const auto& p = std::get<ParametresPrefacturation>(lu);
    switch (ligne) {
    case 6:
        return p.DateSaisie;
    case 9:
        return p.RuptureLotSection;
    case 11:
        return std::to_string(p.DateLimite);
    case 13:
        return couple(p.CoupleExclu);
    case 14:
        // The brackets make leading blanks visible: sections are kept two characters wide, so
        // "1,2" becomes "[ 1 2]".
        return "[" + p.SectionsChoisies + "]";
    case 15:
        return "[" + p.SectionSansForfait + "]";
    case 17:
        return couple(p.CoupleChoisi);
    case 20:
        return p.SeulementFJ + (p.FactureFJ ? " FJ" : "");
    case 21:
        return p.FacturationAppareils ? "appareils" : "actes";
    case 23:
        return p.FacturesGratuites ? "gratuites" : "non";
    }
    // A row that the switch doesn't handle yields a text that matches no expected value, so its
    // case fails.
    return "?";
}

// Row 9 takes anything but a trimmed "non", in either case, as OUI, even "nan". Row 11 turns
// day-month-year into a sortable number without checking the calendar: 31061998 gives 19980631.
// Section numbers keep their last two digits, so 123 becomes 23; row 14 pads a single digit with a
// blank, row 15 with a zero.
TEST(ParametresPrefacturation, eachRowIsReadByItsRule) {
    struct Cas {
        int ligne;
        std::string_view reponse;
        std::string attendu;
    } cas[] = {
        {6, "01122023", "01122023"},
        {6, "0112202", "refus: Erreur de date 0112202"},
        {6, "", "refus: Erreur de date "},
        {9, "non", "NON"},
        {9, " NON ", "NON"},
        {9, "oui", "OUI"},
        {9, "nan", "OUI"},
        {9, "", "OUI"},
        {11, "", "99999999"},
        {11, "31061998", "19980631"},
        {11, "3106199", "refus: Erreur de date !!!   3106199"},
        {13, "1-381", " 1 / 381"},
        {13, " 2-911 ", " 2 / 911"},
        {13, "1-2-3", " 1 / 2"}, // cut at the first dash
        {13, "", "aucun"},
        {13, "   ", "aucun"},
        {13, "1381", "refus: "s + "Sauf Sélection tp-caisse mal renseignée"_w},
        {17, "2-911", " 2 / 911"},
        {17, "", "aucun"},
        {17, "2911", "refus: "s + "Sélection tp-caisse mal renseignée"_w},
        {14, "1,2", "[ 1 2]"},
        {14, "3,12", "[ 312]"},
        {14, "12", "[12]"},
        {14, "1, 2", "[ 1 2]"}, // blanks are skipped
        {14, "1;2", "[ 1 2]"},  // any other character ends a number
        {14, "123", "[23]"},
        {14, "   ", "[]"}, // all sections
        {14, "", "[]"},
        {15, "3", "[03]"},
        {15, "123", "[23]"},
        {15, "", "[]"},
        {20, " oui", "OUI FJ"},
        {20, "non", "NON"},
        {21, " oui ", "appareils"},
        {21, "", "actes"},
        {23, "oui", "gratuites"},
        {23, " OUI", "non"}, // upper-cased but not trimmed
    };
    for (const auto& c : cas) {
        TableReponses reponses = reponsesValides();
        reponses[std::size_t(c.ligne)][2] = std::string(c.reponse);
        EXPECT_EQ(lecture(reponses, c.ligne), c.attendu)
            << "row " << c.ligne << " [" << c.reponse << "]";
    }
}

TEST(ParametresPrefacturation, refusalsComeInTheRunsOrder) {
    struct Cas {
        std::vector<int> mauvaises; // rows given a bad answer
        GenreRefusParametres attendu;
    } cas[] = {
        {{6, 13, 17, 11}, GenreRefusParametres::DateFacturation},
        {{13, 17, 11}, GenreRefusParametres::CoupleExclu},
        {{17, 11}, GenreRefusParametres::CoupleChoisi},
        {{11}, GenreRefusParametres::DateLimite},
    };
    for (const auto& c : cas) {
        TableReponses reponses = reponsesValides();
        // Seven digits without a dash are wrong for both kinds of row: a date needs eight digits
        // and a couple needs a dash. Dropping the first bad row from one case to the next reveals
        // the check that follows.
        for (int ligne : c.mauvaises) reponses[std::size_t(ligne)][2] = "1234567";
        auto lu = lireParametresPrefacturation(reponses);
        ASSERT_TRUE(std::holds_alternative<RefusParametres>(lu));
        EXPECT_EQ(std::get<RefusParametres>(lu).genre, c.attendu) << c.mauvaises.size();
    }
}

TEST(ParametresPrefacturation, cycleAndOtherRowsAsAnswered) {
    TableReponses reponses = reponsesValides();
    reponses[16][2] = "8";
    reponses[18][2] = "15";
    // std::get throws if the answers were refused, which fails the test.
    auto p = std::get<ParametresPrefacturation>(lireParametresPrefacturation(reponses));
    EXPECT_EQ(p.NumeroCycle, "502");
    EXPECT_EQ(p.TiersPayantAssure, 8);
    EXPECT_EQ(p.SeuilAlerte, 15);
}

TEST(BornesDossiers, rangeWithinTheDossierCount) {
    struct Cas {
        std::string_view debut, fin;
        std::int32_t NombreDossiers;
        std::int32_t DossierDebut, DossierFin;
    } cas[] = {
        {"", "", 12, 1, 12},                           // empty: all dossiers
        {"0", "0", 12, 1, 12},                         // 0 as empty
        {"3", "5", 12, 3, 5},  {"3", "50", 12, 3, 12}, // past the count: bounded by it
        {"3", "", 0, 3, 0},                            // no AUXIL: no dossier
    };
    for (const auto& c : cas) {
        TableReponses reponses = reponsesValides();
        reponses[7][2] = std::string(c.debut);
        reponses[8][2] = std::string(c.fin);
        // Only the end is bounded by the count. With no dossier, a start of 3 and an end of 0 make
        // an empty range.
        auto b = lireBornesDossiers(reponses, c.NombreDossiers);
        EXPECT_EQ(b.DossierDebut, c.DossierDebut) << c.debut;
        EXPECT_EQ(b.DossierFin, c.DossierFin) << c.fin;
    }
}

} // namespace
} // namespace pyl
