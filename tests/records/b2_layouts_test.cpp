/*
 * Checks the seven B2 record layouts: loading their definitions, composing a 128-byte record from
 * numbered values, and cutting a record back into its fields. Composition and cutting both work
 * from the ChampsB2 tables that ChargeModelesB2 fills, so the loading comes first. Field numbers
 * start at 1 and layout slots at 0. Composing also writes each padded value back into the
 * ValeursChampsB2 it was given, which lets one record hand its fields to the next but means
 * leftovers must be cleared.
 */
#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "records/b2_layouts.h"

#include <string>

using namespace pyl;

namespace {

ChampsB2 charges() {
    ChampsB2 champs;
    // An empty list of messages means that each slot totalled 128.
    EXPECT_EQ(ChargeModelesB2(champs), std::vector<std::string>{});
    return champs;
}

// 26 capitals and 2 small letters make 28 markers, enough for slot 2, the layout with the most
// fields. As they are distinct, two swapped fields show up.
constexpr std::string_view kMarques = "ABCDEFGHIJKLMNOPQRSTUVWXYZab";

// The record expected when field f holds the f-th of kMarques, from a layout's type and length
// columns written "N3 C2 ..." (N numeric: zeros then the marker; C character: the marker then
// blanks).
std::string attendu(std::string_view colonnes) {
    std::string r;
    std::size_t champ = 0;
    // "N3 C2" gives "00A" then "B ", so "00AB ". Lengths must be at least 1, since longueur - 1 is
    // unsigned and would wrap round on 0.
    for (std::size_t k = 0; k < colonnes.size();) {
        char type = colonnes[k++];
        std::size_t longueur = 0;
        while (k < colonnes.size() && colonnes[k] != ' ')
            longueur = longueur * 10 + std::size_t(colonnes[k++] - '0');
        // Skips the blank between two columns; after the last column it steps past the end, which
        // the loop's < test accepts.
        ++k;
        char m = kMarques[champ++];
        r += type == 'N' ? std::string(longueur - 1, '0') + m : m + std::string(longueur - 1, ' ');
    }
    return r;
}

ValeursChampsB2 marques(int nombre) {
    ValeursChampsB2 v;
    // Field f takes marker f - 1 of the string, the same order as attendu() uses. nombre must not
    // exceed the 28 markers.
    for (int f = 1; f <= nombre; ++f) v[f] = std::string(1, kMarques[std::size_t(f - 1)]);
    return v;
}

} // namespace

TEST(ModelesB2, everyLayoutLoadsWithItsFieldsAndTotals128) {
    ChampsB2 champs = charges();
    const int nombres[kModelesB2] = {19, 20, 28, 26, 17, 15, 13};
    for (int s = 0; s < kModelesB2; ++s) EXPECT_EQ(champs.NombreChampsB2[s], nombres[s]) << s;

    // Names are kept with their blanks.
    EXPECT_EQ(champs.NomsChampsB2[0][1], "TYPE ENR ");
    EXPECT_EQ(champs.NomsChampsB2[1][10], "VERSION NORME B2  ");
    EXPECT_EQ(champs.NomsChampsB2[2][2], " NO FINESS ");
    EXPECT_EQ(champs.NomsChampsB2[3][26], " MONTANT MUTUELLE");
    EXPECT_EQ(champs.NomsChampsB2[4][9], "TOT REMB/sej PH ");
    EXPECT_EQ(champs.NomsChampsB2[6][4], "PG  ");

    // The writers rely on these equal lengths.
    for (int f = 1; f <= 9; ++f)
        EXPECT_EQ(champs.LongueursChampsB2[6][f], champs.LongueursChampsB2[0][f]) << f;
    // Slots 2, 3 and 4 share fields 2 to 6: 9 + 14 + 2 + 3 + 9 = 37 bytes. A value padded for one
    // of these records therefore fits the others unchanged.
    for (int s : {2, 3, 4}) {
        const int longueurs[] = {9, 14, 2, 3, 9};
        for (int f = 2; f <= 6; ++f) EXPECT_EQ(champs.LongueursChampsB2[s][f], longueurs[f - 2]);
    }
}

