/*
 * Tests the functions that turn 384-character invoice records into what the list shows: the 14
 * cells of a row, the column headings, and two strings of 64-character summary blocks, one for the
 * lots and one for the bordereaux. Records come from enregistrement and expected blocks from
 * recap, so the place of a field is spelt out apart from the code under test. The summaries depend
 * on the order of the records as well as on their contents.
 */
#include "documents/rules/invoice_list_summary.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "documents/rules/invoice_records_fixture.h"
#include "platform/text/windows1252.h"

using namespace pyl;
using test::enregistrement;
using test::Facture;

namespace {

// A fixed-width field: shorter text is padded with blanks, longer text is cut.
std::string champ(std::string_view valeur, std::size_t largeur) {
    std::string t(valeur);
    t.resize(largeur, ' ');
    return t;
}

// A LigneRecapitulatif spelt field by field: 1-9 total, 10 blank, 11-19 first, 20-28 last, 29
// blank, 30-35 destination, 36 blank, 37-39 lot, 40-49 blank, 50-51 year, 52-54 blank, 55-59
// tariff, 60-64 blank.
std::string recap(std::string_view total, std::string_view premiere, std::string_view derniere,
                  std::string_view destination = "01-751", std::string_view lot = "001") {
    // The widths add up to 64. The year 24 and the tariff 20241 are fixed because the summarised
    // records keep those defaults.
    return champ(total, 9) + " " + champ(premiere, 9) + champ(derniere, 9) + " " +
           champ(destination, 6) + " " + champ(lot, 3) + std::string(10, ' ') + "24" +
           std::string(3, ' ') + "20241" + std::string(5, ' ');
}

std::array<std::string, 27> lettres() {
    std::array<std::string, 27> l;
    // Entry 0 stays empty, so a letter's index is its section number: C is at 3.
    for (int i = 1; i <= 26; ++i) l[std::size_t(i)] = std::string(1, char('A' + i - 1));
    return l;
}

} // namespace

TEST(CellulesFacture, aRowShowsTheInvoiceFieldsAndKeepsTheWholeRecord) {
    // A ligne and a lot of 000 must come out as blank cells, 005010042 loses its leading zeros,
    // and the blank before DURAND goes.
    Facture f{.ligne = "000", .lot = "000", .sequence = 42, .dossier = 7, .bordereau = 3};
    f.nom = " DURAND";
    std::string e = enregistrement(f);
    std::array<std::string, 14> attendu{"3",          "01-751", "",  "",    "5010042", "7",  e,
                                        "DURAND LEA", "1",      "1", "100", "20241",   "03", "751"};
    EXPECT_EQ(cellulesFacture(e, lettres()), attendu);
}

TEST(CellulesFacture, aSectionZeroIsThePlaceOfTheInvoiceLetter) {
    struct Cas {
        char lettre;
        std::string section;
    } cas[] = {{'C', "3"}, {'Z', "26"}, {'*', "0"}, {' ', "0"}};
    for (auto [lettre, section] : cas) {
        // The section is 00, so the letter decides; one missing from the table gives 0, as a blank
        // does.
        Facture f{.section = "00", .lettre = lettre};
        EXPECT_EQ(cellulesFacture(enregistrement(f), lettres())[8], section) << lettre;
    }
}

TEST(CellulesFacture, theColumnsHaveTheirTitlesAndWidths) {
    const auto& c = colonnesListeFactures();
    EXPECT_EQ(c[2].titre, "Télétransmission"_w);
    EXPECT_EQ(c[4].titre, "Numéro"_w);
    EXPECT_EQ(c[6].titre, "");
    EXPECT_EQ(c[6].largeur, 10);
    EXPECT_EQ(c[7].largeur, 1500);
    // Width 0 hides columns whose cells are still filled, such as the 100 in column 10.
    for (int k : {9, 10, 13}) EXPECT_EQ(c[std::size_t(k)].largeur, 0) << k;
}

TEST(RecapitulatifsCycle, lotRunsAndBordereauxTotalTheirInvoicesAsTheyCome) {
    std::vector<Facture> factures{
        // A zero amount first: the group's first invoice is the next one.
        {.sequence = 1, .bordereau = 1, .montant = "00000000"},
        {.sequence = 2, .bordereau = 1, .montant = "00001000"},
        {.sequence = 3, .bordereau = 1, .montant = "00002000"},
        // A group of one invoice leaves 20-28 blank; lot 000 is blank.
        {.destination = "02752",
         .lot = "000",
         .sequence = 4,
         .bordereau = 2,
         .montant = "00000500"},
        // The first pair again is a new lot group; bordereau 3 has no invoice; a negative
        // amount counts negative.
        {.sequence = 5, .bordereau = 4, .montant = "000-1200"},
        {.sequence = 6, .bordereau = 4, .montant = "00000300"},
    };
    std::vector<std::string> enregs;
    for (const Facture& f : factures) enregs.push_back(enregistrement(f));
    // The views point into enregs, so they are taken once it is complete, and it must outlive
    // them.
    std::vector<std::string_view> vues(enregs.begin(), enregs.end());

    Recapitulatifs r = recapitulatifsCycle(vues);
    EXPECT_EQ(r.lots, recap("3000", "5010002", "5010003") +
                          recap("500", "5010004", "", "02-752", "") +
                          recap("-900", "5010005", "5010006"));
    // A block's place is its bordereau's number, so the unused 3 still takes one, with a total of
    // 0 and blanks.
    EXPECT_EQ(r.bordereaux, recap("3000", "5010002", "5010003") +
                                recap("500", "5010004", "", "02-752", "") + champ("0", 64) +
                                recap("-900", "5010005", "5010006"));
}

TEST(RecapitulatifsCycle, aTotalBackToZeroMakesTheNextInvoiceTheGroupsFirst) {
    // The running total is tested before the amount is added.
    std::vector<Facture> factures{
        {.sequence = 1, .montant = "000-0500"},
        {.sequence = 2, .montant = "00000500"},
        {.sequence = 3, .montant = "00000700"},
    };
    std::vector<std::string> enregs;
    for (const Facture& f : factures) enregs.push_back(enregistrement(f));
    std::vector<std::string_view> vues(enregs.begin(), enregs.end());
    Recapitulatifs r = recapitulatifsCycle(vues);
    // The total before each amount is 0, -500, then 0. The first invoice opens the group, the
    // second becomes its last, and the third opens it again with the last left blank: 700 from
    // 5010003.
    EXPECT_EQ(r.lots, recap("700", "5010003", ""));
    EXPECT_EQ(r.bordereaux, recap("700", "5010003", ""));
}
