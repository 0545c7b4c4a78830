/*
 * Checks which row of a table serves an invoice, and what is answered when none does. A row passes
 * on establishment, section, régime and fund, and the first to pass gives its number, destination
 * fund and type code. Without one, the number is 0, the destination is the invoice's own fund, and
 * the type code comes from the last row of that establishment holding the régime. The helpers
 * build rows and invoices so that each case spells out only what it varies.
 */
#include "billing/rules/destination_row_choice.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

// A row as the table's loader leaves it: sections, régimes and type codes in 2-character
// codes, funds in 3-character codes.
DestinataireTeletransmission rangee(std::string etablissement, std::string sections,
                                    std::string regimes, std::string nature, std::string caisses,
                                    std::string destination, std::string type) {
    // Indexes are the table's own field numbers, and the fields not set here keep their initial
    // value. Lists are packed without separators, so the width of each code matters: " 2 1" is
    // codes 2 and 1, and "012381" is funds 12 and 381.
    DestinataireTeletransmission l;
    l[1] = std::move(etablissement);
    l[2] = std::move(sections);
    l[3] = std::move(regimes);
    // Kind 2 together with type code 1 drops the fund test. A chosen row whose kind is neither 1
    // nor 2 is still returned, with the last flag of the result set.
    l[4] = std::move(nature);
    l[5] = std::move(caisses);
    // Comes back exactly as written when the row is chosen, whether "D12" or empty.
    l[9] = std::move(destination);
    l[20] = std::move(type);
    return l;
}

// The default site keeps the 880 to 899 fund rule out of play; the cases that exercise it name
// TIMBRAZ. The establishment is fixed, so the mixed-case case builds its invoice directly.
FactureTeletrans facture(int tiers, int caisse, int section, std::string site = "VORLAK") {
    return {tiers, caisse, section, "CMP", std::move(site)};
}

