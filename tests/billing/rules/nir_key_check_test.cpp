#include "billing/rules/nir_key_check.h"

#include "platform/text/windows1252.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

const std::string kAbsent = "Numéro Sécurité Sociale Absent "_w;

// The standard's worked example: remainder 27, key 70.
constexpr std::string_view kNirExemple = "1290278551031";
// Remainder 92: key 5.
constexpr std::string_view kNirCleCinq = "1290278551096";

std::string invite(std::string_view dossier) {
    return "Dossier "_w + dossier + "   Remplacement de la clé OUI NON "_w;
}

LigneAnomalieNir ligneCle(std::string_view cle) {
    return {"Clé SS non valide remplacée par "_w + cle, false};
}

TEST(CleNir, ninetySevenLessTheRemainderOnThirteenCharacters) {
    struct Cas {
        std::string_view nir;
        std::optional<int> attendue;
    } cas[] = {
        {kNirExemple, 70},
        {"1290278551004", 97}, // remainder 0 gives 97, never 0
        {kNirCleCinq, 5},
        {"185022A012345", 31}, // 2A read as 19: 1850219012345
        {"185022B012345", 58}, // 2B read as 18: 1850218012345
        {"2850575123456", 23},
        {"129027855103", std::nullopt},   // 12 characters
        {"12902785510310", std::nullopt}, // 14 characters
        {"12902785510X1", std::nullopt},  // a letter outside the department
        {"185022C012345", std::nullopt},  // only 2A and 2B stand for digits
        {"1850A2B012345", std::nullopt},
    };
    for (auto [nir, attendue] : cas) EXPECT_EQ(cleNir(nir), attendue) << nir;
}

TEST(NirNettoye, keepsDigitsAndCapitalLetters) {
    EXPECT_EQ(nirNettoye("1 29 02-78.551 031"), "1290278551031");
    EXPECT_EQ(nirNettoye("1 85 02 2A 012 345"), "185022A012345");
    EXPECT_EQ(nirNettoye("2a é/"_w), "2");
    EXPECT_EQ(nirNettoye(""), "");
}

TEST(ControleCleNir, firstCallOfADossier) {
    struct Cas {
        std::string_view nir, cle;
        std::string nirAttendu, cleAttendue;
        std::optional<LigneAnomalieNir> ligne;
        bool demande, refus;
    } cas[] = {
        {kNirExemple, "70", "1290278551031", "70", {}, false, false},
        {kNirCleCinq, "5", "1290278551096", "5", {}, false, false}, // "5" reads as 5
        {kNirCleCinq, "05", "1290278551096", "05", {}, false, false},
        {"185022A012345", "31", "185022A012345", "31", {}, false, false},
        {"1290278551004", "97", "1290278551004", "97", {}, false, false},
        // Absent: the placeholder, one merged row, no key prompt.
        {"", "12", "9999999999999", "12", LigneAnomalieNir{kAbsent, true}, false, false},
        {"ABCDEF", "", "9999999999999", "", LigneAnomalieNir{kAbsent, true}, false, false},
        {"0000000000000", "97", "9999999999999", "97", LigneAnomalieNir{kAbsent, true}, false,
         false},
        // The placeholder takes no key check.
        {"9999999999999", "", "9999999999999", "", {}, false, false},
        // No key can be computed: reported, the dossier is not billed.
        {"12345", "70", "12345", "70",
         LigneAnomalieNir{"Numéro Sécurité Sociale non valide 12345 actes non facturés"_w, true},
         false, true},
        {"185022C012345", "31", "185022C012345", "31",
         LigneAnomalieNir{"Numéro Sécurité Sociale non valide 185022C012345 actes non facturés"_w,
                          true},
         false, true},
        // A wrong or missing key asks first.
        {kNirExemple, "71", "1290278551031", "71", {}, true, false},
        {kNirExemple, "", "1290278551031", "", {}, true, false},
    };
    for (const auto& c : cas) {
        EtatNirDossier etat;
        ControleNir r = ControleCleNir(etat, "00042", c.nir, c.cle);
        EXPECT_EQ(r.nir, c.nirAttendu) << c.nir;
        EXPECT_EQ(r.cle, c.cleAttendue) << c.nir;
        EXPECT_EQ(r.ligne, c.ligne) << c.nir;
        EXPECT_EQ(r.demande.has_value(), c.demande) << c.nir;
        EXPECT_EQ(r.nirRefuse, c.refus) << c.nir;
        EXPECT_EQ(etat.nirRefuse, c.refus) << c.nir;
    }
}

