/*
 * Checks how printGrid lays a grid out on paper, using a printer that records its drawings instead
 * of printing them. The fixture builds a small grid, page and settings; each test changes what it
 * needs, prints, then compares the recorded text dump or the list of drawings. Positions are in
 * twips from the page's top left corner. Beyond layout, the tests cover what printGrid leaves
 * behind: the printer's former settings, documents already begun, and the state after a cancelled
 * dialog or a device fault.
 */
#include "platform/print/grid_printing.h"

#include "platform/print/recording_printer.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

// The grid's own font is Arial 8: on the recording printer 80 twips a byte, lines 160 high, so a
// text of a 240-twip row stands 40 twips below the row's top. Fixed cells are filled &HE0E0E0.
class ImpressionGrille : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so changes to the grid or the printer never
    // reach the next one. The page is kept very low so that four rows are enough to need a second
    // page.
    ImpressionGrille() {
        imprimante.setPrintableArea(5000, 1500);
        grille.setRows(4);
        grille.setCols(3);
        grille.setFixedRows(1);
        grille.setColumnWidth(0, 1000);
        grille.setColumnWidth(1, 0); // hidden
        grille.setColumnWidth(2, 1500);
        // The hidden column has text of its own, so that a cell wrongly printed from it would
        // appear in the output.
        const char* cellules[4][3] = {{"Nom", "cache", "Jours"},
                                      {"DUPONT", "x", "12"},
                                      {"MARTIN", "y", "3"},
                                      {"PETIT", "z", "7"}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) grille.setTextMatrix(r, c, cellules[r][c]);
        reglages.documentName = "Etat nominatif  1";
        reglages.orientation = Orientation::Portrait;
        reglages.marginLeftRight = 200;
        reglages.marginTopBottom = 300;
    }
    RecordingPrinter imprimante;
    Grid grille;
    GridPrintSettings reglages;
};

TEST_F(ImpressionGrille, aRowPastTheBottomMarginGoesToANewPageUnderTheTitlesAgain) {
    // Bottom margin at 1500 - 300: the titles take 300-540, two rows fit down to 1020, the third
    // would end at 1260.
    EXPECT_TRUE(printGrid(imprimante, grille, reglages));
    // Text keeps 60 twips from the cell's side. On the left that gives 200 + 60 = 260; on the
    // right, "12" is 160 wide and starts at 2700 - 60 - 160 = 2480, while "3" starts at 2560. The
    // heading "Jours" is not a number, so it stays left at 1260. The hidden column takes no width,
    // hence the second box starts at 1200, where the first ends.
    EXPECT_EQ(imprimante.dump(), "document \"Etat nominatif  1\"\n"
                                 "page 1 portrait\n"
                                 "1 box 200 300 1200 540 outline &HC0C0C0 fill &HE0E0E0\n"
                                 "1 text 260 340 \"Arial\" 8 \"Nom\"\n"
                                 "1 box 1200 300 2700 540 outline &HC0C0C0 fill &HE0E0E0\n"
                                 "1 text 1260 340 \"Arial\" 8 \"Jours\"\n"
                                 "1 box 200 540 1200 780 outline &HC0C0C0\n"
                                 "1 text 260 580 \"Arial\" 8 \"DUPONT\"\n"
                                 "1 box 1200 540 2700 780 outline &HC0C0C0\n"
                                 "1 text 2480 580 \"Arial\" 8 \"12\"\n" // numbers to the right
                                 "1 box 200 780 1200 1020 outline &HC0C0C0\n"
                                 "1 text 260 820 \"Arial\" 8 \"MARTIN\"\n"
                                 "1 box 1200 780 2700 1020 outline &HC0C0C0\n"
                                 "1 text 2560 820 \"Arial\" 8 \"3\"\n"
                                 "page 2 portrait\n"
                                 "2 box 200 300 1200 540 outline &HC0C0C0 fill &HE0E0E0\n"
                                 "2 text 260 340 \"Arial\" 8 \"Nom\"\n"
                                 "2 box 1200 300 2700 540 outline &HC0C0C0 fill &HE0E0E0\n"
                                 "2 text 1260 340 \"Arial\" 8 \"Jours\"\n"
                                 "2 box 200 540 1200 780 outline &HC0C0C0\n"
                                 "2 text 260 580 \"Arial\" 8 \"PETIT\"\n"
                                 "2 box 1200 540 2700 780 outline &HC0C0C0\n"
                                 "2 text 2560 580 \"Arial\" 8 \"7\"\n");
}

