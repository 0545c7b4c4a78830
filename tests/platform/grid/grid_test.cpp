#include <gtest/gtest.h>

#include "platform/grid/grid.h"
#include "platform/text/windows1252.h"

using namespace pyl;

namespace {

// A grid filled row by row from tab-separated lines.
Grid grille(int cols, std::initializer_list<std::string_view> lignes, int fixedRows = 0) {
    Grid g(0, cols);
    for (auto l : lignes) g.addItem(l);
    g.setFixedRows(fixedRows);
    return g;
}

std::vector<std::string> colonne(const Grid& g, int c) {
    std::vector<std::string> r;
    for (int i = 0; i < g.rows(); ++i) r.push_back(g.textMatrix(i, c));
    return r;
}

} // namespace

TEST(Grid, resizingKeepsTheCellsThatStay) {
    Grid g(2, 2);
    g.setTextMatrix(1, 1, "x");
    g.setCellBackColour({1, 1}, 0xD9F1FF);
    g.setRows(5);
    g.setCols(4);
    EXPECT_EQ(g.textMatrix(1, 1), "x");
    EXPECT_EQ(g.cellBackColour(1, 1), 0xD9F1FFu);
    EXPECT_EQ(g.textMatrix(4, 3), "");
    g.setRow(4);
    g.setRows(2); // the current cell follows the grid
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.textMatrix(1, 1), "x");
    EXPECT_THROW(g.textMatrix(2, 0), std::out_of_range);
    EXPECT_THROW(g.setTextMatrix(0, 4, "y"), std::out_of_range);
    g.setFixedRows(3); // a fixed count past the end grows the grid
    EXPECT_EQ(g.rows(), 3);
}

TEST(Grid, addsRowsFromTabTextAndRemovesThem) {
    Grid g = grille(3, {"RANG\tDROIT\tLIMITE"}, 1);
    g.addItem("a\tb");          // fewer fields leave the rest empty
    g.addItem("1\t2\t3\t4\t5"); // fields past the last column are dropped
    g.addItem("inséré"_w, 1);   // before row 1
    g.addItem("");
    EXPECT_EQ(g.rows(), 5);
    EXPECT_EQ(colonne(g, 0), (std::vector<std::string>{"RANG", "inséré"_w, "a", "1", ""}));
    EXPECT_EQ(g.textMatrix(2, 2), "");
    EXPECT_EQ(g.textMatrix(3, 2), "3");
    g.removeItem(1);
    EXPECT_EQ(colonne(g, 0), (std::vector<std::string>{"RANG", "a", "1", ""}));
    EXPECT_THROW(g.addItem("x", 6), std::out_of_range);
    EXPECT_THROW(g.removeItem(4), std::out_of_range);
}

TEST(Grid, cellsShowWithTheirOwnFormatElseTheGrids) {
    Grid g(3, 2);
    g.setFixedRows(1);
    g.setFontName("Arial");
    g.setFontSize(12);
    g.setBackColour(0xC0FFFF);
    g.setCellFontBold({1, 0, 1, 1}, true);
    g.setCellFontSize({1, 0, 1, 1}, 7);
    g.setCellForeColour({2, 1}, 0xFF);
    EXPECT_EQ(g.cellFont(1, 1), (CellFont{"Arial", 7, true}));
    EXPECT_EQ(g.cellFont(2, 0), (CellFont{"Arial", 12, false}));
    EXPECT_EQ(g.cellBackColour(2, 0), 0xC0FFFFu);
    EXPECT_EQ(g.cellBackColour(0, 0), g.fixedBackColour());
    EXPECT_EQ(g.cellForeColour(2, 1), 0xFFu);
    EXPECT_EQ(g.cellForeColour(2, 0), 0u);

    // General puts numbers right and text left; a column or cell alignment wins.
    g.setTextMatrix(1, 0, " 123,45");
    g.setTextMatrix(2, 0, "Lot 3");
    EXPECT_EQ(g.cellAlignment(1, 0), Alignment::RightCenter);
    EXPECT_EQ(g.cellAlignment(2, 0), Alignment::LeftCenter);
    g.setColumnAlignment(0, Alignment::CenterCenter);
    g.setCellAlignment({2, 0}, Alignment::CenterTop);
    EXPECT_EQ(g.cellAlignment(1, 0), Alignment::CenterCenter);
    EXPECT_EQ(g.cellAlignment(2, 0), Alignment::CenterTop);

    g.clear(); // text and cell formats go, the grid's own look stays
    EXPECT_EQ(g.cellFont(1, 1), (CellFont{"Arial", 12, false}));
    EXPECT_EQ(g.textMatrix(1, 0), "");
    EXPECT_EQ(g.cellAlignment(2, 0), Alignment::CenterCenter);
}

TEST(Grid, zeroWidthOrHeightHidesAndKeepsTheValues) {
    Grid g = grille(2, {"99001\tx", "12\ty"});
    g.setColumnWidth(1, 0);
    g.setRowHeight(0, 0);
    EXPECT_TRUE(g.columnHidden(1));
    EXPECT_TRUE(g.rowHidden(0));
    EXPECT_EQ(g.textMatrix(0, 1), "x");
    g.setRowHeight(0, 250);
    EXPECT_FALSE(g.rowHidden(0));
    EXPECT_EQ(g.rowHeight(0), 250);
    EXPECT_EQ(g.rowHeight(1), Grid::kDefaultRowHeight);
}

