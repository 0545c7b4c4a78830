#include "billing/rules/daily_price.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

TEST(PrixJournee, firstRowOfTheCodeYearAndMonth) {
    const std::vector<std::vector<std::string>> lignes = {
        {"1", "2023", "1501", "3112", "45.10"}, // every month: the days are not compared
        {"1", "2023", "0103", "3103", "99.99"}, // March again: the first row wins
        {"2", "99", "0101", "3112", "10"},
        {"3", "0", "0101", "3112", "20"},
        {"4", "5", "0101", "3112", "30"}, // year 5
        {"4", "2005", "0101", "3112", "31"},
        {"5", "2023", "0111", "2802", "50"}, // across the new year: never matches
        {"6", "85", "0101", "3112", "60"},
        {"07", "2024", "0102", "3006", "70,5"}, // code by value; price as written
        {"8", "15", "0101", "3112", "80"},      // year 15, not 2015
        {"9", "2024"},                          // a short row matches nothing
    };
    struct Cas {
        std::string_view date;
        int code;
        std::string_view attendu;
    } cas[] = {
        {"01/01/2023", 1, "45.10"}, {"01/12/2023", 1, "45.10"}, {"01/03/2023", 1, "45.10"},
        {"01/01/2024", 1, ""},      {"01/06/1999", 2, "10"},    {"01/06/2099", 2, ""},
        {"01/06/2000", 3, "20"},    {"01/06/2005", 4, "31"},    {"01/12/2023", 5, ""},
        {"01/01/2023", 5, ""},      {"01/03/1985", 6, "60"},    {"01/02/2024", 7, "70,5"},
        {"01/06/2024", 7, "70,5"},  {"01/07/2024", 7, ""},      {"01/01/2015", 8, ""},
        {"01/01/2024", 9, ""},      {"01/01/2023", 12, ""},     {"01/01/2023", 0, "0"},
    };
    for (auto [date, code, attendu] : cas)
        EXPECT_EQ(PrixJournee(date, code, lignes), attendu) << date << " code " << code;
}

TEST(PrixJournee, missingOrEmptyFile) {
    EXPECT_EQ(PrixJournee("01/01/2023", 1, {}), "");
    EXPECT_EQ(PrixJournee("01/01/2023", 0, {}), "0");
}

} // namespace
} // namespace pyl