TEST(ComposeEnregistrementB2, composesEveryLayoutFieldByField) {
    ChampsB2 champs = charges();
    // The columns are written out here instead of being taken from the loaded tables, so a wrong
    // type or length in a definition is caught.
    struct Cas {
        int slot;
        std::string_view colonnes;
    } cas[] = {
        {0, "N3 C2 N14 C6 C2 N14 C6 C2 C6 N6 C4 C2 C1 C1 C13 N3 C6 C30 C7"},
        {1, "N1 N9 C6 N3 N3 C3 C2 C2 C40 C2 N6 C1 C2 C1 C6 C1 C2 C3 C1 C34"},
        {2,
         "N1 N9 C14 N2 N3 N9 N1 N9 N2 N3 N4 N1 N6 N6 N3 N3 N2 N1 N6 N9 C1 N6 N1 N6 N6 N2 N2 C10"},
        {3, "N1 N9 C14 N2 N3 N9 N2 N3 N6 N6 C5 N3 C1 N5 C1 N5 N7 N8 N3 N8 N8 N7 C3 C1 C1 N7"},
        {4, "N1 N9 C14 N2 N3 N9 N3 N8 N8 N8 N8 N8 N8 N8 C17 N8 C6"},
        {5, "N1 N9 N3 N4 N4 N3 N9 N9 N9 N3 C1 C1 C4 C36 C32"},
        {6, "N3 C2 N14 C6 C2 N14 C6 C2 C6 N8 C19 N3 C43"},
    };
    for (auto [slot, colonnes] : cas) {
        std::string enregistrement = attendu(colonnes);
        // Checks the expected record itself first: a slip in the columns above would otherwise
        // look like a fault of the composition.
        ASSERT_EQ(enregistrement.size(), 128u) << slot;
        ValeursChampsB2 v = marques(champs.NombreChampsB2[slot]);
        EXPECT_EQ(ComposeEnregistrementB2(champs, slot, v), enregistrement) << slot;
    }
}

TEST(ComposeEnregistrementB2, padsAndCutsEachValueInBytesAndKeepsThePaddedValue) {
    ChampsB2 champs = charges();
    struct Cas {
        const char* montre;
        int slot, champ; // the field's type and length, from the layouts
        std::string valeur, attendu;
    } cas[] = {
        {"numeric 3", 0, 1, "12", "012"},
        {"numeric 3, one digit", 0, 1, "5", "005"},
        {"numeric 3, overlong: last digits", 0, 1, "123456", "456"},
        {"character 5", 3, 11, "AB", "AB   "},
        {"character 5, overlong: first characters", 3, 11, "ABCDEFG", "ABCDE"},
        {"character 5, empty", 3, 11, "", "     "},
        {"numeric 5, empty", 3, 14, "", "00000"},
        {"numeric 5, a sign padded like a digit", 3, 14, "-12", "00-12"},
        {"character 6, six accented bytes fit", 1, 3, "Hélène"_w, "Hélène"_w},
        {"character 6, a seventh byte is cut", 1, 3, "Hélènes"_w, "Hélène"_w},
    };
    // Only the field under test is set. The others stay empty and are filled with zeros or blanks,
    // which is why the record still has 128 bytes. A numeric value keeps its last characters and a
    // character value its first ones. Lengths count Windows-1252 bytes: "Hélène" takes 6 there but
    // would take 8 in UTF-8 and be cut.
    for (const auto& c : cas) {
        ValeursChampsB2 v;
        v[c.champ] = c.valeur;
        std::string r = ComposeEnregistrementB2(champs, c.slot, v);
        EXPECT_EQ(r.size(), 128u) << c.montre;
        EXPECT_EQ(v[c.champ], c.attendu) << c.montre;
    }

    ValeursChampsB2 v;
    // nombre() stores the plain decimal text; the zeros come only with the composition. Field 4 of
    // slot 1 follows 1 + 9 + 6 = 16 bytes, hence the offset below.
    v.nombre(1, 5);
    v.nombre(4, 12);
    std::string lot = ComposeEnregistrementB2(champs, 1, v);
    EXPECT_EQ(lot.substr(0, 1), "5");
    EXPECT_EQ(lot.substr(16, 3), "012"); // "NO CAISSE", 17-19
    // Set after the first composition, which wrote slot 1's own padded value into field 14. In
    // slot 3 that field is numeric with 5 places, and the sign is treated as one more character.
    v.nombre(14, -12);
    ComposeEnregistrementB2(champs, 3, v);
    EXPECT_EQ(v[14], "00-12");
}