TEST_F(ImpressionGrille, hiddenRowsAreLeftOutAndTheirPlaceGoesToTheNext) {
    // Without MARTIN's row, PETIT moves up to 780-1020, its text at 820, and the second page is no
    // longer needed.
    grille.setRowHeight(2, 0);
    printGrid(imprimante, grille, reglages);
    ASSERT_EQ(imprimante.documents().size(), 1u);
    const auto& pages = imprimante.documents()[0].pages;
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> textes;
    // Each text is paired with its top position, so the list shows both the order of the cells and
    // the row they landed in.
    for (const auto& d : pages[0].drawings)
        if (d.kind == Drawing::Kind::Text) textes.push_back(d.text + "@" + std::to_string(d.y1));
    EXPECT_EQ(textes, (std::vector<std::string>{"Nom@340", "Jours@340", "DUPONT@580", "12@580",
                                                "PETIT@820", "7@820"}));
}

TEST_F(ImpressionGrille, aTitleRowOfOneDataRowOnlyStillPrintsAndAnEmptyGridPrintsNothing) {
    // Only the title row is left; it must print even though no data row follows to call for a
    // page.
    grille.setRows(1);
    printGrid(imprimante, grille, reglages);
    ASSERT_EQ(imprimante.documents().size(), 1u);
    EXPECT_EQ(imprimante.documents()[0].pages.size(), 1u);

    // A grid without rows starts no document, so the count stays at the one printed above.
    Grid vide;
    printGrid(imprimante, vide, reglages);
    EXPECT_EQ(imprimante.documents().size(), 1u);
}

TEST_F(ImpressionGrille, aMergedTitleIsOneCellAndItsLinesStackInTheRow) {
    // A heading row as the recapitulative bordereau builds it: equal cells merged, line breaks,
    // bold, a taller row; and a cell filled with its own colour.
    grille.setMergeCells(MergeMode::Free);
    grille.setMergeRow(0, true);
    // The hidden middle column gets the same text too: a different value there would break the run
    // of equal cells and split the title in two.
    for (int c = 0; c < 3; ++c) grille.setTextMatrix(0, c, "ETABLISSEMENT: \r\nCMPP");
    grille.setRowHeight(0, 1200);
    // Bold and size are set on the whole merged range. At size 10 a line is 200 high, against 160
    // at size 8.
    grille.setCellFontBold(CellRange{0, 0, 0, 2}, true);
    grille.setCellFontSize(CellRange{0, 0, 0, 2}, 10);
    grille.setCellBackColour(CellRange{1, 0}, 0xF1F1F1);
    grille.setRows(2);
    printGrid(imprimante, grille, reglages);
    // Two lines of 200 centred in 1200: the first at 300 + 400.
    EXPECT_EQ(imprimante.dump(), "document \"Etat nominatif  1\"\n"
                                 "page 1 portrait\n"
                                 "1 box 200 300 2700 1500 outline &HC0C0C0 fill &HE0E0E0\n"
                                 "1 text 260 700 \"Arial\" 10 bold \"ETABLISSEMENT: \"\n"
                                 "1 text 260 900 \"Arial\" 10 bold \"CMPP\"\n"
                                 "1 box 200 1500 1200 1740 outline &HC0C0C0 fill &HF1F1F1\n"
                                 "1 text 260 1540 \"Arial\" 8 \"DUPONT\"\n"
                                 "1 box 1200 1500 2700 1740 outline &HC0C0C0\n"
                                 "1 text 2480 1540 \"Arial\" 8 \"12\"\n");
}