TEST(Grid, mergesEqualNeighboursOfFlaggedColumnsAndRows) {
    // An invoice list: free merging on Rang and Destinataire, under one title row.
    Grid g = grille(3,
                    {"Rang\tDestinataire\tNuméro"_w, "1\t01-312\t5300001", "1\t01-312\t5300002",
                     "2\t01-312\t5300003", "2\t02-100\t5300004"},
                    1);
    g.setMergeCol(0, true);
    g.setMergeCol(1, true);
    EXPECT_TRUE(g.mergedRanges().empty()) << "nothing merges until merging is on";
    g.setMergeCells(MergeMode::Free);
    EXPECT_EQ(g.mergedRanges(), (std::vector<CellRange>{{1, 0, 2, 0}, {3, 0, 4, 0}, {1, 1, 3, 1}}));
    EXPECT_EQ(g.mergedRange(2, 1), (CellRange{1, 1, 3, 1}));
    EXPECT_EQ(g.mergedRange(4, 1), (CellRange{4, 1}));
    EXPECT_EQ(g.mergedRange(1, 2), (CellRange{1, 2})) << "column 2 does not merge";

    // A report row holding one text in every cell merges across the row, and its cells no
    // longer merge down a column.
    g.addItem("Total\tTotal\tTotal");
    g.addItem("Total\tTotal\tx");
    g.setMergeRow(5, true);
    EXPECT_EQ(g.mergedRange(5, 1), (CellRange{5, 0, 5, 2}));
    EXPECT_EQ(g.mergedRange(6, 0), (CellRange{6, 0}));

    // Title and data cells never merge together.
    Grid t = grille(1, {"A", "A", "A"}, 1);
    t.setMergeCells(MergeMode::Free);
    t.setMergeCol(0, true);
    EXPECT_EQ(t.mergedRanges(), (std::vector<CellRange>{{1, 0, 2, 0}}));
}

TEST(Grid, sortsRowsStablyIgnoringCase) {
    // The fund table: title kept, rows sorted on régime then caisse as padded text.
    Grid g = grille(
        3,
        {"nom\trégime\tcaisse"_w, "b\t  2\t 100", "a\t  1\t 312", "c\t  2\t  99", "d\t 10\t   1"},
        1);
    g.setCellBackColour({1, 0}, 0xD9F1FF);
    g.setRowHeight(1, 600);
    g.select(1, 1, 4, 2);
    g.sortSelection(SortOrder::AscendingNoCase);
    EXPECT_EQ(colonne(g, 0), (std::vector<std::string>{"nom", "a", "c", "b", "d"}));
    EXPECT_EQ(g.cellBackColour(3, 0), 0xD9F1FFu) << "the format moves with its row";
    EXPECT_EQ(g.rowHeight(3), 600);

    struct Cas {
        SortOrder ordre;
        std::vector<std::string> attendu;
    } cas[] = {
        // equal keys but for case keep their order; é sorts as É
        {SortOrder::AscendingNoCase, {"abc", "ABC", "Abc", "b", "élan"_w, "Élan"_w}},
        {SortOrder::DescendingNoCase, {"élan"_w, "Élan"_w, "b", "abc", "ABC", "Abc"}},
    };
    for (const auto& [ordre, attendu] : cas) {
        Grid s = grille(1, {"élan"_w, "abc", "b", "ABC", "Élan"_w, "Abc"});
        s.sortRows(0, 5, 0, 0, ordre);
        EXPECT_EQ(colonne(s, 0), attendu);
    }
}

TEST(Grid, countsEveryChange) {
    Grid g(2, 2);
    auto avant = g.changeCount();
    g.setTextMatrix(0, 0, "a");
    EXPECT_GT(g.changeCount(), avant);
    avant = g.changeCount();
    g.setCellBackColour({0, 0, 1, 1}, 0xFF);
    g.sortRows(0, 1, 0, 0, SortOrder::AscendingNoCase);
    EXPECT_GE(g.changeCount(), avant + 2);
    avant = g.changeCount();
    (void)g.mergedRanges();
    (void)g.textMatrix(0, 0);
    EXPECT_EQ(g.changeCount(), avant) << "reading changes nothing";
}

TEST(Grid, sizesColumnsToTheirWidestCell) {
    Grid g = grille(3, {"N°\tNom\tMontant"_w, "530001\tDUPONT Jean\t12.5"});
    g.setCellFontBold({0, 2}, true);
    // 100 twips a character, twice that in bold
    auto largeur = [](std::string_view t, const CellFont& f) {
        return int(t.size()) * (f.bold ? 200 : 100);
    };
    g.autoSizeColumns(0, 2, largeur, 120);
    EXPECT_EQ(g.columnWidth(0), 720);
    EXPECT_EQ(g.columnWidth(1), 1220);
    EXPECT_EQ(g.columnWidth(2), 1520) << "the bold title is the widest";
}
