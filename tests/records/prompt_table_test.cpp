/*
 * Checks three tables keyed by job code: the rows of a job's question sheet, the labels and
 * defaults of its printer rows, and the tests its answers must pass. The refusal cases start from
 * one sheet of passing answers and spoil a single cell, so the refusal can only come from that
 * cell. In an answer table the first index is the answer number and column 2 holds what was typed.
 */
#include "records/prompt_table.h"

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"

using namespace pyl;

namespace {

// Answers that pass every test of the cycle jobs; a case changes one of them.
TableReponses valables() {
    // Answers 7, 8, 9 and 12 are not set here. The file95-3 cases that pass rely on 7, 8 and 12
    // being optional, so an answer that becomes mandatory must be added to this list or those
    // cases break.
    TableReponses r;
    for (auto [k, v] : std::initializer_list<std::pair<int, const char*>>{{1, "1"},
                                                                          {2, "IMP"},
                                                                          {3, "V"},
                                                                          {4, "9"},
                                                                          {5, "501"},
                                                                          {6, "01022024"},
                                                                          {10, "1"},
                                                                          {11, "D"}})
        r[std::size_t(k)][2] = v;
    return r;
}

} // namespace

TEST(TableQuestionnaires, everyJobHasItsRowCountAndAnUnknownCodeTheElevenDefaultRows) {
    struct Cas {
        std::string code;
        int lignes;
        // Row whose label is compared, or -1 for a sheet that has no labelled row.
        int ligne;
        std::string libelle;
    } cas[] = {
        {"file95-1", 11, 10, "Définitif (D)  Provisoire (P)"_w},
        {"file95-2", 12, 10, "Texte 1 "},
        {"file95-3", 23, 22, "SI FACTURES GRATUITE OUI"},
        {"file95-3", 23, 8, "Rupture lot par section OUI NON"},
        {"file95-4", 7, 6, "Modification code exo OUI NON"},
        {"file95-6", 13, 12, "Année ex 2001"_w},
        {"file95-7", 6, 4, "Repère cycle de facturation"_w},
        {"file95-8", 7, 6, ""},
        {"file95-H", 7, 6, "TOUT SAUF TIERS-PAYANT No (ex 2)"},
        {"file95-L", 5, 4, "Impression OUI NON"},
        {"file95-O", 4, -1, ""},
        {"file95-Q", 6, 5, "Modéle ( 4 = QUIRVEL )"_w},
        {"file95-U", 16, 13, "N° d'Arret"_w},
        {"pyl-75", 8, 7, "Saut de page par lot  O/N"},
        {"pyl-77", 9, 5, ""},
        {"pyl-77", 9, 8, "Cycle (facultatif)"},
        {"", 11, 4, "Département (91,93,94)"_w},
        {"file95-X", 11, 8, "Date Edition Bordereaux en clair "},
    };
    for (const auto& [code, lignes, ligne, libelle] : cas) {
        Questionnaire q = questionnaire(code, 3);
        EXPECT_EQ(q.nombreLignes, lignes) << code;
        // The labels leave out the first four rows, so row 10 of the 11 rows of file95-1 is
        // libelles[6], and file95-O, with 4 rows, has none. A wrong size must end the test here,
        // because the next lines index the vector.
        ASSERT_EQ(int(q.libelles.size()), lignes - 4) << code;
        if (ligne >= 4) {
            EXPECT_EQ(q.libelles[std::size_t(ligne - 4)], libelle) << code;
        }
    }
    // One section: no section cut to ask.
    EXPECT_EQ(questionnaire("file95-3", 1).libelles[8 - 4], "");
}

TEST(TableQuestionnaires, printerRowsDependOnTheJob) {
    // Printer rows count from 0, one less than the answer numbers tested below: row 2 is the
    // orientation, refused as answer 3, and row 3 the font size, refused as answer 4.
    EXPECT_EQ(libelleImprimante("file95-4", 2), "Orientation des Bordereaux (V/H)");
    EXPECT_EQ(libelleImprimante("file95-1", 2), "Orientation des Bordereaux (V/H)");
    EXPECT_EQ(libelleImprimante("file95-3", 2), "Orientation (V/H)");
    EXPECT_EQ(libelleImprimante("file95-3", 1), "Imprimante par défaut "_w.str());
    EXPECT_EQ(valeurImprimanteParDefaut("file95-1", 3), "7.5");
    EXPECT_EQ(valeurImprimanteParDefaut("file95-3", 3), "9");
    EXPECT_EQ(valeurImprimanteParDefaut("pyl-77", 0), "1");
}

