// A small cycle 501 as the pre-billing and the lot preparation leave it, its records composed by
// hand: invoice A (row 1, lot 7, dossier 12, two act lines in slot 4 of January 2026), B (row 2,
// lot 3, dossier 12, one act line in slot 7) and C (row 1, lot 8, dossier 15, no act line), in
// that order, and their act lines. The B2 tests check their files against these records; the
// scenario centres are written from them.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "centre/centre_builder.h"
#include "centre/centre_teletrans.h"

namespace pyl::test::b2 {

// A 128-byte record written field by field; a slip in the test's own widths fails loudly.
inline std::string enr(std::initializer_list<std::string_view> champs) {
    std::string r;
    for (std::string_view c : champs) r += c;
    if (r.size() != 128) throw std::logic_error("test record of " + std::to_string(r.size()));
    return r;
}

inline std::string blancs(std::size_t n) {
    return std::string(n, ' ');
}

// An invoice record: the internal header by its zones, then the stored type 2 and type 5.
struct Facture {
    std::string rang = "1";
    std::string lot = "7";
    std::string numero = "005010001";
    std::string premiere = "1";
    std::string derniere = "2";
    std::string groupe = "  1";
    std::string type2;
    std::string type5;

    std::string texte() const {
        std::string f(128, ' ');
        auto placer = [&f](std::size_t position, std::string_view valeur) {
            f.replace(position - 1, valeur.size(), valeur);
        };
        placer(1, "01381");
        placer(9, "00");
        placer(11, "1");
        placer(12, "20261");
        placer(17, "100");
        placer(20, "381");
        placer(23, "O");
        placer(41, "00012");
        placer(50, rang);
        placer(53, lot);
        placer(56, numero);
        placer(65, premiere);
        placer(70, derniere);
        placer(75, "DUPONT");
        placer(87, "JEAN");
        placer(125, groupe);
        placer(128, "A");
        return f + type2 + type5;
    }
};

// Stored type 2 and type 5 records; the zones the writer replaces or leaves hold other values.
inline const std::string kType2A = enr({"2",         "000000016", " 1850375123456",
                                        "42",        "123",       "000000000",
                                        "1",         "000000012", "01",
                                        "381",       "3800",      "3",
                                        "260105",    "000000",    "381",
                                        "999",       "77",        "2",
                                        "260105",    "123456789", "Q",
                                        "150310",    "1",         "260105",
                                        "260128",    "01",        "00",
                                        "         M"});
inline const std::string kType2C = enr({"2",       "000000016", " 2990175123456",
                                        "11",      "000",       "000000000",
                                        "1",       "000000015", "01",
                                        "381",     "3800",      "3",
                                        "260201",  "000000",    "381",
                                        "000",     "10",        "2",
                                        "260201",  "000000000", " ",
                                        "120620",  "1",         "260201",
                                        "260201",  "01",        "00",
                                        blancs(10)});
inline const std::string kType5A =
    enr({"5", "000000016", " 1850375123456", "42", "000", "000000000", "002", "00048000",
         "00045600", "11111111", "22222222", "00002400", "00000250", "33333333",
         "ZZZZZZZZZZZZZZZZZ", "00048250", "XXXXXX"});
inline const std::string kType5C =
    enr({"5", "000000016", " 2990175123456", "11", "000", "000000000", "000", "00000000",
         "00000800", "00000000", "00000000", "00000000", "00000000", "00000000", blancs(17),
         "00001000", blancs(6)});
inline const std::string kLignesC = enr({"3",       "000000004", " 1850375123456",
                                         "42",      "123",       "000000000",
                                         "19",      "189",       "260105",
                                         "260107",  "CMPP ",     "003",
                                         "Z",       "00999",     "R",
                                         "55555",   "0012000",   "00036000",
                                         "100",     "00036000",  "00036000",
                                         "1111111", "PPP",       "G",
                                         "X",       "0000000"}) +
                                    enr({"3",       "000000004", " 1850375123456",
                                         "42",      "000",       "000000000",
                                         "19",      "189",       "260112",
                                         "260112",  "CMPP ",     "001",
                                         " ",       "00100",     "R",
                                         "00000",   "0012000",   "00012000",
                                         "080",     "00009600",  "00012250",
                                         "0000000", "   ",       " ",
                                         " ",       "0000250"}) +
                                    enr({"3",       "000000007", " 1850375123456",
                                         "42",      "000",       "000000000",
                                         "19",      "189",       "260110",
                                         "260110",  "CMPP ",     "001",
                                         " ",       "00100",     "R",
                                         "00000",   "0012000",   "00012000",
                                         "100",     "00012000",  "00012000",
                                         "0000000", "   ",       " ",
                                         " ",       "0000000"});

inline std::vector<std::string> facturesCycle() {
    Facture a;
    a.type2 = kType2A;
    a.type5 = kType5A;
    Facture b = a;
    b.rang = "2";
    b.lot = "3";
    b.numero = "005010002";
    b.premiere = b.derniere = "3";
    b.groupe = "  2";
    b.type5.replace(38, 3, "001");
    Facture c;
    c.lot = "8";
    c.numero = "005010003";
    c.premiere = "4";
    c.derniere = "3";
    c.groupe = "  3";
    c.type2 = kType2C;
    c.type5 = kType5C;
    return {a.texte(), b.texte(), c.texte()};
}

} // namespace pyl::test::b2

namespace pyl::test {

// A destination row of the establishment for that cycle: FINESS as given, extension CMP, fund
// 381, lot header fields ETS001, 189, 01, 03, "CMPP LES TILLEULS", prefix 38199, transmission
// folder TELETRANS, destination type 1; sections, régimes and fund list as given.
DescriptionDestination destinationCycle(std::string finess, std::string sections,
                                        std::string regimes);

// Cycle 501 pre-billed on target k (the description given) (its patients and guide already
// written): the two destination rows 750123456 (section 1, régime 1) and 750987654 (section 2,
// régime 2), January 2026's attendance holding the billed days as "P", and FAC501-A, -B, -C, -E,
// -F, -H, -M, -R, -S and -V as a completed run leaves them (B2 files not written yet), and PreFac
// of the invoices printed.
void ecrireCyclePrefacture(const Centre& centre, const DescriptionCible& cible,
                           std::size_t indexCible);

// The same cycle once tile 6 has marked it on 15 February 2026: the billed days "F", inout501
// with the slots as they were, cycle 501 marked in the guide and cycle 502's first lots (row 1:
// 9, row 2: 4), filemarq, PreFac emptied.
void ecrireCycleMarque(const Centre& centre, const DescriptionCible& cible);

} // namespace pyl::test