// Many cases differ from a neighbour by one value, to show which condition decides. With type code
// 1 at TIMBRAZ, fund 885 passes a row listing only 381, because it lies within 880 to 899, while
// 879 and 900 fall back to row 0.
TEST(ChoixLigneTeletrans, theFirstRowPassingEveryTestInTableOrder) {
    struct Cas {
        const char* quoi;
        // Order is part of the input: the lowest passing position wins, while the fallback type
        // code comes from the last row holding the régime, even one whose section list excludes
        // the invoice.
        std::vector<DestinataireTeletransmission> lignes;
        FactureTeletrans facture;
        // Row number counted from 1, with 0 for none, then destination fund, type code and the
        // flag that ends the program. Row 0 can still carry a type code: fund 911 against a row
        // for 381 gives "911" and " 7".
        ChoixTeletrans attendu;
    } cas[] = {
        {"another establishment's row is never chosen",
         {rangee("HJ", "", " 1", "1", "381", "381", " 3"),
          rangee("CMP", "", " 1", "1", "381", "382", " 4")},
         facture(1, 381, 1),
         {2, "382", " 4", false}},
        {"field 1 and ExtensionCible compare upper-cased",
         {rangee("cmp", "", " 1", "1", "381", "381", " 3")},
         {1, 381, 1, "Cmp", "VORLAK"},
         {1, "381", " 3", false}},
        {"an empty section field serves every section",
         {rangee("CMP", "", " 1", "1", "381", "381", " 3")},
         facture(1, 381, 7),
         {1, "381", " 3", false}},
        {"a section outside the row's list fails the row",
         {rangee("CMP", " 1 2", " 1", "1", "381", "381", " 3"),
          rangee("CMP", " 3", " 1", "1", "381", "383", " 5")},
         facture(1, 381, 3),
         {2, "383", " 5", false}},
        {"codes compare by value",
         {rangee("CMP", "02", " 2 1", "1", "012381", "D12", "02")},
         facture(1, 12, 2),
         {1, "D12", "02", false}},
        {"two passing rows: the lower number",
         {rangee("CMP", "", " 1", "1", "381", "381", " 3"),
          rangee("CMP", "", " 1", "1", "381", "999", " 4")},
         facture(1, 381, 1),
         {1, "381", " 3", false}},
        {"régime held, fund not: not chosen, its type code stays the scheme code",
         {rangee("CMP", "", " 1", "1", "381", "381", " 7"),
          rangee("CMP", "", " 2", "1", "911", "911", " 8")},
         facture(1, 911, 1),
         {0, "911", " 7", false}},
        {"the last row holding the régime gives the scheme code",
         {rangee("CMP", "", " 1", "1", "381", "381", " 7"),
          rangee("CMP", " 5", " 1", "1", "911", "911", " 6")},
         facture(1, 911, 1),
         {0, "911", " 6", false}},
        {"a row of another establishment gives no scheme code",
         {rangee("HJ", "", " 1", "1", "381", "381", " 7")},
         facture(1, 911, 1),
         {0, "911", "", false}},
        {"no row at all: the invoice's caisse on three digits",
         {},
         facture(1, 12, 1),
         {0, "012", "", false}},
        {"kind 2 with type code 1 takes every fund",
         {rangee("CMP", "", " 1", "2", "381", "881", " 1")},
         facture(1, 911, 1),
         {1, "881", " 1", false}},
        {"kind 1 with type code 1 still needs the fund",
         {rangee("CMP", "", " 1", "1", "381", "881", " 1")},
         facture(1, 911, 1),
         {0, "911", " 1", false}},
        {"kind 2 without type code 1 needs the fund",
         {rangee("CMP", "", " 1", "2", "381", "881", " 2")},
         facture(1, 911, 1),
         {0, "911", " 2", false}},
        {"at TIMBRAZ type code 1 takes the funds 880 to 899",
         {rangee("CMP", "", " 1", "1", "381", "881", " 1")},
         facture(1, 885, 1, "TIMBRAZ"),
         {1, "881", " 1", false}},
        {"at TIMBRAZ, 899 still",
         {rangee("CMP", "", " 1", "1", "381", "881", " 1")},
         facture(1, 899, 1, "TIMBRAZ"),
         {1, "881", " 1", false}},
        {"at TIMBRAZ, not 879",
         {rangee("CMP", "", " 1", "1", "381", "881", " 1")},
         facture(1, 879, 1, "TIMBRAZ"),
         {0, "879", " 1", false}},
        {"at TIMBRAZ, not 900",
         {rangee("CMP", "", " 1", "1", "381", "881", " 1")},
         facture(1, 900, 1, "TIMBRAZ"),
         {0, "900", " 1", false}},
        {"at TIMBRAZ, not without type code 1",
         {rangee("CMP", "", " 1", "1", "381", "881", " 2")},
         facture(1, 885, 1, "TIMBRAZ"),
         {0, "885", " 2", false}},
        {"elsewhere the range is no rule",
         {rangee("CMP", "", " 1", "1", "381", "881", " 1")},
         facture(1, 885, 1),
         {0, "885", " 1", false}},
        {"a chosen row of kind neither 1 nor 2 ends the program",
         {rangee("CMP", "", " 1", "3", "381", "381", " 3")},
         facture(1, 381, 1),
         {1, "381", " 3", true}},
        {"a blank destination fund is the caller's to refuse",
         {rangee("CMP", "", " 1", "1", "381", "", " 3")},
         facture(1, 381, 1),
         {1, "", " 3", false}},
    };
    for (const auto& c : cas) {
        // A fresh table for each case keeps rows from leaking into the next, which would shift the
        // expected row numbers.
        TableTeletrans table;
        table.lignes = c.lignes;
        EXPECT_EQ(ChoixLigneTeletrans(table, c.facture), c.attendu) << c.quoi;
    }
}

} // namespace
} // namespace pyl