TEST(ComposeEnregistrementB2, paddedValuesCarryIntoTheNextRecord) {
    ChampsB2 champs = charges();
    ValeursChampsB2 v;
    v[1] = "2";
    v[2] = "750000001";
    v[3] = " 1290278551031";
    v[4] = "70";
    v[5] = "0";
    v[6] = "42";
    std::string entete = ComposeEnregistrementB2(champs, 2, v);
    // Only the record type changes. Fields 2 to 6 go on in their padded form: 70, 000 and
    // 000000042 come out the same when padded again.
    v[1] = "5";
    // From field 7 on the two layouts differ, so the values padded for slot 2 must be emptied or
    // they would be printed in the totals.
    for (int f = 7; f <= kChampsB2; ++f) v[f].clear();
    std::string totaux = ComposeEnregistrementB2(champs, 4, v);
    EXPECT_EQ(totaux.substr(1, 37), "750000001 129027855103170000000000042");
    EXPECT_EQ(totaux.substr(1, 37), entete.substr(1, 37));
}

// A writer assigns one record's values over another's: nothing of the longer one may stay behind,
// whatever fields either used, and a copy or a move keeps every field.
TEST(ValeursChampsB2, copiesAndMovesKeepEveryFieldAndLeaveNoneBehind) {
    ValeursChampsB2 longue = marques(28);
    // The last field lies beyond the 28 already filled, with empty ones between, so a copy that
    // stopped at the first gap would lose it.
    longue[kChampsB2] = "fin";
    ValeursChampsB2 courte = marques(3);

    ValeursChampsB2 copie = longue;
    for (int f = 1; f <= 28; ++f) EXPECT_EQ(copie[f], longue[f]) << f;
    EXPECT_EQ(copie[kChampsB2], "fin");

    // The target already holds 28 fields and the last one: fields 4 and up must become empty, not
    // keep their old text.
    copie = courte;
    for (int f = 1; f <= kChampsB2; ++f) EXPECT_EQ(copie[f], courte[f]) << f;

    ValeursChampsB2 deplacee = std::move(longue);
    EXPECT_EQ(deplacee[28], "b");
    EXPECT_EQ(deplacee[kChampsB2], "fin");
    // The same for a move onto a target that is in use. longue and courte are not read again once
    // moved from.
    deplacee = std::move(courte);
    EXPECT_EQ(deplacee[3], "C");
    for (int f = 4; f <= kChampsB2; ++f) EXPECT_EQ(deplacee[f], "") << f;

    ValeursChampsB2 videe = marques(10);
    // Clearing then setting one field must leave a value that carries just that field: the 12
    // markers already in apres disappear, field 2 excepted.
    videe.effacer();
    videe[2] = "x";
    ValeursChampsB2 apres = marques(12);
    apres = videe;
    for (int f = 1; f <= kChampsB2; ++f) EXPECT_EQ(apres[f], f == 2 ? "x" : "") << f;

    ValeursChampsB2 nombres;
    // A number too large for 32 bits keeps its digits, and 0 gives "0" and not an empty text.
    nombres.nombre(5, -1234567890123);
    nombres.nombre(6, 0);
    EXPECT_EQ(nombres[5], "-1234567890123");
    EXPECT_EQ(nombres[6], "0");
}

