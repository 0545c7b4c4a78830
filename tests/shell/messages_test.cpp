/*
 * Checks which strings estNomSimple lets into a path: plain letters, digits, dash and underscore
 * pass, as does an empty string, while separators, dots, spaces and accented letters fail.
 */
#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "shell/messages.h"

using namespace pyl;

TEST(NomSimple, onlyLettersDigitsDashAndUnderscoreCanBecomeAPathComponent) {
    struct Cas {
        std::string valeur;
        bool simple;
    } cas[] = {
        {"WPK", true},  {"mze-1_B", true}, {"", true}, // nothing in it can leave a folder
        {"..", false},  {"W/PK", false},   {"C:\\X", false},
        {"A B", false}, {"C.M", false},    {"Sée"_w, false},
    };
    for (const auto& [valeur, simple] : cas) EXPECT_EQ(estNomSimple(valeur), simple) << valeur;
}
