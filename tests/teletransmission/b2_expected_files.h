// The B2 files the writer makes of cycle 501 (centre/centre_cycle.h's invoice records), written
// record by record from the writer's tables: row 1 (FINESS 750123456) and row 2 (750987654),
// and the FAC501-F entry of a file; the destination row they are made for and the check of a
// file's totals. Header only, needs no program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "centre/centre_cycle.h"
#include "platform/text/numbers.h"
#include "records/b2_layouts.h"
#include "records/destination_table.h"

namespace pyl::test::b2 {

// Slots 0 and 9 to 15 come back as literals in entete000() and enteteLot(): 381, ETS001, 189, 01,
// 03, the name and 38199. Change them together.
inline DestinataireTeletransmission ligneTeletrans(std::string finess) {
    DestinataireTeletransmission l{};
    l[0] = std::move(finess);
    l[1] = "CMP";
    l[9] = "381";
    l[10] = "ETS001";
    l[11] = "189";
    l[12] = "01";
    l[13] = "03";
    l[14] = "CMPP LES TILLEULS";
    l[15] = "38199";
    // The blanks around the folder name are part of the test: b2_cycle_fixture.h looks for the
    // files under TELETRANS without them.
    l[16] = " TELETRANS ";
    l[20] = " 1";
    return l;
}

// The pieces add up to 128 characters, as in every record built here. 00000038199381 ends with
// slots 15 and 9 of the destination row, and 260215 is the fixture's answer 15022026 written year
// first. premier lets fin999() reuse the beginning.
inline std::string entete000(std::string_view finess, std::string_view premier = "000") {
    return enr({premier, "TE", "00000" + std::string(finess), blancs(6), "CT", "00000038199381",
                blancs(6), "TR", "26 501", "260215", "CP  ", "B2", " ", " ", blancs(13), "128",
                blancs(6), "VONDI ZAZIROZIVAZO 0639981357 ", blancs(7)});
}
inline std::string fin999(std::string_view finess, std::string_view enregistrements,
                          std::string_view lots) {
    // The 999 shares the first 55 characters of the 000, up to and including "26 501". Then come 8
    // for the record count, 19 blanks, 3 for the lot count and 43 blanks: 128.
    return entete000(finess, "999").substr(0, 55) + std::string(enregistrements) + blancs(19) +
           std::string(lots) + blancs(43);
}
inline std::string enteteLot(std::string_view finess, std::string_view lot) {
    return enr({"1", finess, "ETS001", "381", lot, "189", "01", "03",
                std::string("CMPP LES TILLEULS") + blancs(23), "B2", "260215", " ", "CP", " ",
                "062005", "U", blancs(40)});
}
// Serves invoices A and B, which differ here only in the establishment and the invoice number.
inline std::string type2A(std::string_view finess, std::string_view numero) {
    return enr({"2",         finess,      " 1850375123456",
                "42",        "000",       numero,
                "1",         "000000012", "01",
                "381",       "3800",      "3",
                "260105",    "000000",    "381",
                "000",       "10",        "2",
                "260105",    "000000000", " ",
                "150310",    "1",         "260105",
                "260128",    "01",        "00",
                "         M"});
}
// The amounts tie together: 45600 + 2400 = 48000, and with the 250 on top the last one is 48250.
// lignes is the number of act lines on 3 digits, where finLot() wants 4.
inline std::string type5A(std::string_view finess, std::string_view numero,
                          std::string_view lignes) {
    return enr({"5", finess, " 1850375123456", "42", "000", numero, lignes, "00048000", "00045600",
                "00000000", "00000000", "00002400", "00000250", "00000000", blancs(17), "00048250",
                blancs(6)});
}
// The "001" after finess is the number of invoices in the lot, so this fits lots of a single
// invoice. The three amounts take 9 digits here against 8 in the type 5 record.
inline std::string finLot(std::string_view finess, std::string_view lignes,
                          std::string_view facture, std::string_view remboursable,
                          std::string_view mutuelle, std::string_view lot) {
    return enr({"6", finess, "001", lignes, "0001", "001", facture, remboursable, mutuelle, lot,
                " ", " ", blancs(4), blancs(36), blancs(32)});
}

// Row 1: lot 7 (invoice A, two act lines), lot 8 (invoice C, none).
inline std::string fichierLigne1() {
    const std::string f = "750123456";
    std::string b2 = entete000(f) + enteteLot(f, "007") + type2A(f, "005010001");
    // Three acts at 12000 make 36000, refunded at 100 percent, hence the same amount twice more.
    b2 += enr({"3",       f,          " 1850375123456",
               "42",      "000",      "005010001",
               "19",      "189",      "260105",
               "260107",  "CMPP ",    "003",
               " ",       "00100",    "R",
               "00000",   "0012000",  "00036000",
               "100",     "00036000", "00036000",
               "0000000", "   ",      "G",
               " ",       "0000000"});
    // One act at 12000 refunded at 080 percent gives 9600, and the extra 250 of the last piece
    // brings the total to 12250. With the line before: 36000 + 12000 = 48000, 36000 + 9600 = 45600
    // and 36000 + 12250 = 48250, the amounts of type5A().
    b2 += enr({"3",       f,          " 1850375123456",
               "42",      "000",      "005010001",
               "19",      "189",      "260112",
               "260112",  "CMPP ",    "001",
               " ",       "00100",    "R",
               "00000",   "0012000",  "00012000",
               "080",     "00009600", "00012250",
               "0000000", "   ",      " ",
               " ",       "0000250"});
    b2 += type5A(f, "005010001", "002");
    b2 += finLot(f, "0002", "000048250", "000045600", "000000250", "007");
    b2 += enteteLot(f, "008");
    // An invoice without act lines still gets its type 2 and type 5 records, with no type 3
    // between them and a line count of zero.
    b2 += enr({"2",       f,           " 2990175123456",
               "11",      "000",       "005010003",
               "1",       "000000015", "01",
               "381",     "3800",      "3",
               "260201",  "000000",    "381",
               "000",     "10",        "2",
               "260201",  "000000000", " ",
               "120620",  "1",         "260201",
               "260201",  "01",        "00",
               blancs(10)});
    b2 += enr({"5", f, " 2990175123456", "11", "000", "005010003", "000", "00000000", "00000800",
               "00000000", "00000000", "00000000", "00000000", "00000000", blancs(17), "00001000",
               blancs(6)});
    b2 += finLot(f, "0000", "000001000", "000000800", "000000000", "008");
    // Twelve records: the 000, seven less one for lot 7 (1, 2, 3, 3, 5, 6), four for lot 8 (1, 2,
    // 5, 6) and the 999 itself.
    return b2 + fin999(f, "00000012", "002");
}

// Row 2: lot 3 (invoice B, one act line).
inline std::string fichierLigne2() {
    const std::string f = "750987654";
    std::string b2 = entete000(f) + enteteLot(f, "003") + type2A(f, "005010002");
    b2 += enr({"3",       f,          " 1850375123456",
               "42",      "000",      "005010002",
               "19",      "189",      "260110",
               "260110",  "CMPP ",    "001",
               " ",       "00100",    "R",
               "00000",   "0012000",  "00012000",
               "100",     "00012000", "00012000",
               "0000000", "   ",      " ",
               " ",       "0000000"});
    // Invoice B has the same totals as A although its only act line is 12000: the type 5 amounts
    // are not the sum of the type 3 lines.
    b2 += type5A(f, "005010002", "001");
    b2 += finLot(f, "0001", "000048250", "000045600", "000000250", "003");
    // Seven records: 000, 1, 2, 3, 5, 6 and 999.
    return b2 + fin999(f, "00000007", "001");
}

inline std::string entreeF(std::string_view chemin, std::string_view rang) {
    std::string e = "01381   " + std::string(chemin);
    // The prefix takes 8 characters, which leaves 54 for the path. A shorter path is padded and a
    // longer one cut, so rang always starts at offset 62.
    e.resize(62, ' ');
    return e + std::string(rang);
}

// Lot totals of each type 6 against the sums of its type 5 records, counts of the 999, every
// record cut with its layout.
inline void verifieTotaux(const ChampsB2& champs, const std::string& fichier) {
    std::int64_t facture = 0, remboursable = 0, mutuelle = 0;
    int factures = 0, lots = 0, enregistrements = 0;
    // fichier must be a whole number of 128-character records with no separators, since each step
    // takes a full 128.
    for (std::size_t debut = 0; debut < fichier.size(); debut += 128) {
        const std::string_view e(fichier.data() + debut, 128);
        ++enregistrements;
        // Slots are not the type digits: 1 and 2 are types 1 and 2, but 4 is type 5, 5 is type 6
        // and 6 is the 999.
        const int slot = *modeleEnregistrementB2(e);
        const ValeursChampsB2 v = DecoupeEnregistrementB2(champs, slot, e);
        // A lot header restarts the sums and the invoice count, while lots and enregistrements run
        // over the whole file.
        if (slot == 1) facture = remboursable = mutuelle = factures = 0, ++lots;
        if (slot == 2) ++factures;
        if (slot == 4) {
            // The indexes into v count the pieces of the builders above from 1: in type5A(), v[16]
            // is 00048250, v[9] is 00045600 and v[13] is 00000250.
            facture += montantSigne(v[16]);
            remboursable += montantSigne(v[9]);
            mutuelle += montantSigne(v[13]);
        }
        if (slot == 5) {
            EXPECT_EQ(montantSigne(v[3]), factures);
            EXPECT_EQ(montantSigne(v[7]), facture);
            EXPECT_EQ(montantSigne(v[8]), remboursable);
            EXPECT_EQ(montantSigne(v[9]), mutuelle);
        }
        if (slot == 6) {
            // The count already includes the 000 and this 999, so fichierLigne1() must state 12
            // here and 2 lots below.
            EXPECT_EQ(montantSigne(v[10]), enregistrements);
            EXPECT_EQ(montantSigne(v[12]), lots);
        }
    }
}

} // namespace pyl::test::b2