TEST(ChargeModelesB2, reportsASlotNotTotalling128AndGoesOn) {
    // Each field is written as name, type, length, with a comma after each: type 2 is numeric and
    // 1 character. These twelve fields total 85 bytes, so the thirteenth must bring 43 to reach
    // 128; 42 gives 127 and 44 gives 129. A last length without its comma counts for nothing,
    // which leaves 85.
    const std::string fin999 =
        "TYPE ENR , 2,3 ,TY EM,1,2,NO E,2,14,PG  ,1,6,TD,1,2,ND,2,14,pgd,1,6,"
        "ap,1,2,fichier,1,6,vol,2,8,esp,1,19,nbre lot,2,3,";
    struct Cas {
        const char* montre;
        std::string definition;
        std::string message;
    } cas[] = {
        {"one short", fin999 + "esp,1,42,", "ERREUR DE LONGUEUR  6 127"},
        {"one long", fin999 + "esp,1,44,", "ERREUR DE LONGUEUR  6 129"},
        {"last comma missing: the length is lost", fin999 + "esp,1,43", "ERREUR DE LONGUEUR  6 85"},
    };
    for (const auto& c : cas) {
        DefinitionsB2 definitions = ModelesB2;
        definitions[6] = c.definition;
        ChampsB2 champs;
        EXPECT_EQ(ChargeModelesB2(champs, definitions), std::vector<std::string>{c.message})
            << c.montre;
        // A wrong total is reported but the slot is still filled, down to the name and type of its
        // last field, even when that field's length was lost.
        EXPECT_EQ(champs.NombreChampsB2[6], 13) << c.montre;
        EXPECT_EQ(champs.NomsChampsB2[6][13], "esp") << c.montre;
        EXPECT_EQ(champs.TypesChampsB2[6][13], 1) << c.montre;
    }

    // Two slots in error: both reported in slot order, every slot loaded.
    DefinitionsB2 definitions = ModelesB2;
    const std::string trois(ModelesB2[3]);
    // The last field of slot 3 is 7 long; making it 6 brings the total to 127. Searching from the
    // end leaves an earlier "7," alone.
    const std::string sansDernier = trois.substr(0, trois.rfind("7,")) + "6,";
    definitions[3] = sansDernier;
    const std::string long999 = fin999 + "esp,1,44,";
    definitions[6] = long999;
    ChampsB2 champs;
    EXPECT_EQ(ChargeModelesB2(champs, definitions),
              (std::vector<std::string>{"ERREUR DE LONGUEUR  3 127", "ERREUR DE LONGUEUR  6 129"}));
    // Slots 4 and 5 lie between the two wrong ones: an error in slot 3 must not stop the loading.
    EXPECT_EQ(champs.NombreChampsB2[4], 17);
    EXPECT_EQ(champs.NombreChampsB2[5], 15);
}

TEST(ModelesB2, recordTypeAndCuttingIntoFields) {
    struct Cas {
        std::string_view enregistrement;
        std::optional<int> slot;
    } cas[] = {{"000", 0},        {"1", 1}, {"2", 2},   {"3", 3},
               {"5", 4},          {"6", 5}, {"999", 6}, {"4", std::nullopt},
               {"", std::nullopt}};
    // The slot is not the type digit: after 3 they part, type 5 being slot 4 and type 6 slot 5. An
    // unknown type or an empty record gives no slot.
    for (auto [e, slot] : cas) EXPECT_EQ(modeleEnregistrementB2(e), slot) << e;

    ChampsB2 champs = charges();
    // A totals record: "TOT PART ASS " at 74-81, "MTFPH" at 115-122.
    std::string totaux = "5" + std::string(72, '0') + "00001234" + std::string(33, '0') +
                         "00005678" + std::string(6, ' ');
    ASSERT_EQ(totaux.size(), 128u);
    // The pieces are numbered from 1 like the fields and keep their zeros and blanks.
    auto champsLus = DecoupeEnregistrementB2(champs, 4, totaux);
    EXPECT_EQ(champsLus[12], "00001234");
    EXPECT_EQ(champsLus[16], "00005678");
    EXPECT_EQ(champsLus[17], "      ");

    // A record that ends early is not refused: field 2 gets the 3 characters left of its 9, and
    // the later ones are empty without padding.
    auto court = DecoupeEnregistrementB2(champs, 4, "5123");
    EXPECT_EQ(court[1], "5");
    EXPECT_EQ(court[2], "123");
    EXPECT_EQ(court[3], "");
}
