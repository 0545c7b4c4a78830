/*
 * Checks the rules of the printer's drawing position, pages and documents, on a printer that
 * records what it is given. Text, lines and boxes are drawn from or to a current position that
 * they also move; the first drawing opens a document and its page, and endDoc closes it and puts
 * the position back to the origin. Most tests set a position, draw, then read the position or the
 * recorded dump. The last ones inject device faults and check that the failed call left no trace.
 */
#include "platform/print/recording_printer.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

// Courier New 10 on the recording printer: 120 twips a byte, 200 twips a line.
class LigneImprimee : public ::testing::Test {
  protected:
    LigneImprimee() {
        imprimante.setFontName("Courier New");
        imprimante.setFontSize(10);
    }
    RecordingPrinter imprimante;
};

TEST_F(LigneImprimee, aPrintedLineMovesDownOneLineAndBackToTheLeftMargin) {
    // The text is drawn at the position set, 500 and 1000; only then does the position go down one
    // line of 200 and back to 0. The second text therefore starts at the left margin, not under
    // the first.
    imprimante.setCurrentX(500);
    imprimante.setCurrentY(1000);
    imprimante.printLine("ABC");
    EXPECT_EQ(imprimante.currentX(), 0);
    EXPECT_EQ(imprimante.currentY(), 1200);
    imprimante.printLine("D");
    EXPECT_EQ(imprimante.currentY(), 1400);
    imprimante.endDoc();
    EXPECT_EQ(imprimante.dump(), "document \"\"\n"
                                 "page 1 portrait\n"
                                 "1 text 500 1000 \"Courier New\" 10 \"ABC\"\n"
                                 "1 text 0 1200 \"Courier New\" 10 \"D\"\n");
}

TEST_F(LigneImprimee, aTextKeptOnTheLineLeavesThePositionJustAfterIt) {
    imprimante.setCurrentX(100);
    imprimante.setCurrentY(300);
    // Two characters of 120 twips move the position from 100 to 340, where the next text goes on.
    imprimante.print("AB");
    EXPECT_EQ(imprimante.currentX(), 340);
    EXPECT_EQ(imprimante.currentY(), 300);
    imprimante.printLine("C"); // the rest of the line, then down
    EXPECT_EQ(imprimante.currentX(), 0);
    EXPECT_EQ(imprimante.currentY(), 500);
    imprimante.endDoc();
    EXPECT_EQ(imprimante.dump(), "document \"\"\n"
                                 "page 1 portrait\n"
                                 "1 text 100 300 \"Courier New\" 10 \"AB\"\n"
                                 "1 text 340 300 \"Courier New\" 10 \"C\"\n");
}

TEST_F(LigneImprimee, anEmptyLineOnlyMovesDown) {
    imprimante.printLine();
    imprimante.printLine("");
    // Two lines of 200 were passed, but nothing was drawn, so ending the document records none.
    EXPECT_EQ(imprimante.currentY(), 400);
    imprimante.endDoc();
    EXPECT_TRUE(imprimante.documents().empty());
}

TEST_F(LigneImprimee, lineBreaksInsideATextStartNewLinesAtTheLeftMargin) {
    // A block of records each followed by CR LF, printed as one text: the block ends with an
    // empty line.
    imprimante.setCurrentX(500);
    // The text splits into "12 A", "12 B" and an empty last part, and each moves down 200: the
    // position ends at 600. Only the first part uses the 500 set above; a break always returns to
    // 0.
    imprimante.printLine("12 A\r\n12 B\r\n");
    EXPECT_EQ(imprimante.currentY(), 600);
    imprimante.print("x\ny"); // a lone LF breaks too; kept on the line after "y"
    EXPECT_EQ(imprimante.currentX(), 120);
    EXPECT_EQ(imprimante.currentY(), 800);
    imprimante.endDoc();
    EXPECT_EQ(imprimante.dump(), "document \"\"\n"
                                 "page 1 portrait\n"
                                 "1 text 500 0 \"Courier New\" 10 \"12 A\"\n"
                                 "1 text 0 200 \"Courier New\" 10 \"12 B\"\n"
                                 "1 text 0 600 \"Courier New\" 10 \"x\"\n"
                                 "1 text 0 800 \"Courier New\" 10 \"y\"\n");
}

