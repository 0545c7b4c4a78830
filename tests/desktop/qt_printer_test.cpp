/*
 * Prints small documents through the Qt printer into a temporary folder, then judges the PDF files
 * from outside with the Poppler command-line tools. Text is checked by its line and column, pages
 * by their size, and drawings by the grey of pixels on a rendered page. Positions are given in
 * twips, 20 to a point and 1440 to an inch, counted from the printable area. A test must call
 * endDoc before it reads dernierFichier, and the tools must be on the path, since a missing one
 * gives empty output and failed expectations.
 */
#include "desktop/qt_printer.h"

#include <QImage>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>

#include "desktop/qt_text.h"
#include "platform/files/file_error.h"
#include "platform/text/windows1252.h"
#include "platform/ui/picture.h"
#include "support/test_support.h"

namespace pyl {
namespace {

// Returns what the command writes to standard output. Its exit status is not looked at, and a
// command that cannot start gives an empty string.
std::string sortie(const std::string& commande) {
    std::string texte;
    if (FILE* f = popen(commande.c_str(), "r")) {
        char tampon[4096];
        for (std::size_t n; (n = fread(tampon, 1, sizeof tampon, f)) > 0;) texte.append(tampon, n);
        pclose(f);
    }
    return texte;
}

// Quoted for the shell, so that a path with spaces or parentheses stays one argument.
std::string entreGuillemets(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// The commande that lays the PDF's text out in columns of 6 points, the advance of a 10-point
// Courier character.
std::string texteEnColonnes(const std::filesystem::path& pdf) {
    // The final dash sends the text to standard output, where sortie reads it.
    return "pdftotext -layout -fixed 6 " + entreGuillemets(pdf) + " -";
}

// The lines of that text (UTF-8).
std::vector<std::string> lignesPdf(const std::filesystem::path& pdf) {
    std::istringstream flux(sortie(texteEnColonnes(pdf)));
    std::vector<std::string> lignes;
    for (std::string l; std::getline(flux, l);) lignes.push_back(l);
    return lignes;
}

// Line and column (in characters) of a text in the layout, or -1, -1.
std::pair<int, int> place(const std::vector<std::string>& lignes, const std::string& utf8) {
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        // find gives a byte offset, so the text before it is converted to UTF-16 to count
        // characters: a prefix "Février" is 8 bytes but 7 columns.
        auto p = lignes[i].find(utf8);
        if (p != std::string::npos)
            return {int(i), QString::fromStdString(lignes[i].substr(0, p)).size()};
    }
    return {-1, -1};
}

// Appends a 16-bit word, low byte first: 0x0214 becomes 14 02.
void mot(std::string& s, int v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

// A placeable metafile of 2880 x 1440 twips (1440 units an inch): a black pen 30 twips wide,
// one line across its middle from (0, 720) to (2880, 720).
std::string metafichierTrait() {
    std::string s;
    for (int v : {0xCDD7, 0x9AC6, 0, 0, 0, 2880, 1440, 1440, 0, 0, 0}) mot(s, v);
    for (int v : {1, 9, 0x300, 0, 0, 1, 0, 0, 0}) mot(s, v);
    // From here each record opens with its own length in words, low word first: 8 for the pen,
    // whose list has 8 values. A value added or removed must be counted there.
    for (int v : {8, 0, 0x02FA, 0, 30, 0, 0, 0}) mot(s, v); // the pen, object 0
    for (int v : {4, 0, 0x012D, 0}) mot(s, v);
    // The points are written y before x: 720, 0 is the point (0, 720).
    for (int v : {5, 0, 0x0214, 720, 0}) mot(s, v);
    for (int v : {5, 0, 0x0213, 720, 2880}) mot(s, v);
    for (int v : {3, 0, 0}) mot(s, v);
    return s;
}

// The first page of a PDF as a picture of 144 dots an inch: ten twips a pixel.
QImage premierePage(const std::filesystem::path& pdf) {
    // pdftoppm adds .png to the name it is given, and -singlefile keeps it from adding a page
    // number. If it fails, the image loaded is null, which the caller must test before reading
    // pixels.
    std::filesystem::path png = pdf.parent_path() / "page";
    sortie("pdftoppm -r 144 -f 1 -l 1 -singlefile -png " + entreGuillemets(pdf) + " " +
           entreGuillemets(png));
    return QImage(QString::fromStdString(png.string() + ".png"));
}

// Half of the grey scale as the limit leaves room for the softened edges of a rendered line. The
// point must lie inside the image.
bool fonce(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// The folder is declared first because the printer is built from its path; it is also destroyed
// after the printer. Each test gets a new pair.
class QtPrinterTest : public ::testing::Test {
  protected:
    test::DossierTemporaire dossier;
    std::unique_ptr<QtPrinter> imprimante = QtPrinter::pdf(dossier.chemin());
};

TEST_F(QtPrinterTest, courierIsAFixedPitchFaceAtTwelveTwipsAPointACharacter) {
    // Asked for in lower case, the name is read back below with its capital.
    imprimante->setFontName("courier");
    imprimante->setFontSize(10);
    EXPECT_EQ(imprimante->fontName(), "Courier");
    EXPECT_EQ(imprimante->fontSize(), 10);
    // Courier's advance is 0.6 em: 6 points, 120 twips, at 10 points.
    EXPECT_EQ(imprimante->textWidth("iiiiiiiiii"), 1200);
    // The narrowest and the widest letters give the same 10 x 120 twips, which only a fixed pitch
    // does.
    EXPECT_EQ(imprimante->textWidth("WWWWWWWWWW"), 1200);
    // Seven characters of 120 twips; an accented letter counts once.
    EXPECT_EQ(imprimante->textWidth("Février"_w), 840);
}

TEST_F(QtPrinterTest, pdfHoldsTheAccentedWordsAtTheirLinesAndColumns) {
    imprimante->setDocumentName("Relevé"_w);
    imprimante->setFontName("Courier");
    imprimante->setFontSize(10);
    imprimante->print("Février"_w);
    // print leaves the line open, so moving x alone puts the next word on the same line as the
    // first.
    imprimante->setCurrentX(2880); // 24 columns of 120 twips
    imprimante->printLine("Réglée"_w);
    imprimante->setCurrentX(1440); // 12 columns
    imprimante->setCurrentY(1440);
    imprimante->printLine("Total dû"_w);
    imprimante->endDoc();

    std::filesystem::path pdf = imprimante->dernierFichier();
    EXPECT_EQ(pdf.filename().string(), "Relevé.pdf");
    auto lignes = lignesPdf(pdf);
    auto fevrier = place(lignes, "Février");
    auto reglee = place(lignes, "Réglée");
    auto total = place(lignes, "Total dû");
    ASSERT_GE(fevrier.first, 0) << sortie(texteEnColonnes(pdf));
    // The printable area starts a quarter inch in: 18 points, 3 columns.
    EXPECT_EQ(fevrier.second, 3);
    // 2880 twips are 24 columns, after the 3 of the margin: column 27 on the line of "Février".
    EXPECT_EQ(reglee, std::make_pair(fevrier.first, 3 + 24));
    EXPECT_GT(total.first, fevrier.first);
    EXPECT_EQ(total.second, 3 + 12);
    // Both accepted faces have Courier's widths; which one is embedded depends on the fonts
    // installed.
    std::string polices = sortie("pdffonts " + entreGuillemets(pdf));
    EXPECT_TRUE(polices.find("LiberationMono") != std::string::npos ||
                polices.find("NimbusMonoPS") != std::string::npos)
        << polices;
}

TEST_F(QtPrinterTest, pagesTakeTheOrientationInEffectWhenTheyStart) {
    // A4 is 595 x 842 points in the PDF; less two margins of 18 points, times 20 twips.
    EXPECT_EQ(imprimante->pageWidth(), 11180);
    // Height: 842 - 36 = 806 points, times 20 is 16120. Width: 595 - 36 = 559 points, giving
    // 11180.
    EXPECT_EQ(imprimante->pageHeight(), 16120);
    imprimante->print("portrait");
    // Set while the first page is open, it must not turn that page: the PDF is expected to hold a
    // portrait page, then a landscape one.
    imprimante->setOrientation(Orientation::Landscape);
    imprimante->newPage();
    EXPECT_EQ(imprimante->pageWidth(), 16120);
    imprimante->print("paysage");
    imprimante->newPage();
    imprimante->endDoc(); // the empty last page is no page
    std::string info = sortie("pdfinfo -f 1 -l 3 " + entreGuillemets(imprimante->dernierFichier()));
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    1 size:  595 x 842 pts (A4)"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  842 x 595 pts (A4)"), std::string::npos) << info;
}

TEST_F(QtPrinterTest, documentsNeverOverwriteEachOtherAndNamesStayFileNames) {
    // The same name twice: the slash, which no file name can hold, becomes an underscore, and the
    // second file takes the suffix (2) instead of replacing the first.
    for (int i = 0; i < 2; ++i) {
        imprimante->setDocumentName("Facture 12/2026");
        imprimante->printLine("x");
        imprimante->endDoc();
    }
    EXPECT_EQ(imprimante->dernierFichier().filename().string(), "Facture 12_2026 (2).pdf");
    EXPECT_TRUE(std::filesystem::exists(dossier.chemin() / "Facture 12_2026.pdf"));
    // A document already begun and then killed must leave no file under the next number of the
    // series.
    imprimante->printLine("abandonné"_w);
    imprimante->killDoc();
    EXPECT_FALSE(std::filesystem::exists(dossier.chemin() / "Facture 12_2026 (3).pdf"));
}

TEST_F(QtPrinterTest, picturesPrintFromTheirFilesAndAMissingOrUnreadableOneIsAnError) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    auto bmp = dossier.chemin() / "fond.bmp";
    ASSERT_TRUE(image.save(QString::fromStdString(bmp.string()), "BMP"));
    // Only the first four bytes of a placeable metafile, the same that metafichierTrait starts
    // with: recognisable as one, but with nothing to draw.
    test::ecrireOctets(dossier.chemin() / "11495.wmf", "\xD7\xCD\xC6\x9A");

