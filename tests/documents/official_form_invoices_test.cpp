/*
 * Checks cal6, which prints the invoices of cycle 501 on the official form, by comparing what a
 * recording printer received with text written out here. A test builds a Formulaire, alters its
 * records or hooks if need be, announces the expected message, then calls imprimer, which writes
 * the cycle files and runs the print; later changes would have no effect. The dump is compared as
 * one string, so drawing order counts as much as position. The failure tests look at the pages
 * kept, PreFac.CMP and grille5.
 */
#include "documents/official_form_invoices.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "documents/official_form_invoices_fixture.h"
#include "platform/print/wmf_player.h"
#include "platform/text/windows1252.h"

using namespace pyl;
using test::Formulaire;

namespace {

// The drawing list of a page as the form places its fields (x, y before dx and dy).
struct Attendu {
    std::ostringstream o;
    int page = 1;
    // Must equal the fixture's dx "-100" and dy "+200", or the expected positions no longer match.
    int dx = -100, dy = 200;
    // An empty text gives no line. With fixeX the x stays as given while y still takes dy: (11500,
    // 10625) is expected at 11500 10825, but (13600, 750) at 13500 950.
    void texte(int x, int y, std::string_view taille, std::string_view t, bool fixeX = false) {
        if (t.empty()) return;
        o << page << " text " << (fixeX ? x : x + dx) << ' ' << y + dy << " \"Courier New\" "
          << taille << " bold \"" << t << "\"\n";
    }
};

const std::string kMessageImprimante = "Erreur imprimante ! Veuillez vérifier vos connexions."_w +
                                       "\r\n\r\n- Programme : pyl.exe\r\n- Procedure : cal6";

std::string pageFacture1() {
    Attendu a;
    // The picture comes before the fields. Its line from x 0 to 14000 is expected at 100 to 14100,
    // so it moves by +100 and not by the dx of -100 that moves the texts.
    a.o << "1 line 100 200 14100 200\n";
    a.texte(13600, 750, "10", "15032024 ");
    a.texte(300, 1200, "10", "CMPP DES TILLEULS");
    a.texte(4500, 1200, "10", "NO FINESS 990000011");
    a.texte(4500, 1400, "10", "SIRET : 123 456 789 00012");
    a.texte(300, 1400, "10", "1 place Centrale  ");
    a.texte(300, 1600, "10", "BP 12  ");
    a.texte(300, 1800, "10", "99000 VILLEDEMO  ");
    a.texte(4500, 1800, "10", "RIB : 30001 00002 0000000003 04 ");
    a.texte(2500, 2000, "8", "N° d'Arret: A-12 - Date Signat: 01012024 - Date Appli: 01022024"_w);
    a.texte(11500, 1200, "10", "1 ");
    a.texte(11500, 1430, "10", "5010001");
    a.texte(11500, 1670, "10", "12 ");
    a.texte(13000, 1900, "10", "X");
    a.texte(11500, 1900, "10", "1 ");
    a.texte(2700, 2500, "10", "DUPRÉ Léa"_w);
    // The record holds 1602142: 160214 is the birth date yymmdd, printed as 14022016, and the last
    // digit is the rank.
    a.texte(6800, 2900, "10", "14022016 2");
    a.texte(3000, 3150, "10", "01-751-001");
    a.texte(10500, 2500, "10", "DUPRÉ Marc"_w);
    a.texte(10500, 2900, "10", "2850575112042 88");
    a.texte(2200, 2900, "8", "2850575112042 88");
    a.texte(8300, 3500, "10", "12 rue des Lilas 99000 Villedemo");
    a.texte(6900, 4300, "10", "X");
    struct Ligne {
        // The unit price is the line's amount over its quantity: 50000 cents over 5 give 100.00,
        // 3000 over 2 give 15.00. The amount is the reimbursed one for the first line and the
        // mutual one for the other two.
        const char *code, *debut, *fin, *unite, *jours, *total;
        bool marque;
    } lignes[] = {
        {"SEAN+FJ", "01032024", "05032024", "100.00", " 5", "   500.00", true},
        {"PA", "11032024", "12032024", "15.00", " 2", "    30.00", false},
        {"SEAN+FJ", "18032024", "18032024", "20.50", " 1", "    20.50", true},
    };
    int y = 6000;
    for (const Ligne& l : lignes) {
        a.texte(400, y, "10", "10");
        a.texte(950, y, "10", "300");
        a.texte(l.marque ? 1400 : 1500, y, l.marque ? "8" : "10", l.code);
        a.texte(2000, y, "10", l.debut);
        a.texte(3150, y, "10", l.fin);
        a.texte(4600, y, "10", l.unite);
        a.texte(5700, y, "10", l.jours);
        a.texte(6500, y, "10", l.total);
        y += 250;
    }
    // 500.00 + 30.00 + 20.50. With one column in use, the column's total equals the invoice's.
    a.texte(6500, 9000, "10", "   550.50");
    a.texte(6000, 9500, "10", "   550.50");
    a.texte(9500, 9500, "10", "X");
    a.texte(12200, 9500, "10", "X");
    a.texte(3400, 10400, "10", "CPAM DE DEMO 2 rue de la Caisse  99000 VILLEDEMO ");
    a.texte(6000, 750, "10", "Destinataire <1-751-Frais de séjour> *** Centre 001"_w);
    a.texte(12700, 9550, "7", "DR MARTIN");
    a.texte(11500, 10625, "7", "XXXXXXXXXXXXXXXXXXXXXXXXXXX", true);
    a.texte(11500, 10925, "7", "Imprimé officiel agréé"_w, true);
    a.texte(1300, 3350, "10", "01092023");
    a.texte(3500, 3350, "10", "18032024");
    return a.o.str();
}

std::string pageFacture2() {
    Attendu a;
    a.page = 2;
    a.o << "2 line 100 200 14100 200\n";
    a.texte(14100, 450, "10", "RAPPEL NEGATIF");
    a.texte(13600, 750, "10", "15032024 ");
    a.texte(300, 1200, "10", "CMPP DES TILLEULS");
    a.texte(4500, 1200, "10", "NO FINESS 990000011");
    a.texte(4500, 1400, "10", "SIRET : 123 456 789 00012");
    a.texte(300, 1400, "10", "1 place Centrale  ");
    a.texte(300, 1600, "10", "BP 12  ");
    a.texte(300, 1800, "10", "99000 VILLEDEMO  ");
    a.texte(4500, 1800, "10", "RIB : 30001 00002 0000000003 04 ");
    a.texte(2500, 2000, "8", "N° d'Arret: A-12 - Date Signat: 01012024 - Date Appli: 01022024"_w);
    a.texte(11500, 1200, "10", "1 ");
    a.texte(11500, 1430, "10", "5010002");
    a.texte(11500, 1670, "10", "13 ");
    a.texte(13000, 1900, "10", "X");
    a.texte(11500, 1900, "10", "1 ");
    a.texte(2700, 2500, "10", "SANTONI Ange");
    a.texte(6800, 2900, "10", "         1"); // no birth date: 8 blanks, rank 0 reads 1
    a.texte(3000, 3150, "10", "02-123-002");
    a.texte(10500, 2500, "10", "SANTONI Paul");
    a.texte(10500, 2900, "10", "1800799123456 07");
    a.texte(2200, 2900, "8", "1800799123456 07");
    a.texte(8300, 3500, "10", "3 rue Haute 99100 Bourgdemo"); // the insured has no address
    a.texte(6900, 4300, "10", "X");
    for (int k = 0; k < 14; ++k) {
        // Rows fill the left column first, ten of them, then restart at the top of a column 7900
        // further right: k = 10 is at y 6000 again, k = 13 at y 6750.
        int c = k < 10 ? 0 : 7900, y = 6000 + 250 * (k % 10);
        std::string jour = zeros(k + 1, 2) + "032024";
        std::string prix = formatCentimes(1000 + 100 * k, "0.00");
        a.texte(c + 400, y, "10", "10");
        a.texte(c + 950, y, "10", "300");
        a.texte(c + 1500, y, "10", "SEAN"); // a re-billing carries no daily-fee mark
        a.texte(c + 2000, y, "10", jour);
        a.texte(c + 3150, y, "10", jour);
        a.texte(c + 4600, y, "10", prix);
        a.texte(c + 5700, y, "10", " 1");
        a.texte(c + 6500, y, "10", std::string(9 - prix.size(), ' ') + prix);
    }
    // The act rows print positive amounts; the minus sign of the re-billing stands in the totals.
    // Left column: 10.00 to 19.00 make 145.00; right column: 20.00 to 23.00 make 86.00; together
    // 231.00.
    a.texte(6500, 9000, "10", "-   145.00");
    a.texte(14400, 9000, "10", "-    86.00");
    a.texte(6000, 9500, "10", "-   231.00");
    a.texte(9500, 9500, "10", "X");
    a.texte(12200, 9500, "10", "X");
    a.texte(3400, 10400, "10", "MSA     "); // a fund missing from the table: the régime's label
    a.texte(6000, 750, "10", "Destinataire <2-123-Frais de séjour> Centre 001"_w);
    a.texte(12700, 9550, "7", "DR MARTIN");
    a.texte(11500, 10625, "7", "XXXXXXXXXXXXXXXXXXXXXXXXXXX", true);
    a.texte(11500, 10925, "7", "Imprimé officiel agréé"_w, true);
    a.texte(1300, 3350, "10", "02092023");
    // The last day comes from the act lines, which end on 14 March; the record itself holds 240318
    // at position 237.
    a.texte(3500, 3350, "10", "14032024");
    return a.o.str();
}

} // namespace