TEST_F(LigneImprimee, theLineHeightIsThatOfTheFontAtTheLineEnd) {
    imprimante.setFontSize(14);
    imprimante.print("TITRE");
    imprimante.setFontSize(7.5);
    // The line ends in size 7.5, which is 150 high, so the move is 150 and not the 280 of the
    // larger text before it. The empty text still counts for the line's height.
    imprimante.printLine("");
    EXPECT_EQ(imprimante.currentY(), 150);
}

TEST_F(LigneImprimee, textWidthIsTheLongestLineAndTextHeightCountsLines) {
    EXPECT_EQ(imprimante.textWidth(""), 0);
    EXPECT_EQ(imprimante.textWidth("ABCD"), 480);
    // The longest line, "ABCDE", gives 5 x 120 = 600; the line break characters add no width.
    EXPECT_EQ(imprimante.textWidth("AB\r\nABCDE\r\nA"), 600);
    // An empty text still measures one line high, though its width is 0.
    EXPECT_EQ(imprimante.textHeight(""), 200);
    EXPECT_EQ(imprimante.textHeight("AB\r\nABCDE\r\nA"), 600);
}

TEST_F(LigneImprimee, drawingALineOrABoxMovesThePositionToItsEnd) {
    imprimante.line(100, 200, 3000, 400);
    EXPECT_EQ(imprimante.currentX(), 3000);
    EXPECT_EQ(imprimante.currentY(), 400);
    imprimante.box(400, 800, 5500, 2200);
    EXPECT_EQ(imprimante.currentX(), 5500);
    EXPECT_EQ(imprimante.currentY(), 2200);
    imprimante.paintPicture("fond.bmp", 10, 20); // a picture leaves the position alone
    EXPECT_EQ(imprimante.currentX(), 5500);
}

TEST_F(LigneImprimee, aPageExistsOnlyOnceSomethingIsDrawnOnIt) {
    imprimante.newPage(); // nothing drawn yet: no page
    imprimante.printLine("un");
    // A position set but not drawn at must not carry over to the new page, where it would shift
    // "deux" to 700.
    imprimante.setCurrentX(700);
    imprimante.newPage();
    EXPECT_EQ(imprimante.currentX(), 0);
    EXPECT_EQ(imprimante.currentY(), 0);
    imprimante.newPage(); // the second page is still empty
    imprimante.printLine("deux");
    // A page is recorded only when drawn on, so this last call adds no blank third page.
    imprimante.newPage(); // left empty at the end
    imprimante.endDoc();
    ASSERT_EQ(imprimante.documents().size(), 1u);
    EXPECT_EQ(imprimante.dump(), "document \"\"\n"
                                 "page 1 portrait\n"
                                 "1 text 0 0 \"Courier New\" 10 \"un\"\n"
                                 "page 2 portrait\n"
                                 "2 text 0 0 \"Courier New\" 10 \"deux\"\n");
}

TEST_F(LigneImprimee, anEmptyJobPrintsNothing) {
    imprimante.setDocumentName("vide");
    imprimante.setOrientation(Orientation::Landscape);
    // Settings, moves, empty lines and page changes do not count as drawings, so no document comes
    // of them. The position is still reset by endDoc, which the last check shows.
    imprimante.setCurrentY(5000);
    imprimante.printLine();
    imprimante.newPage();
    imprimante.endDoc();
    imprimante.endDoc(); // no document in progress: nothing either
    EXPECT_TRUE(imprimante.documents().empty());
    EXPECT_EQ(imprimante.currentY(), 0);
}