TEST(VerifierReponses, eachTestOfAJobRefusesWithItsMessageAndTail) {
    // Tail of the refusals for file95-1, file95-4, file95-7 and file95-8. The file95-3 messages
    // come without it, and file95-2 has a longer one that names the button to click again.
    const std::string corrigez = "\r\n\r\nVeuillez corrigez.";
    struct Cas {
        std::string code;
        int k;
        // For answer 1 the leading number has to lie within 1 to 3: "2ab" counts as 2 and passes,
        // while "a" is refused like "0" and "4".
        std::string valeur;
        std::optional<std::string> message; // none: passes
        // The cases for file95-1, file95-2 and file95-3 send the cursor to row k - 1, so answer 7
        // gives 6; those for file95-4, file95-7 and file95-8 leave it at 0.
        int curseur = 0;
    } cas[] = {
        {"file95-4", 1, "0",
         "Veuillez vérifier le port imprimante ! \r\nEn général, ce doit être : 1 "_w + corrigez},
        {"file95-4", 1, "4",
         "Veuillez vérifier le port imprimante ! \r\nEn général, ce doit être : 1 "_w + corrigez},
        {"file95-4", 1, "a",
         "Veuillez vérifier le port imprimante ! \r\nEn général, ce doit être : 1 "_w + corrigez},
        {"file95-4", 1, "3", std::nullopt},
        {"file95-4", 1, "2ab", std::nullopt}, // its numeric value is 2
        {"file95-3", 1, "0",
         "Veuillez vérifier le port imprimante ! \r\nEn général, ce doit être : 1 pour l'imprimante en local"_w,
         0},
        {"file95-7", 2, "", "Aucune imprimante n'a été sélectionnée ! "_w + corrigez},
        {"file95-8", 3, "", "Aucune orientation d'impression n'a été saisie ! "_w + corrigez},
        {"file95-2", 4, "",
         "Aucune taille de police d'impression n'a été saisie ! "_w +
             "\r\n\r\nRe-Cliquez sur ' factures individuelles puis impression ' et corrigez.",
         3},
        {"file95-4", 5, "", "Veuillez saisir le cycle de facturation" + corrigez},
        {"file95-4", 6, "1.2.2024", std::nullopt}, // eight characters
        {"file95-4", 6, "0102202", "Veuillez vérifier la date ! "_w + corrigez},
        {"file95-1", 6, "010220245", "Veuillez vérifier la date ! "_w + corrigez, 5},
        {"file95-3", 7, "12a", "Veuillez vérifier la zone ' A partir de quel dossier : '"_w, 6},
        {"file95-3", 7, "", std::nullopt},
        {"file95-3", 7, " 12 ", std::nullopt},
        {"file95-3", 8, "x", "Veuillez vérifier la zone ' Jusqu'à quel dossier : '"_w, 7},
        {"file95-3", 10, "", "Veuillez saisir la zone : ' Délai fin de pc\r\nEn général : 1"_w, 9},
        {"file95-3", 12, "oui", std::nullopt},
        {"file95-3", 12, "", std::nullopt},
        {"file95-3", 12, "NON", "Veuillez vérifier rappel (OUI ou rien)"_w, 11},
        {"file95-1", 11, "p", std::nullopt},
        {"file95-1", 11, "X",
         "Veuillez vérifier la zone ' Définitif(D) Provisoire(P) ' ! "_w + corrigez, 10},
        {"file95-L", 1, "0", std::nullopt}, // a job without tests
        {"pyl-77", 6, "", std::nullopt},
    };
    for (const auto& [code, k, valeur, message, curseur] : cas) {
        TableReponses r = valables();
        r[std::size_t(k)][2] = valeur;
        auto erreur = verifierReponses(code, r);
        // Has to stop the test: after a mere EXPECT, an unexpected refusal would reach the
        // comparison below and dereference an empty message.
        ASSERT_EQ(erreur.has_value(), message.has_value()) << code << " " << k << " " << valeur;
        if (!erreur) continue;
        EXPECT_EQ(erreur->reponse, k) << code;
        EXPECT_EQ(erreur->message, *message) << code << " " << k;
        EXPECT_EQ(erreur->ligneCurseur, curseur) << code << " " << k;
        EXPECT_EQ(erreur->marquerLibelle, code == "file95-3") << code;
    }
}

TEST(VerifierReponses, aCycleTypedMustBeThreeDigitsFrom501To999) {
    // Unlike the port, the cycle must be numeric throughout: "5a1" is refused where "2ab" passed
    // as a port. The values 500 and 1000 lie just outside the two limits.
    for (std::string code : {"file95-3", "file95-4", "file95-7", "file95-8", "file95-H"}) {
        for (auto [cycle, passe] :
             std::initializer_list<std::pair<const char*, bool>>{{"501", true},
                                                                 {"999", true},
                                                                 {"500", false},
                                                                 {"000", false},
                                                                 {"1000", false},
                                                                 {"abc", false},
                                                                 {"50", false},
                                                                 {"5a1", false},
                                                                 {"..\\", false}}) {
            TableReponses r = valables();
            r[5][2] = cycle;
            auto erreur = verifierReponses(code, r);
            EXPECT_EQ(!erreur, passe) << code << " " << cycle;
            if (erreur) {
                EXPECT_EQ(erreur->reponse, 5) << code << " " << cycle;
            }
        }
    }
    // The cycle's rule trims, in every job.
    TableReponses r = valables();
    // Five characters as typed, three once trimmed, so the length is measured after trimming.
    r[5][2] = " 505 ";
    EXPECT_FALSE(verifierReponses("file95-3", r));
    EXPECT_FALSE(verifierReponses("file95-4", r));
}

TEST(VerifierReponses, testsRunInIncreasingAnswerNumber) {
    TableReponses r = valables();
    // Either blank would be refused alone. The lower number wins, whatever order the answers were
    // filled in, because checking ends at the first refusal.
    r[6][2] = "";
    r[2][2] = "";
    EXPECT_EQ(verifierReponses("file95-4", r)->reponse, 2);
}
