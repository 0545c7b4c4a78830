/*
 * Builds a cycle's invoice file on disk, opens the list on it and checks the three things that
 * result: the grid, the layout of the options, and the summary files L and G. The remaining tests
 * feed it a missing or blank file, an invoice without bordereau and a wrong first bordereau, and
 * check how far the work went before it stopped. Expected messages are scripted before
 * ListeFacturesCycle is called, because the boxes open during that call.
 */
#include "documents/invoice_list.h"

#include <gtest/gtest.h>

#include "documents/invoice_list_fixture.h"
#include "platform/text/windows1252.h"
#include "shell/programme.h"

using namespace pyl;
using test::enregistrement;
using test::Facture;
using test::lireOctets;
namespace fs = std::filesystem;

namespace {

std::string blancs(std::size_t n) {
    return std::string(n, ' ');
}

} // namespace

TEST(ListeFacturesCycle, theGridHoldsOneRowPerInvoiceInFileOrderWithItsHiddenRecord) {
    test::ListeCycle l;
    std::vector<Facture> factures{{.sequence = 1, .dossier = 12},
                                  {.sequence = 2, .dossier = 34},
                                  {.sequence = 3, .dossier = 56, .bordereau = 2}};
    Programme& p = l.ouvrirCycle(factures);
    ListeFacturesCycle(p);

    const Grid& g = p.form1.grille5.grid();
    // Three invoices plus the header row, so invoice n of the file is on row n.
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.cols(), 14);
    EXPECT_EQ(g.fixedRows(), 1);
    EXPECT_EQ(g.textMatrix(0, 0), "Rang");
    EXPECT_EQ(g.textMatrix(0, 7), "Nom prénom"_w.str());
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(g.textMatrix(r, 4), "501000" + std::to_string(r));
        // Column 6 carries the complete file record of the row's invoice; it is made 10 twips
        // wide, not hidden like columns 9 and 13.
        EXPECT_EQ(g.textMatrix(r, 6), enregistrement(factures[std::size_t(r - 1)]));
    }
    EXPECT_EQ(g.textMatrix(2, 5), "34");
    // Column 0 shows the bordereau, not the position in the file: the third invoice belongs to
    // bordereau 2.
    EXPECT_EQ(g.textMatrix(3, 0), "2");
    // The screen is 9600 twips wide: EchelleLargeur is 1.
    EXPECT_EQ(g.columnWidth(6), 10);
    EXPECT_EQ(g.columnWidth(1), 900);
    EXPECT_TRUE(g.columnHidden(9));
    EXPECT_TRUE(g.columnHidden(13));
    EXPECT_EQ(g.columnAlignment(4), Alignment::LeftCenter);

    // Equal neighbours of columns 0-3 merge; the others never do.
    EXPECT_EQ(g.mergeCells(), MergeMode::Free);
    // Rows 1 and 2 are both of bordereau 1 and merge, while row 3 is of bordereau 2 and stays
    // apart. Column 1 holds the same value on all three rows, so its range runs from 1 to 3.
    EXPECT_EQ(g.mergedRange(1, 0), CellRange(1, 0, 2, 0));
    EXPECT_EQ(g.mergedRange(1, 1), CellRange(1, 1, 3, 1));
    EXPECT_EQ(g.mergedRange(1, 7), CellRange(1, 7));

    // Odd rows tinted from column 4 on.
    EXPECT_EQ(g.cellBackColour(1, 4), 0xD9F1FFu);
    EXPECT_EQ(g.cellBackColour(3, 13), 0xD9F1FFu);
    EXPECT_NE(g.cellBackColour(1, 3), 0xD9F1FFu);
    EXPECT_NE(g.cellBackColour(2, 4), 0xD9F1FFu);
    // The list opens with the first invoice's number as the current cell.
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.col(), 4);
}

TEST(ListeFacturesCycle, theScreenShowsTheTenOptionsAndQuitter) {
    test::ListeCycle l;
    // One invoice with default values, not an empty list.
    Programme& p = l.ouvrirCycle({{}});
    ListeFacturesCycle(p);
    Form1& w = p.form1;
    EXPECT_EQ(p.EtatEcran, 13);
    EXPECT_TRUE(w.grille5.visible());
    EXPECT_EQ(w.Command4.caption(), "Quitter");
    EXPECT_TRUE(w.Command4.visible());
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(w.Option1[i].visible()) << i;
    EXPECT_FALSE(w.Option1[10].visible());
    EXPECT_FALSE(w.Option1[3].enabled());
    EXPECT_TRUE(w.Option1[1].enabled());
    EXPECT_EQ(w.Option1[0].caption(), "Bordereaux traditionnels");
    EXPECT_EQ(w.Option1[4].caption(), "Récapitulation par CAISSES"_w.str());
    EXPECT_EQ(w.Option1[6].caption(), "Démarquage"_w.str());
    // Option 9 is shown although it has no caption.
    EXPECT_EQ(w.Option1[9].caption(), "");
    // Two columns of five rows, 300 twips apart: 0 1 2 3 4 on the left, 8 9 5 7 6 on the right.
    double bas = w.grille5.top() + w.grille5.height();
    EXPECT_EQ(w.Option1[0].top(), bas + 30);
    // Fifth row of the left column: 4 steps of 300 twips make 1200.
    EXPECT_EQ(w.Option1[4].top(), bas + 30 + 1200);
    EXPECT_EQ(w.Option1[6].top(), w.Option1[4].top());
    EXPECT_EQ(w.Option1[8].left(), w.grille5.left() + 3000);
    EXPECT_EQ(w.Option1[8].top(), w.Option1[0].top());
    // Option 5 is third in the right column, hence level with option 2.
    EXPECT_EQ(w.Option1[5].top(), w.Option1[2].top());
    EXPECT_EQ(w.Option1[0].width(), 2000);
    EXPECT_EQ(w.Command4.top(), bas + 500);
}