    imprimante->paintPicture(bmp.string(), 0, 0);
    struct Cas {
        std::string fichier;
        int erreur;
    } cas[] = {{"absent.jpg", ErreurFichierAbsent}, {"11495.wmf", ErreurImageIncorrecte}};
    // The try is the loop's body, so each case is caught on its own and the failure line is
    // reached only when nothing was thrown.
    for (const Cas& c : cas) try {
            imprimante->paintPicture((dossier.chemin() / c.fichier).string(), 0, 600);
            ADD_FAILURE() << "no error for " << c.fichier;
        } catch (const FileError& e) {
            EXPECT_EQ(e.numero(), c.erreur) << c.fichier;
        }
    // The document is still open after the two errors and must end with the one good picture in
    // it.
    imprimante->endDoc();
    std::string images = sortie("pdfimages -list " + entreGuillemets(imprimante->dernierFichier()));
    // One picture, 40 x 20 pixels at 15 twips a pixel: 600 x 300 twips, 96 dots an inch.
    EXPECT_NE(images.find("   40    20"), std::string::npos) << images;
    // 600 twips are 600/1440 of an inch, and 40 pixels over that length make 96 to the inch.
    EXPECT_NE(images.find("    96    96"), std::string::npos) << images;
}

TEST_F(QtPrinterTest, aMetafileIsDrawnWhereItsRecordsPlaceItAtItsSizeOrStretched) {
    auto wmf = dossier.chemin() / "trait.wmf";
    test::ecrireOctets(wmf, metafichierTrait());
    imprimante->paintPicture(wmf.string(), 1440, 1440);
    // Twice the natural size both ways, so the line falls 1440 twips below the picture's top
    // instead of 720.
    imprimante->paintPicture(wmf.string(), 1440, 4320, 5760, 2880);
    imprimante->endDoc();
    QImage page = premierePage(imprimante->dernierFichier());
    ASSERT_FALSE(page.isNull());
    // The printable area starts at 360 twips, 36 pixels; the line of the natural size runs
    // from x 1440 to 4320 at y 1440 + 720, the stretched one from 1440 to 7200 at 4320 + 1440.
    struct Point {
        // In pixels of ten twips, 36 being the margin. The natural line lies at y 216 and ends at
        // x 432, so x 420 is dark and 450 is not. The points 6 pixels above and below it are clear
        // of a pen 3 pixels wide. The stretched line lies at y 576 and ends at x 720.
        int x, y;
        bool trait;
    } points[] = {
        {36 + 150, 36 + 216, true},  {36 + 420, 36 + 216, true},  {36 + 300, 36 + 210, false},
        {36 + 300, 36 + 222, false}, {36 + 450, 36 + 216, false}, {36 + 150, 36 + 576, true},
        {36 + 700, 36 + 576, true},  {36 + 700, 36 + 566, false}, {36 + 740, 36 + 576, false},
    };
    for (const Point& pt : points)
        EXPECT_EQ(fonce(page, pt.x, pt.y), pt.trait) << pt.x << ", " << pt.y;
}

TEST(QtPrinters, offerThePdfPrinterWritingIntoTheInstallationFolder) {
    test::DossierTemporaire dossier;
    InstallationSettings reglages;
    // The test does not create this subfolder; the file found in it at the end shows that printing
    // did not need it to be there.
    reglages.dossierPdf = dossier.chemin() / "pdf";
    QtPrinters imprimantes(reglages);
    auto noms = imprimantes.deviceNames();
    ASSERT_FALSE(noms.empty());
    // The machine's own printers may be listed too, so only the last name is fixed.
    EXPECT_EQ(noms.back(), "Fichier PDF");
    EXPECT_FALSE(imprimantes.select("Absente"));
    ASSERT_TRUE(imprimantes.select("Fichier PDF"));
    Printer& p = imprimantes.current();
    EXPECT_EQ(p.deviceName(), "Fichier PDF");
    p.setDocumentName("Bordereau");
    p.printLine("Réglée"_w);
    p.endDoc();
    EXPECT_TRUE(std::filesystem::exists(reglages.dossierPdf / "Bordereau.pdf"));
}

} // namespace
} // namespace pyl
