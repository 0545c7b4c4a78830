/*
 * Checks lireScript from the outside, by the steps it returns and the ErreurScript it throws. One
 * long script covers many kinds of step and their optional words; tables of cases then cover the
 * escapes inside quotes and the lines that must be refused. Since an accepted line gives one step,
 * the tests find a step by its rank among the lines that hold one, not by its line number.
 */
#include "scenario/scenario_script.h"

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"

namespace pyl::scenario {
namespace {

TEST(LireScript, readsStepsWithTheirLinesAndSkipsComments) {
    auto etapes = lireScript("# a comment\n"
                             "start\n"
                             "\n"
                             "type Form91 Text1 \"Hélène\"  # trailing comment\r\n"
                             "click form0 Option1(2)\n"
                             "key form0 Grid1 F2\n"
                             "key form0 Text1 13 1\n"
                             "cell form0 Grid1 2 8 right\n"
                             "select Form91 Combo1 \"1- CENTRE\"\n"
                             "select Form91 Combo1 0\n"
                             "answer message \"Mot de passe incorrect\"\n"
                             "answer message \"Continuer ?\" -> No\n"
                             "answer input \"Quel cycle \" -> \"505\"\n"
                             "answer input \"Quel cycle \" -> cancel\n"
                             "wait 300\n"
                             "dump Form91 Combo1 Text2\n"
                             "dump-file C:\\basic\\ZZACCQBT.1\n");
    ASSERT_EQ(etapes.size(), 15u);
    EXPECT_EQ(etapes[0].genre, GenreEtape::Start);
    EXPECT_EQ(etapes[0].ligne, 2);
    EXPECT_EQ(etapes[1].ligne, 4);
    EXPECT_EQ(etapes[1].texte, std::string("Hélène"_w)); // converted to Windows-1252
    EXPECT_EQ(etapes[1].controle, "Text1");
    EXPECT_EQ(etapes[2].controle, "Option1");
    EXPECT_EQ(etapes[2].indice, 2);
    // F2 is worked out from KeyF1, while the 13 of the next step is taken as a code as it stands.
    EXPECT_EQ(etapes[3].code, 113);
    EXPECT_EQ(etapes[4].code, 13);
    EXPECT_EQ(etapes[4].shift, 1);
    EXPECT_EQ(etapes[5].ligneGrille, 2);
    EXPECT_EQ(etapes[5].colonne, 8);
    EXPECT_EQ(etapes[5].action, ActionCellule::Right);
    EXPECT_EQ(etapes[6].texte, "1- CENTRE");
    EXPECT_FALSE(etapes[6].element);
    EXPECT_EQ(etapes[7].element, 0);
    EXPECT_EQ(etapes[8].bouton, MsgBoxResult::OK); // no arrow: OK
    EXPECT_EQ(etapes[9].bouton, MsgBoxResult::No);
    EXPECT_EQ(etapes[10].genre, GenreEtape::AnswerInput);
    // Comparing the optional with a value also fails when it is empty, so this tells a typed
    // answer from the cancel of the next step.
    EXPECT_EQ(etapes[10].saisie, "505");
    EXPECT_FALSE(etapes[11].saisie);
    EXPECT_EQ(etapes[12].duree, 300);
    EXPECT_EQ(etapes[13].controles, (std::vector<std::string>{"Combo1", "Text2"}));
    // The C++ literal doubles its backslashes; the script itself has single ones, and a bare word
    // keeps them.
    EXPECT_EQ(etapes[14].texte, "C:\\basic\\ZZACCQBT.1");
}

TEST(LireScript, aPressIsLeftUnlessToldAndAHoverNamesItsControl) {
    auto etapes = lireScript("press form1 Picture1(11)\n"
                             "press form1 Command4 right\n"
                             "hover form1 Picture1(5)\n");
    ASSERT_EQ(etapes.size(), 3u);
    EXPECT_EQ(etapes[0].genre, GenreEtape::Press);
    EXPECT_EQ(etapes[0].indice, 11);
    // The line names no button, so this is the default of Etape.
    EXPECT_EQ(etapes[0].boutonSouris, 1);
    EXPECT_EQ(etapes[1].boutonSouris, 2);
    EXPECT_EQ(etapes[2].genre, GenreEtape::Hover);
    EXPECT_EQ(etapes[2].indice, 5);
    EXPECT_THROW(lireScript("press form1 Command4 middle\n"), ErreurScript);
}

TEST(LireScript, textsKeepBackslashesExceptTheirFewEscapes) {
    // ecrit uses raw literals, so its backslashes are the script's own; in lu, an ordinary
    // literal, two stand for one. The fourth case needs its doubled backslash in the script,
    // because a single one before r would be read as a carriage return.
    struct Cas {
        std::string_view ecrit;
        std::string_view lu;
    } cas[] = {
        {R"("c:\basic")", "c:\\basic"},      // a path needs no doubling
        {R"("a\r\nb")", "a\r\nb"},           // CR LF of a message
        {R"("dit \"oui\"")", "dit \"oui\""}, // a quote inside
        {R"("D:\\r00")", "D:\\r00"},         // a backslash before r, doubled
        {R"("")", ""},
    };
    for (auto [ecrit, lu] : cas) {
        // answer message serves as the carrier because it copies its quoted text straight into
        // texte. The script has no final \n, so this also reads a last line without one.
        auto etapes = lireScript("answer message " + std::string(ecrit));
        ASSERT_EQ(etapes.size(), 1u) << ecrit;
        EXPECT_EQ(etapes[0].texte, lu) << ecrit;
    }
}

TEST(LireScript, clockQuestionnaireFilesOfTheProgramFolderAndTheStartingPoint) {
    auto etapes = lireScript("clock \"21/12/2026 10:30\"\n"
                             "clock \"01/01/2026 00:10:59\"\n"
                             "questionnaire \"\"\n"
                             "dump-file programme \"tracelog2026\"\n"
                             "dump-file programme\n"
                             "from main-window\n");
    ASSERT_EQ(etapes.size(), 6u);
    EXPECT_EQ(etapes[0].genre, GenreEtape::Clock);
    EXPECT_EQ(etapes[0].instant, (Horodatage{{2026, 12, 21}, 10, 30, 0}));
    EXPECT_EQ(etapes[1].instant, (Horodatage{{2026, 1, 1}, 0, 10, 59}));
    EXPECT_EQ(etapes[2].genre, GenreEtape::Questionnaire);
    EXPECT_EQ(etapes[2].texte, ""); // the empty code is a job code too
    EXPECT_TRUE(etapes[3].programme);
    EXPECT_EQ(etapes[3].texte, "tracelog2026");
    EXPECT_FALSE(etapes[4].programme); // alone, "programme" is a relative path
    EXPECT_EQ(etapes[4].texte, "programme");
    EXPECT_EQ(etapes[5].genre, GenreEtape::From);
}

TEST(LireScript, refusesWhatIsNotAStepNamingTheLine) {
    struct Cas {
        std::string_view script;
        int ligne;
    } cas[] = {
        {"frobnicate", 1},
        {"start\ntype form0 Text1 nonquoted", 2},
        {"answer message \"open", 1},
        {"key form0 Grid1 Foo", 1},
        {"answer input \"p\" -> maybe", 1},
        {"answer input \"p\"", 1}, // the answer is required
        {"answer message \"x\" -> Maybe", 1},
        {"cell form0 Grid1 2", 1},
        {"cell form0 Grid1 2 8 hover", 1},
        {"click form0", 1},
        {"click form0 Option1(x)", 1},
        {"start now", 1},
        {"wait -5", 1},
        {"clock \"31/02/2026 10:00\"", 1}, // no such day
        {"clock \"21/12/2026\"", 1},       // the time is required
        {"clock \"21/12/2026 24:00\"", 1},
        {"clock 21/12/2026", 1},
        {"questionnaire file95-U", 1},
        {"from", 1},
        {"from login", 1}, // the idle main window is the only starting point
        {"from \"main-window\"", 1},
        {"from main-window now", 1},
        {"start\n\ntype form0 Text1 \"\u2192\"", 3}, // an arrow has no Windows-1252 byte
    };
    for (auto [script, ligne] : cas) {
        // Uses try and catch rather than EXPECT_THROW because the line number has to be read from
        // the exception. A script that is accepted is reported, and the loop goes on to the next
        // case.
        try {
            lireScript(script);
            ADD_FAILURE() << "accepted: " << script;
        } catch (const ErreurScript& e) {
            EXPECT_EQ(e.ligne(), ligne) << script;
        }
    }
}

} // namespace
} // namespace pyl::scenario