TEST(ListeFacturesCycle, theSummaryFilesAreWrittenAnewFromTheInvoices) {
    test::ListeCycle l;
    // Old content is put there first, to show that the summary replaces the file and does not add
    // to it.
    test::ecrireOctets(l.fichierCycle('L'), "ancien contenu");
    // The minus sign sits inside the zero-padded amount: "000-0250" counts as -250, so bordereau 1
    // totals 1000 - 250 = 750.
    Programme& p = l.ouvrirCycle({{.sequence = 1, .montant = "00001000"},
                                  {.sequence = 2, .montant = "000-0250"},
                                  {.destination = "02752", .sequence = 3, .bordereau = 3}});
    ListeFacturesCycle(p);
    std::string fin = blancs(10) + "24" + blancs(3) + "20241" + blancs(5);
    std::string premier = "1000      5010001  5010002   01-751 001" + fin;
    // Nine characters replace nine, so the columns after the total keep their place.
    premier.replace(0, 9, "750      ");
    std::string troisieme = "1000      5010003            02-752 001" + fin;
    EXPECT_EQ(lireOctets(l.fichierCycle('L')), premier + troisieme);
    // L has a record only for bordereaux that exist, 1 and 3. G also keeps a place for the absent
    // bordereau 2, "0" and 63 blanks, which is 64 characters like the other records, so bordereau
    // n is the nth record.
    EXPECT_EQ(lireOctets(l.fichierCycle('G')), premier + "0" + blancs(63) + troisieme);
}

TEST(ListeFacturesCycle, aCycleWithoutInvoicesSaysSoAndCreatesNothing) {
    // Two ways of having no invoice: no file at all, then a file of 383 blanks. Both must give the
    // same message.
    for (bool fichierVide : {false, true}) {
        test::ListeCycle l;
        Programme& p = l.ouvrirCycle({});
        if (fichierVide) test::ecrireOctets(l.fichierCycle('B'), std::string(383, ' '));
        l.ui.message("Aucune facture").titre("FACTURATION ").icone(MsgBoxIcon::Exclamation);
        ListeFacturesCycle(p);
        // Looking for the invoices must not create the file when it was absent, nor delete it when
        // it was there.
        EXPECT_EQ(fs::exists(l.fichierCycle('B')), fichierVide);
        for (char c : {'C', 'L', 'G'}) EXPECT_FALSE(fs::exists(l.fichierCycle(c))) << c;
        EXPECT_TRUE(p.form1.Picture4.visible());
        EXPECT_FALSE(p.form1.Option1[0].visible());
        EXPECT_NE(p.EtatEcran, 13);
    }
}

TEST(ListeFacturesCycle, anInvoiceWithoutBordereauStopsTheListWithEmptySummaries) {
    test::ListeCycle l;
    // The first invoice is valid, so the fault shows up only once the work is under way.
    Programme& p = l.ouvrirCycle({{.sequence = 1}, {.sequence = 2, .bordereau = 0}});
    l.ui.message("Edition impossible (version nouvelle)");
    ListeFacturesCycle(p);
    // Nothing of the valid first invoice remains in the summaries.
    EXPECT_EQ(lireOctets(l.fichierCycle('L')), "");
    EXPECT_EQ(lireOctets(l.fichierCycle('G')), "");
    EXPECT_FALSE(p.form1.grille5.visible());
    EXPECT_FALSE(p.form1.Option1[0].visible());
    // The progress of the interrupted work must not stay on screen.
    EXPECT_FALSE(p.form1.Bar1.visible());
}

TEST(ListeFacturesCycle, aFirstInvoiceNotOfBordereauOneIsAGraveAnomaly) {
    test::ListeCycle l;
    Programme& p = l.ouvrirCycle({{.bordereau = 2}});
    // The number in angle brackets is the bordereau found where 1 was expected.
    l.ui.message("<2> Grave anomalie premier bordereau\r\nRelancer Edition ")
        .titre("Attention")
        .icone(MsgBoxIcon::Critical);
    ListeFacturesCycle(p);
    EXPECT_FALSE(p.form1.grille5.visible());
    EXPECT_FALSE(p.form1.Option1[0].visible());
    // Command4 stays available although the grid and the options are not shown.
    EXPECT_TRUE(p.form1.Command4.visible());
}
