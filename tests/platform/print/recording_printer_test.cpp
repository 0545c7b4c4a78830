/*
 * Checks a printer that keeps its drawings as lines of text: the fonts and sizes it grants, the
 * text measures it reports and the dump it writes at the end. Setters state a wish and getters
 * tell what was obtained, so the tests name a font, ask a size, then read both back. A drawing
 * takes the font, colour and pen width in force when it is made, and print moves the current
 * position as well. RecordingPrinters holds several such printers by name, one of them current.
 */
#include "platform/print/recording_printer.h"

#include "platform/text/windows1252.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

TEST(TailleObtenue, readsBackTheNearestSizeTheFontOffers) {
    // "Courier" offers 10, 12 and 15 only; "Courier New" any size.
    struct Cas {
        const char* police;
        double demandee;
        double obtenue;
    } cas[] = {
        {"Courier", 8, 10},  // portrait 8 asked: only 10 obtained
        {"Courier", 11, 10}, // a tie gives the smaller
        {"Courier", 11.5, 12},     {"Courier", 20, 15},
        {"Courier New", 7.5, 7.5}, {"Courier New", 8.25, 8.25},
    };
    for (auto [police, demandee, obtenue] : cas) {
        RecordingPrinter imprimante;
        imprimante.setFontName(police);
        imprimante.setFontSize(demandee);
        EXPECT_EQ(imprimante.fontSize(), obtenue) << police << " " << demandee;
    }
}

// The size asked is kept apart from the size obtained. Asking 8 and passing through "Courier"
// reads 10, yet going back to "Courier New" reads 8 again; storing the obtained 10 over the
// request would break the last check.
TEST(TailleObtenue, zeroAsksNothingAndAnotherFontReadsTheAskedSizeAgain) {
    RecordingPrinter imprimante;
    imprimante.setFontName("Courier New");
    imprimante.setFontSize(8);
    imprimante.setFontSize(0);
    EXPECT_EQ(imprimante.fontSize(), 8);
    imprimante.setFontName("Courier");
    EXPECT_EQ(imprimante.fontSize(), 10);
    imprimante.setFontName("Courier New");
    EXPECT_EQ(imprimante.fontSize(), 8);
}

TEST(Polices, namesReadBackInTheDevicesSpellingOrAsItsSubstitute) {
    RecordingPrinter imprimante(
        "Laser", {fontFace("Arial"), fontFace("Courier New"), fontFace("Courier New Euro")});
    EXPECT_EQ(imprimante.fonts(),
              (std::vector<std::string>{"Arial", "Courier New", "Courier New Euro"}));
    EXPECT_EQ(imprimante.fontName(), "Arial"); // the first font is the device's default
    EXPECT_EQ(imprimante.fontSize(), 10);
    // The lookup ignores case, and the getter returns the device's own spelling rather than the
    // text that was passed in.
    imprimante.setFontName("COURIER NEW");
    EXPECT_EQ(imprimante.fontName(), "Courier New");
    // An unknown name falls back to the first font and does not leave the previous "Courier New"
    // in place.
    imprimante.setFontName("New Courier"); // no such font
    EXPECT_EQ(imprimante.fontName(), "Arial");
}

// Measures are in twips, 20 to the point. Height is the size times 20; a byte is 0.6 of that wide
// in the Courier fonts and 0.5 in Arial. So "AB" in Courier New 8.25 is 165 high and 2 x 99 = 198
// wide.
TEST(Metriques, courierFontsAreFixedPitchAndOthersNarrower) {
    RecordingPrinter imprimante;
    struct Cas {
        const char* police;
        double taille;
        const char* texte;
        int largeur, hauteur;
    } cas[] = {
        {"Courier New", 10, "ABCDE", 600, 200},
        {"Courier New", 7.5, "ABCDE", 450, 150},
        {"Courier New", 8.25, "AB", 198, 165},
        {"Courier", 12, "A", 144, 240},
        {"Arial", 10, "ABCDE", 500, 200},
        {"Arial", 12, "iiii", 480, 240}, // every byte as wide as another
    };
    for (auto [police, taille, texte, largeur, hauteur] : cas) {
        imprimante.setFontName(police);
        imprimante.setFontSize(taille);
        EXPECT_EQ(imprimante.textWidth(texte), largeur) << police << " " << taille;
        EXPECT_EQ(imprimante.textHeight(texte), hauteur) << police << " " << taille;
    }
    // Bytes count, not characters: "Hélène" is 6 bytes.
    imprimante.setFontName("Courier New");
    imprimante.setFontSize(10);
    // The suffix converts the literal to Windows-1252, one byte per accented letter, hence 6 x 120
    // = 720. In UTF-8 the same word takes 8 bytes.
    EXPECT_EQ(imprimante.textWidth("Hélène"_w), 720);
}

