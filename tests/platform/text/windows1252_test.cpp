/*
 * Checks the conversion between UTF-8 and one-byte Windows-1252 text, and upper-casing on the
 * one-byte form, by converting there and back.
 */
#include <gtest/gtest.h>

#include "platform/text/windows1252.h"

using namespace pyl;

TEST(Windows1252, literalsAreWindows1252Bytes) {
    std::string_view fevrier = "Février"_w;
    EXPECT_EQ(fevrier.size(), 7u);
    EXPECT_EQ(fevrier[1], '\xE9');
    EXPECT_EQ(std::string_view("€Œ…"_w), "\x80\x8C\x85");
    EXPECT_EQ(std::string_view("Hélène"_w).size(), 6u);
}

TEST(Windows1252, everyByteRoundTripsThroughUtf8) {
    std::string tous;
    // Runs through all 256 values, so the five bytes that Windows-1252 leaves undefined must
    // survive too.
    for (int b = 0; b < 256; ++b) tous += char(b);
    EXPECT_EQ(depuisUtf8(versUtf8(tous)), tous);
    EXPECT_EQ(versUtf8("Août"_w), "Août");
    // One question mark replaces the whole character, not each of its three UTF-8 bytes.
    EXPECT_EQ(depuisUtf8("日"), "?");
}

TEST(Windows1252, upperCasesAccentedLettersAsWindowsDoes) {
    struct Cas { std::string_view texte, attendu; } cas[] = {
        {"centre nord", "CENTRE NORD"},
        {"Hélène çà œuvre", "HÉLÈNE ÇÀ ŒUVRE"},
        {"ÿ÷ß", "Ÿ÷ß"}, // ÷ is no letter, ß has no capital here
    };
    for (auto [texte, attendu] : cas)
        EXPECT_EQ(versUtf8(majuscules(depuisUtf8(texte))), attendu) << texte;
}