TEST(FacturesFormulaire, printsEachInvoiceOnItsLandscapePageOverTheFormPicture) {
    Formulaire f;
    f.imprimer();
    EXPECT_EQ(f.imprimante().dump(), "document \"\"\npage 1 landscape\n" + pageFacture1() +
                                         "page 2 landscape\n" + pageFacture2());
    EXPECT_FALSE(test::lireOctets(f.preFac()).empty());
    EXPECT_EQ(test::lireOctets(f.preFac()), "03-15-2024 10:00:00");
    EXPECT_TRUE(f.p->form1.grille5.visible());
    EXPECT_FALSE(f.ui.hourglass());
}

TEST(FacturesFormulaire, aPrinterFaultEndsThePrintWithItsMessageAndPreFacTellsWhatWasPrinted) {
    struct Cas {
        std::string_view dossierEnFaute; // the fault comes as this invoice starts
        // A fault on dossier 13 leaves the first invoice's page and a filled PreFac.CMP; a fault
        // on dossier 12 comes before any page, so the file stays empty.
        std::size_t pages;
        bool preFac;
    } cas[] = {{"00013", 1, true}, {"00012", 0, false}};
    for (const Cas& c : cas) {
        Formulaire f;
        f.pendantFacture = [&](std::string_view dossier) {
            // The hook runs when cal6 asks for the dossier's acts; from there the printer's next
            // operation fails with error 482.
            if (dossier == c.dossierEnFaute) f.imprimante().failNext(482);
        };
        // The file exists but is empty beforehand, so the check below tells one left alone from
        // one written to.
        test::ecrireOctets(f.preFac(), "");
        f.ui.message(kMessageImprimante).titre("FACTURATION");
        f.imprimer();
        std::size_t pages = 0;
        for (const auto& d : f.imprimante().documents()) pages += d.pages.size();
        EXPECT_EQ(pages, c.pages) << c.dossierEnFaute;
        EXPECT_EQ(!test::lireOctets(f.preFac()).empty(), c.preFac) << c.dossierEnFaute;
        EXPECT_TRUE(f.p->form1.grille5.visible());
    }
}