TEST(Vidage, writesOneLinePerDrawingWithWhatDiffersFromTheDefaults) {
    RecordingPrinter imprimante;
    imprimante.setDocumentName("Facture");
    imprimante.setPrintQuality(-4);
    imprimante.setOrientation(Orientation::Landscape);
    imprimante.setFontName("Arial");
    imprimante.setFontSize(12);
    imprimante.setFontItalic(true);
    imprimante.setCurrentX(700);
    imprimante.setCurrentY(680);
    imprimante.print("ETABLISSEMENT");
    imprimante.setFontItalic(false);
    imprimante.setFontBold(true);
    imprimante.setFontUnderline(true);
    imprimante.setForeColour(0x0000FF);
    // No position is set before this call: the first print advanced X by its own width, 13 bytes x
    // 120 = 1560, so this text starts at 700 + 1560 = 2260 on the same Y.
    imprimante.print("Février"_w);
    imprimante.setForeColour(kBlack);
    // The outline takes the fill colour here, so the dump names both. The black outline of the box
    // below is a default and is left out.
    imprimante.filledBox(600, 3050, 11100, 3150, 0xC0C0C0);
    imprimante.setDrawWidth(3);
    imprimante.box(400, 800, 5500, 2200, kBlack, kWhite);
    imprimante.line(0, 0, 100, 0, 0x404040);
    imprimante.newPage();
    // The pen width outlives newPage, so it is put back to 1 for the page 2 line to show no width.
    imprimante.setDrawWidth(1);
    imprimante.line(10, 20, 30, 40);
    imprimante.paintPicture("11495.wmf", 100, 200);
    imprimante.paintPicture("logo.bmp", 0, 0, 3000, 1500);
    imprimante.endDoc();
    // One literal: the suffix converts the whole joined text.
    EXPECT_EQ(imprimante.dump(),
              std::string("document \"Facture\" quality -4\n"
                          "page 1 landscape\n"
                          "1 text 700 680 \"Arial\" 12 italic \"ETABLISSEMENT\"\n"
                          "1 text 2260 680 \"Arial\" 12 bold underline colour &HFF \"Février\"\n"
                          "1 box 600 3050 11100 3150 outline &HC0C0C0 fill &HC0C0C0\n"
                          "1 box 400 800 5500 2200 width 3 fill &HFFFFFF\n"
                          "1 line 0 0 100 0 width 3 colour &H404040\n"
                          "page 2 landscape\n"
                          "2 line 10 20 30 40\n"
                          "2 picture 100 200 natural \"11495.wmf\"\n"
                          "2 picture 0 0 3000x1500 \"logo.bmp\"\n"_w));
}

TEST(Imprimantes, theSystemDefaultStaysCurrentUntilOneIsChosenByName) {
    RecordingPrinters imprimantes;
    imprimantes.add("HP LaserJet");
    imprimantes.add("PDF");
    EXPECT_EQ(imprimantes.deviceNames(), (std::vector<std::string>{"HP LaserJet", "PDF"}));
    EXPECT_EQ(imprimantes.defaultDeviceName(), "HP LaserJet");
    EXPECT_EQ(imprimantes.current().deviceName(), "HP LaserJet");

    // Changes the first printer alone, so that the size of 10 read after the switch to "PDF"
    // proves the settings are not shared.
    imprimantes.current().setFontSize(12);
    EXPECT_FALSE(imprimantes.select("pdf")); // names compare exactly
    EXPECT_EQ(imprimantes.current().deviceName(), "HP LaserJet");
    EXPECT_TRUE(imprimantes.select("PDF"));
    EXPECT_EQ(imprimantes.current().deviceName(), "PDF");
    EXPECT_EQ(imprimantes.current().fontSize(), 10); // each printer keeps its own settings
    EXPECT_EQ(imprimantes.defaultDeviceName(), "HP LaserJet");
}

// Asking for the default name without a printer gives an empty string, but asking for the current
// printer throws. FAIL covers the case where current() returns normally.
TEST(Imprimantes, noPrinterInstalledIsAPrinterError) {
    RecordingPrinters aucune;
    EXPECT_EQ(aucune.defaultDeviceName(), "");
    try {
        aucune.current();
        FAIL() << "a printer without any installed";
    } catch (const PrinterError& e) {
        EXPECT_EQ(e.numero(), 482);
    }
}

TEST(Dialogue, theAnswerGivenIsRecorded) {
    RecordingPrinter imprimante;
    // The dialog answers yes until answerPrintDialog says otherwise, and a refused dialog still
    // counts as shown.
    EXPECT_TRUE(imprimante.printDialog());
    imprimante.answerPrintDialog(false);
    EXPECT_FALSE(imprimante.printDialog());
    EXPECT_EQ(imprimante.printDialogsShown(), 2);
}

} // namespace
} // namespace pyl