TEST_F(ImpressionGrille, nothingIsDrawnPastTheRightMargin) {
    // Right margin at 5000 - 200 = 4800: the third column, 2700 to 5700, is cut at 4800; a
    // fourth never starts. A text wider than its cell keeps what fits (880 twips: 11 bytes).
    grille.setCols(4);
    // Giving the column a width shows it again, which pushes the later columns towards the margin.
    grille.setColumnWidth(1, 1500);
    grille.setColumnWidth(2, 3000);
    grille.setRows(2);
    grille.setTextMatrix(1, 0, "ABCDEFGHIJKLMN");
    grille.setTextMatrix(1, 3, "perdu");
    printGrid(imprimante, grille, reglages);
    std::vector<std::string> lignes;
    for (const auto& d : imprimante.documents().at(0).pages.at(0).drawings) {
        // A box is judged by its right edge, a text only by where it starts.
        EXPECT_LE(d.kind == Drawing::Kind::Box ? d.x2 : d.x1, 4800);
        if (d.kind == Drawing::Kind::Text) lignes.push_back(d.text);
    }
    // The fourteen letters are cut to eleven, and "perdu" is absent because its column would start
    // at 5700.
    EXPECT_EQ(lignes,
              (std::vector<std::string>{"Nom", "cache", "Jours", "ABCDEFGHIJK", "x", "12"}));
}

TEST_F(ImpressionGrille, itIsADocumentOfItsOwnAndGivesThePrinterItsSettingsBack) {
    imprimante.setFontName("Courier New");
    imprimante.setFontSize(7.5);
    imprimante.setFontBold(true);
    imprimante.setOrientation(Orientation::Landscape);
    imprimante.setDocumentName("avant");
    // This leaves a document open when printGrid is called. It must be ended under its own name,
    // "avant", and not take in the grid's pages.
    imprimante.printLine("en cours");
    imprimante.setCurrentX(123);

    printGrid(imprimante, grille, reglages);

    ASSERT_EQ(imprimante.documents().size(), 2u);
    EXPECT_EQ(imprimante.documents()[0].name, "avant");
    EXPECT_EQ(imprimante.documents()[1].name, "Etat nominatif  1");
    EXPECT_EQ(imprimante.documents()[1].pages[0].orientation, Orientation::Portrait);
    // The settings given back are those from before the call, although the grid printed in Arial
    // and in portrait.
    EXPECT_EQ(imprimante.font(), (PrinterFont{"Courier New", 7.5, true, false, false}));
    EXPECT_EQ(imprimante.orientation(), Orientation::Landscape);
    EXPECT_EQ(imprimante.documentName(), "avant");
    EXPECT_FALSE(imprimante.documentInProgress());
}

TEST_F(ImpressionGrille, withoutAnOrientationThePrintersOwnIsUsed) {
    imprimante.setOrientation(Orientation::Landscape);
    // An empty orientation means the printer's current one is used and nothing is imposed.
    reglages.orientation.reset();
    printGrid(imprimante, grille, reglages);
    // Landscape: 1500 wide, 5000 high, so every row fits on one page.
    ASSERT_EQ(imprimante.documents().at(0).pages.size(), 1u);
    EXPECT_EQ(imprimante.documents()[0].pages[0].orientation, Orientation::Landscape);
}

TEST_F(ImpressionGrille, aCancelledDialogPrintsNothing) {
    reglages.showDialog = true;
    imprimante.answerPrintDialog(false);
    // The false result is how a caller learns that the user cancelled; a completed print returns
    // true.
    EXPECT_FALSE(printGrid(imprimante, grille, reglages));
    EXPECT_TRUE(imprimante.documents().empty());
    EXPECT_EQ(imprimante.printDialogsShown(), 1);
}

TEST_F(ImpressionGrille, aFaultMidwayLeavesNoHalfDocumentAndReachesTheCaller) {
    // A second printer with the same page prints without a fault and gives the output that the
    // retry must match.
    RecordingPrinter sansPanne;
    sansPanne.setPrintableArea(5000, 1500);
    printGrid(sansPanne, grille, reglages);

    // The 1 asks for a single fault, so the second printGrid below runs to its end.
    imprimante.failNext(ErreurPapier, 1, 10); // the first cells are drawn by then
    EXPECT_THROW(printGrid(imprimante, grille, reglages), PrinterError);
    EXPECT_TRUE(imprimante.documents().empty());
    // The document begun before the fault is killed, not ended, so its pages never count as
    // printed. That is what lets the same call be made again without duplicate pages.
    EXPECT_EQ(imprimante.killedDocuments(), 1);
    EXPECT_FALSE(imprimante.documentInProgress());
    EXPECT_TRUE(printGrid(imprimante, grille, reglages)); // tried again
    EXPECT_EQ(imprimante.dump(), sansPanne.dump());
}

} // namespace
} // namespace pyl
