#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "platform/text/numbers.h"

using namespace pyl;

TEST(ValeurNumerique, readsAsFarAsANumberGoes) {
    struct Cas {
        std::string_view texte;
        double attendu;
    } cas[] = {
        {"12 5", 125},                          // blanks are skipped, even between digits
        {"123,45", 123},                        // a comma ends the number
        {"", 0},                                // no number reads 0
        {"abc", 0},                             //
        {"-3", -3},                             //
        {"+7", 7},                              //
        {" - 3", -3},                           // blanks around the sign
        {"-", 0},                               // a sign alone is no number
        {".", 0},                               //
        {"12.5", 12.5},                         // the point is the decimal separator
        {".5", 0.5},                            //
        {"-.5", -0.5},                          //
        {"1 234.56", 1234.56},                  //
        {"1.2.3", 1.2},                         // a second point ends it
        {"3-4", 3},                             // a sign after digits ends it
        {"12a3", 12},                           //
        {"999999999999999", 999999999999999},   // fifteen digits, exact
        {"1234567890123456", 1234567890123456}, //
        {"00012", 12},                          //
        {"  42  \t", 42},                       //
        {"000000123456", 123456},
    };
    for (auto [texte, attendu] : cas) EXPECT_DOUBLE_EQ(valeurNumerique(texte), attendu) << texte;
}

TEST(Centimes, takesValueTimes100PlusAThousandthTruncated) {
    struct Cas {
        double valeur;
        std::int64_t attendu;
    } cas[] = {
        {12.34, 1234}, // 1233.99999... in binary: the thousandth brings it back
        {0.29, 29},    //
        {1.005, 100},  // truncated, not rounded
        {12.349, 1234},  {0, 0}, {9999999.99, 999999999},
        {-12.34, -1234}, // a negative amount loses no cent either
        {-0.29, -29},
    };
    for (auto [valeur, attendu] : cas) EXPECT_EQ(centimes(valeur), attendu) << valeur;
    EXPECT_EQ(centimes(std::string_view("123,45")), 12300);
    EXPECT_EQ(centimes(std::string_view("1 234.56")), 123456);
}

TEST(Centimes, amountsBeyondSixtyFourBitCentsAreInputErrors) {
    for (std::string_view texte : {"93000000000000000", "-93000000000000000"})
        EXPECT_THROW(centimes(texte), std::out_of_range) << texte;
    EXPECT_THROW(centimes(std::numeric_limits<double>::infinity()), std::out_of_range);
    EXPECT_THROW(centimes(std::numeric_limits<double>::quiet_NaN()), std::out_of_range);
    EXPECT_EQ(centimes(std::string_view("90000000000000000")), 9000000000000000000);
}

TEST(ValeurMontant, aTableOrTypedAmountReadsItsCommaAsTheDecimalPoint) {
    struct Cas {
        std::string_view texte;
        std::int64_t centimes;
    } cas[] = {
        {"123,45", 12345}, // the French sheet's comma
        {"123.45", 12345}, {" 12,5 ", 1250},
        {"1,2,3", 120}, // a second separator ends the number, as a second point does
        {"", 0},
    };
    for (auto [texte, attendu] : cas) EXPECT_EQ(centimesMontant(texte), attendu) << texte;
    EXPECT_EQ(valeurNumerique("123,45"), 123); // elsewhere a comma still ends the number
}

TEST(MontantSigne, readsTheSignAfterTheZeros) {
    struct Cas {
        std::string_view champ;
        std::int64_t attendu;
    } cas[] = {
        {"00-12", -12},   // a plain numeric reading would stop at the sign and give 0
        {"0000012", 12},  //
        {"-0012", -12},   //
        {"000000000", 0}, //
        {"", 0},          //
        {"  1234", 1234}, //
        {"0012-", 12},    // a sign after the digits ends them
        {"0000-1234567", -1234567},
        {"123456789012345678", 123456789012345678},
    };
    for (auto [champ, attendu] : cas) EXPECT_EQ(montantSigne(champ), attendu) << champ;
    EXPECT_EQ(montantSigne(zeros(-12, 5)), -12);
    EXPECT_THROW(montantSigne("1234567890123456789"), std::out_of_range);
}

TEST(NombreTexte, carriesALeadingBlankWhenNotNegative) {
    EXPECT_EQ("Dossier " + nombreTexte(12), "Dossier  12");
    EXPECT_EQ(nombreTexte(5), " 5");
    EXPECT_EQ(nombreTexte(-5), "-5");
    EXPECT_EQ(nombreTexte(0), " 0");
    EXPECT_EQ(nombreTexte(std::size_t(7)), " 7");
    EXPECT_EQ(nombreTexte(std::int64_t(123456789012)), " 123456789012");

    struct Cas {
        double valeur;
        std::string_view attendu;
    } cas[] = {
        {12.5, " 12.5"},
        {12.0, " 12"}, // integers without a point
        {-12.5, "-12.5"},
        {1234.56, " 1234.56"}, //
        {0.5, " .5"},
        {-0.5, "-.5"}, // no 0 before the point
        {0.0, " 0"},
        {-0.0, " 0"},       //
        {0.1 + 0.2, " .3"}, // 15 significant digits
        {100.0 / 3, " 33.3333333333333"},
    };
    for (auto [valeur, attendu] : cas) EXPECT_EQ(nombreTexte(valeur), attendu) << valeur;
}