TEST(FacturesFormulaire, anInvoiceTheFormCannotPrintEndsTheDocumentWithoutDrawingIt) {
    const std::string arret = "\r\nImpression arrêtée"_w;
    struct Cas {
        // Applied before imprimer writes the records. Offsets count from 0: 69 is the last act
        // line, where 18 exceeds the cycle's 17 lines; 60 is the quantity, by which the amount is
        // divided; 45 is the prise en charge, of which dossier 13 has one; 8 is the section.
        std::function<void(Formulaire&)> defaut;
        std::string message;
    } cas[] = {
        {[](Formulaire& f) { f.factures[1].replace(69, 5, "00018"); },
         "Facture 5010002 : ligne d'acte 18 absente de D:\\VBWPKQBT\\factures\\FAC501-C.CMP"},
        {[](Formulaire& f) { f.lignesC[4].replace(60, 3, "000"); },
         "Facture 5010002 : ligne d'acte 5 de quantité nulle"_w},
        {[](Formulaire& f) { f.factures[1].replace(45, 2, "02"); },
         "Facture 5010002 : prise en charge 2 absente du dossier 00013"},
        {[](Formulaire& f) { f.factures[1].replace(8, 2, "21"); },
         "Facture 5010002 : section 21 hors de la table des sections"},
        {[](Formulaire& f) {
             // The record carries the dossier number twice, at positions 41-45 and 168-176, so
             // both are changed.
             f.factures[1].replace(40, 5, "00014");
             f.factures[1].replace(167, 9, "000000014");
         },
         "Facture 5010002 : dossier 00014 absent"},
        {[](Formulaire& f) {
             for (int k = 0; k < 7; ++k) f.lignesC.push_back(f.lignesC.back());
             f.factures[1].replace(69, 5, "00024");
         },
         "Facture 5010002 : 21 lignes d'actes, le formulaire n'en contient que 20"},
    };
    for (const Cas& c : cas) {
        Formulaire f;
        c.defaut(f);
        f.ui.message(c.message + arret).titre("FACTURATION");
        f.imprimer();
        // An ASSERT, as the next check reads the first document. Its one page is the first
        // invoice's; the defective second one adds none.
        ASSERT_EQ(f.imprimante().documents().size(), 1u) << c.message;
        EXPECT_EQ(f.imprimante().documents()[0].pages.size(), 1u) << c.message;
        EXPECT_FALSE(test::lireOctets(f.preFac()).empty()) << c.message;
        EXPECT_TRUE(f.p->form1.grille5.visible()) << c.message;
    }
}

TEST(FacturesFormulaire, theDemoFormPictureIsAMetafileThePlayerDraws) {
    Metafile m = readMetafile(test::imageFormulaireFactures(), "11495.wmf");
    EXPECT_DOUBLE_EQ(m.width, 15800);
    EXPECT_DOUBLE_EQ(m.height, 11000);
    int boites = 0, textes = 0;
    for (const MetafileShape& s : m.shapes) {
        boites += s.kind == MetafileShape::Kind::Box && s.outline && !s.fill;
        textes += s.kind == MetafileShape::Kind::Text && !s.text.empty();
    }
    EXPECT_EQ(boites, 8);
    EXPECT_EQ(textes, 8);
}