TEST_F(LigneImprimee, endingADocumentStartsTheNextOneAfresh) {
    imprimante.setDocumentName("premier");
    imprimante.printLine("a");
    // A document is in progress from its first drawing until endDoc, which also takes the name in
    // force for that document.
    EXPECT_TRUE(imprimante.documentInProgress());
    imprimante.endDoc();
    EXPECT_FALSE(imprimante.documentInProgress());
    EXPECT_EQ(imprimante.currentY(), 0);
    imprimante.setDocumentName("second");
    imprimante.printLine("b");
    imprimante.endDoc();
    ASSERT_EQ(imprimante.documents().size(), 2u);
    EXPECT_EQ(imprimante.documents()[0].name, "premier");
    EXPECT_EQ(imprimante.documents()[1].name, "second");
    EXPECT_EQ(imprimante.documents()[1].pages.size(), 1u);
}

TEST_F(LigneImprimee, aKilledDocumentIsNotPrinted) {
    imprimante.printLine("a");
    imprimante.killDoc();
    // Ending after a kill finds no document in progress, so the discarded text does not come back
    // as a printed one.
    imprimante.endDoc();
    EXPECT_TRUE(imprimante.documents().empty());
    EXPECT_EQ(imprimante.killedDocuments(), 1);
}

TEST_F(LigneImprimee, eachPageKeepsTheOrientationItWasStartedIn) {
    EXPECT_EQ(imprimante.pageWidth(), 11906);
    EXPECT_EQ(imprimante.pageHeight(), 16838);
    imprimante.printLine("a");
    // The page size reported changes at once, but the page already started keeps its orientation.
    // The new one applies from the next page, the one that receives "c".
    imprimante.setOrientation(Orientation::Landscape);
    EXPECT_EQ(imprimante.pageWidth(), 16838);
    EXPECT_EQ(imprimante.pageHeight(), 11906);
    imprimante.printLine("b"); // still the first page, started in portrait
    imprimante.newPage();
    imprimante.printLine("c");
    imprimante.endDoc();
    const auto& pages = imprimante.documents().at(0).pages;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].orientation, Orientation::Portrait);
    EXPECT_EQ(pages[1].orientation, Orientation::Landscape);
}

TEST_F(LigneImprimee, aDeviceFaultChangesNothingSoTheStatementCanBeTriedAgain) {
    imprimante.setCurrentX(300);
    // The fault strikes before the text is recorded or the position moved. If either had already
    // happened, trying again would print "ABC" twice or in the wrong place.
    imprimante.failNext(ErreurPapier);
    try {
        imprimante.printLine("ABC");
        FAIL() << "no fault";
    } catch (const PrinterError& e) {
        EXPECT_EQ(e.numero(), 27);
        EXPECT_FALSE(e.texte().empty());
    }
    EXPECT_EQ(imprimante.currentX(), 300);
    EXPECT_FALSE(imprimante.documentInProgress());
    imprimante.printLine("ABC"); // tried again once the paper is in
    imprimante.endDoc();
    EXPECT_EQ(imprimante.dump(), "document \"\"\n"
                                 "page 1 portrait\n"
                                 "1 text 300 0 \"Courier New\" 10 \"ABC\"\n");
}

TEST_F(LigneImprimee, settingsAreGuardedAsDrawingsAre) {
    // The 2 makes the next two guarded calls fail, one for each setting below. Both keep their
    // former value, and the third call goes through.
    imprimante.failNext(ErreurImprimante, 2);
    EXPECT_THROW(imprimante.setOrientation(Orientation::Landscape), PrinterError);
    EXPECT_THROW(imprimante.setFontSize(12), PrinterError);
    EXPECT_EQ(imprimante.orientation(), Orientation::Portrait);
    EXPECT_EQ(imprimante.fontSize(), 10);
    imprimante.setFontSize(12);
    EXPECT_EQ(imprimante.fontSize(), 12);
}

} // namespace
} // namespace pyl