TEST(FixedWidths, lastDigitsOfAHundredOrAThousandPlusTheValue) {
    EXPECT_EQ(deuxChiffres(5), "05");
    EXPECT_EQ(deuxChiffres(0), "00");
    EXPECT_EQ(deuxChiffres(99), "99");
    EXPECT_EQ(deuxChiffres(123), "23");
    EXPECT_EQ(troisChiffres(12), "012");
    EXPECT_EQ(troisChiffres(7), "007");
    EXPECT_EQ("E" + troisChiffres(1) + "_001." + troisChiffres(12), "E001_001.012");
}

TEST(FixedWidths, padOrCutToExactlyTheWidth) {
    EXPECT_EQ(aDroite("12", 5), "   12");
    EXPECT_EQ(aDroite("12", 5, '0'), "00012");
    EXPECT_EQ(aDroite("123456", 4), "3456");
    EXPECT_EQ(aGauche("3", 5), "3    ");
    EXPECT_EQ(aGauche("pyl.exe", 12), "pyl.exe     ");
    EXPECT_EQ(aGauche("programme-long.exe", 12), "programme-lo");
    EXPECT_EQ(zeros(7, 3), "007");
    EXPECT_EQ(zeros(-12, 5), "00-12");
    EXPECT_EQ(zeros(0, 4), "0000");
    EXPECT_EQ(blancs(42, 5), "   42");
    EXPECT_EQ(premiers("ABC", 5), "ABC");
    EXPECT_EQ(premiers("ABCDEF", 2), "AB");
    EXPECT_EQ(derniers("ABCDEF", 4), "CDEF");
    EXPECT_EQ(derniers("AB", 4), "AB");
}

TEST(FormatMasque, placesDigitsFromTheRightAndKeepsLiterals) {
    struct Cas {
        double valeur;
        std::string_view masque, attendu;
    } cas[] = {
        {1234.5, "# ### ###.00", " 1 234.50"},
        {0, "# ### ###.00", "  .00"},                  // '#' without a digit prints nothing
        {0.5, "# ### ###.00", "  .50"},                //
        {123456789, "# ### ###.00", "123 456 789.00"}, // digits beyond the places go left
        {1234567.891, "# ### ###.00", "1 234 567.89"},
        {-1234.5, "# ### ###.00", "- 1 234.50"}, // the sign before the whole result
        {1234567890.12, "### ### ### ###.00", "1 234 567 890.12"},
        {0, "### ### ### ###.00", "   .00"},
        {999999999.99, "## ### ###.00", "999 999 999.99"},
        {0, "#########.00", ".00"},
        {5, "#########.00", "5.00"},
        {2.675, "#########.00", "2.68"}, // half away from zero on the decimal digits
        {-2.675, "#########.00", "-2.68"},
        {0.005, "#.00", ".01"},
        {0.995, "#.00", "1.00"},  // the carry reaches the integer part
        {0.5, "###0.00", "0.50"}, // '0' places print 0
        {0, "######0.00", "0.00"},
        {12.5, "###0.00", "12.50"},
        {100, "####", "100"},
        {99.5, "####", "100"},
        {12.5, "#.##", "12.5"}, // '#' decimals drop trailing zeros
        {12, "#.##", "12."},
        {12.999, "#.##", "13."},
        {1234.5, "# ### ###.##", " 1 234.5"},
        {1.5, "0.0#", "1.5"},
        {-0.001, "#.00", ".00"}, // rounds to zero: no sign
        {1122026, "00/00/0000", "01/12/2026"},
    };
    for (auto [valeur, masque, attendu] : cas)
        EXPECT_EQ(formatMasque(valeur, masque), attendu) << valeur << " " << masque;
}

TEST(FormatMasque, wholeCentsAreExact) {
    struct Cas {
        std::int64_t centimes;
        std::string_view masque, attendu;
    } cas[] = {
        {123450, "# ### ###.00", " 1 234.50"},
        {0, "#########.00", ".00"},
        {-5, "#########.00", "-.05"},
        {99999999999, "### ### ### ###.00", " 999 999 999.99"}, // the blank before 999 is kept
        {123456, "#######.0", "1234.6"},
        {125, "####", "1"},
        {150, "####", "2"},
        {-150, "####", "-2"},
        {-40, "####", ""},
        {1250, "#.##", "12.5"},
    };
    for (auto [montant, masque, attendu] : cas)
        EXPECT_EQ(formatCentimes(montant, masque), attendu) << montant << " " << masque;
    // An amount field: the mask, zero-filled on the left to 12 characters.
    EXPECT_EQ(aDroite(formatCentimes(12345, "#########.00"), 12, '0'), "000000123.45");
    EXPECT_EQ(aDroite(formatCentimes(0, "#########.00"), 12, '0'), "000000000.00");
}

TEST(FormatMasque, digitStringsKeepTheirCharacters) {
    EXPECT_EQ(formatChiffres("01122026", "00/00/0000"), "01/12/2026");
    EXPECT_EQ(formatChiffres("", "00/00/0000"), "00/00/0000");
    EXPECT_EQ(formatChiffres("1850275123456", "# ## ## ## ### ###"), "1 85 02 75 123 456");
    EXPECT_EQ(formatChiffres("185022A123456", "# ## ## ## ### ###"), "1 85 02 2A 123 456");
}