TEST(ControleCleNir, aWrongKeyIsAskedOnceThenReplacedAndReportedOnce) {
    EtatNirDossier etat;
    ControleNir demande = ControleCleNir(etat, "00042", kNirExemple, "12");
    ASSERT_TRUE(demande.demande);
    EXPECT_EQ(*demande.demande, (DemandeCle{invite("00042"), "OUI"}));
    EXPECT_FALSE(demande.ligne);
    EXPECT_FALSE(etat.anomalieSignalee); // nothing decided before the answer

    ControleNir remplacee = ControleCleNir(etat, "00042", kNirExemple, "12", "oui");
    EXPECT_FALSE(remplacee.demande);
    EXPECT_EQ(remplacee.cle, "70");
    EXPECT_EQ(remplacee.ligne, ligneCle("70"));

    // The next act of the dossier on the same NIR: no prompt, the key replaced, no new row.
    ControleNir suivante = ControleCleNir(etat, "00042", kNirExemple, "12");
    EXPECT_FALSE(suivante.demande);
    EXPECT_EQ(suivante.cle, "70");
    EXPECT_FALSE(suivante.ligne);
}

TEST(ControleCleNir, aRefusedKeyStaysAndIsReportedOnce) {
    for (std::string_view reponse : {"NON", ""}) { // Cancel answers empty
        EtatNirDossier etat;
        ASSERT_TRUE(ControleCleNir(etat, "00042", kNirExemple, "12").demande);
        ControleNir refusee = ControleCleNir(etat, "00042", kNirExemple, "12", reponse);
        EXPECT_EQ(refusee.cle, "12") << reponse;
        EXPECT_EQ(refusee.ligne, ligneCle("12")) << reponse;
        ControleNir suivante = ControleCleNir(etat, "00042", kNirExemple, "12");
        EXPECT_FALSE(suivante.demande) << reponse;
        EXPECT_EQ(suivante.cle, "12") << reponse;
        EXPECT_FALSE(suivante.ligne) << reponse;
    }
}

TEST(ControleCleNir, aReplacedKeyIsWrittenOnTwoDigits) {
    EtatNirDossier etat;
    ControleNir r = ControleCleNir(etat, "00042", kNirCleCinq, "07", "OUI");
    EXPECT_EQ(r.cle, "05");
    EXPECT_EQ(r.ligne, ligneCle("05"));
}

TEST(ControleCleNir, theDossiersFirstAnomalyIsItsOnlyRow) {
    EtatNirDossier etat;
    EXPECT_EQ(ControleCleNir(etat, "00042", "", "").ligne, (LigneAnomalieNir{kAbsent, true}));
    // Absent again: still the placeholder, no second row.
    ControleNir encore = ControleCleNir(etat, "00042", "", "");
    EXPECT_EQ(encore.nir, "9999999999999");
    EXPECT_FALSE(encore.ligne);
    EXPECT_FALSE(encore.demande);
    // Another line's wrong key is still offered, and replaced without a row.
    ASSERT_TRUE(ControleCleNir(etat, "00042", kNirExemple, "12").demande);
    ControleNir cle = ControleCleNir(etat, "00042", kNirExemple, "12", "OUI");
    EXPECT_EQ(cle.cle, "70");
    EXPECT_FALSE(cle.ligne);
    // A second NIR with a wrong key gets its own prompt.
    ControleNir autre = ControleCleNir(etat, "00042", kNirCleCinq, "12");
    ASSERT_TRUE(autre.demande);
    EXPECT_EQ(autre.demande->invite, invite("00042"));
}

TEST(ControleCleNir, aNirWithoutKeyIsReportedOnceAndRefusesEveryCall) {
    EtatNirDossier etat;
    EXPECT_TRUE(ControleCleNir(etat, "00042", "12345", "").ligne);
    ControleNir encore = ControleCleNir(etat, "00042", "12345", "");
    EXPECT_TRUE(encore.nirRefuse);
    EXPECT_FALSE(encore.ligne);
    // It leaves the dossier's anomaly row free for a wrong key.
    ControleNir cle = ControleCleNir(etat, "00042", kNirExemple, "12", "NON");
    EXPECT_FALSE(cle.nirRefuse);
    EXPECT_EQ(cle.ligne, ligneCle("12"));
    EXPECT_TRUE(etat.nirRefuse);
}

} // namespace
} // namespace pyl
