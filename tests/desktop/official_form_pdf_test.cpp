// The two invoices of the official form printed by cal6 on the Qt printer into a PDF, over the
// demo form picture: the text read back from the PDF, and the picture's lines found on the page.
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>

#include "desktop/qt_printer.h"
#include "documents/official_form_invoices_fixture.h"

namespace pyl {
namespace {

std::string sortie(const std::string& commande) {
    std::string texte;
    if (FILE* f = popen(commande.c_str(), "r")) {
        char tampon[4096];
        for (std::size_t n; (n = fread(tampon, 1, sizeof tampon, f)) > 0;) texte.append(tampon, n);
        pclose(f);
    }
    return texte;
}

std::string entreGuillemets(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// The layout of one page of the PDF as pdftotext -layout gives it in columns of 6 points (the
// advance of a 10-point Courier character), a line a row (UTF-8).
std::vector<std::string> lignesPage(const std::filesystem::path& pdf, int page) {
    std::string n = std::to_string(page);
    std::istringstream flux(sortie("pdftotext -layout -fixed 6 -f " + n + " -l " + n + " " +
                                   entreGuillemets(pdf) + " -"));
    std::vector<std::string> lignes;
    for (std::string l; std::getline(flux, l);) lignes.push_back(l);
    return lignes;
}

// The first line at or after `depuis` holding these texts left to right; -1 when none does.
int ligneAvec(const std::vector<std::string>& lignes, const std::vector<std::string>& textes,
              int depuis) {
    for (int i = std::max(0, depuis); i < int(lignes.size()); ++i) {
        std::size_t p = 0;
        bool tous = true;
        for (const std::string& t : textes) {
            p = lignes[std::size_t(i)].find(t, p);
            if (p == std::string::npos) {
                tous = false;
                break;
            }
            p += t.size();
        }
        if (tous) return i;
    }
    return -1;
}

// Each row's texts stand on one line, left to right, and the rows come down the page in order.
void verifierRangees(const std::vector<std::string>& lignes,
                     const std::vector<std::vector<std::string>>& rangees) {
    std::string page;
    for (const std::string& l : lignes) page += l + "\n";
    int derniere = -1;
    for (const auto& r : rangees) {
        int i = ligneAvec(lignes, r, derniere);
        EXPECT_GE(i, 0) << "absent ou hors d'ordre : " << r.front() << "\n" << page;
        if (i >= 0) derniere = i;
    }
}

// A page of the PDF as a picture of 144 dots an inch: ten twips a pixel.
QImage page(const std::filesystem::path& pdf, int n) {
    std::filesystem::path png = pdf.parent_path() / ("page" + std::to_string(n));
    std::string numero = std::to_string(n);
    sortie("pdftoppm -r 144 -f " + numero + " -l " + numero + " -singlefile -png " +
           entreGuillemets(pdf) + " " + entreGuillemets(png));
    return QImage(QString::fromStdString(png.string() + ".png"));
}

// The pixel of a point of the form picture, given in its own twips: the picture stands at
// (100, 200) of the printable area, which starts a quarter inch (360 twips) into the page.
QPoint pixelImage(int x, int y) {
    return {(360 + 100 + x) / 10, (360 + 200 + y) / 10};
}

// The darkest grey within two pixels of a point.
int gris(const QImage& image, QPoint p) {
    int g = 255;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            g = std::min(g, qGray(image.pixel(p.x() + dx, p.y() + dy)));
    return g;
}

struct FormulairePdf : test::Formulaire {
    test::DossierTemporaire sorties;
    InstallationSettings reglages;
    std::unique_ptr<QtPrinters> qt;

    FormulairePdf() {
        image = test::imageFormulaireFactures();
        dx = dy = "0"; // the fields on the picture's boxes, as the demo picture draws them
        reglages.dossierPdf = sorties.chemin();
        qt = std::make_unique<QtPrinters>(reglages);
        qt->select("Fichier PDF");
        autresImprimantes = qt.get();
    }
    std::filesystem::path pdf() { return dynamic_cast<QtPrinter&>(qt->current()).dernierFichier(); }
};

class FacturesFormulairePdf : public ::testing::Test {
  protected:
    void SetUp() override { f.imprimer(); }
    FormulairePdf f;
};

TEST_F(FacturesFormulairePdf, theTextOfEachPageReadsInTheFormsOrderWithItsAccents) {
    std::filesystem::path pdf = f.pdf();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::string info = sortie("pdfinfo -f 1 -l 2 " + entreGuillemets(pdf));
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    1 size:  842 x 595 pts (A4)"), std::string::npos) << info;

    verifierRangees(lignesPage(pdf, 1),
                    {
                        {"Destinataire <1-751-Frais de séjour> *** Centre 001", "15032024"},
                        {"CMPP DES TILLEULS", "NO FINESS 990000011", "1"},
                        {"1 place Centrale", "SIRET : 123 456 789 00012", "5010001"},
                        {"99000 VILLEDEMO", "RIB : 30001 00002 0000000003 04"},
                        {"N° d'Arret: A-12 - Date Signat: 01012024 - Date Appli: 01022024"},
                        {"DUPRÉ Léa", "DUPRÉ Marc"},
                        {"2850575112042 88", "14022016 2", "2850575112042 88"},
                        {"01-751-001"},
                        {"01092023", "18032024"},
                        {"12 rue des Lilas 99000 Villedemo"},
                        // A marked code is 8 points high, top-aligned: its text line stands
                        // above the 10-point fields of its row, and may be read apart.
                        {"10", "300", "SEAN+FJ"},
                        {"01032024"},
                        {"05032024", "100.00", "5", "500.00"},
                        {"10", "300", "PA", "11032024", "12032024", "15.00", "2", "30.00"},
                        {"10", "300", "SEAN+FJ"},
                        {"18032024"},
                        {"18032024", "20.50", "1", "20.50"},
                        {"550.50"},
                        {"550.50", "X", "X", "DR MARTIN"},
                        {"CPAM DE DEMO 2 rue de la Caisse", "99000 VILLEDEMO"},
                        {"Imprimé officiel agréé"},
                    });

    // The second column's lines stand on the rows of the first column's first four.
    std::vector<std::vector<std::string>> rangees = {
        {"RAPPEL NEGATIF"},
        {"Destinataire <2-123-Frais de séjour> Centre 001", "15032024"},
        {"SANTONI Ange", "SANTONI Paul"},
        {"1800799123456 07", "1", "1800799123456 07"},
        {"3 rue Haute 99100 Bourgdemo"},
    };
    for (int k = 0; k < 10; ++k) {
        std::string jour = zeros(k + 1, 2) + "032024";
        std::string prix = formatCentimes(1000 + 100 * k, "0.00");
        std::vector<std::string> r = {"10", "300", "SEAN", jour, jour, prix, "1", prix};
        if (k < 4) {
            std::string jour2 = zeros(k + 11, 2) + "032024";
            std::string prix2 = formatCentimes(2000 + 100 * k, "0.00");
            for (const char* t : {"10", "300", "SEAN"}) r.push_back(t);
            for (const std::string& t : {jour2, jour2, prix2, std::string("1"), prix2})
                r.push_back(t);
        }
        rangees.push_back(r);
    }
    rangees.push_back({"-   145.00", "-    86.00"});
    rangees.push_back({"-   231.00", "X", "X", "DR MARTIN"});
    rangees.push_back({"MSA"});
    rangees.push_back({"Imprimé officiel agréé"});
    verifierRangees(lignesPage(pdf, 2), rangees);
}

TEST_F(FacturesFormulairePdf, theFormPictureIsDrawnUnderTheTextWhereItsRecordsPlaceIt) {
    for (int n : {1, 2}) {
        QImage image = page(f.pdf(), n);
        ASSERT_FALSE(image.isNull()) << n;
        ASSERT_EQ(image.size(), QSize(1684, 1190)) << n; // 842 x 595 points at 144 dots an inch
        // The demo picture's boxes, in its twips: the frame (100, 100)-(15600, 10850), the
        // establishment (100, 850)-(8600, 2100), the second column of acts from x 7900 and the
        // totals down to y 9600; its grey pen is 15 twips wide.
        struct Point {
            int x, y;
            bool trait;
        } points[] = {
            {7800, 100, true},   // the frame's top edge, over the invoice's width
            {15600, 6200, true}, // its right edge
            {7800, 300, false},  // inside the frame, below its edge
            {100, 1500, true},   // the establishment's left edge, inside the frame
            {4000, 2100, true},  // its bottom edge
            {7900, 7000, true},  // the second column's left edge, between the acts' lines
            {7700, 7000, false}, // beside it
            {2000, 9600, true},  // the totals' bottom edge
            {2000, 9750, false},
        };
        for (const Point& p : points) {
            int g = gris(image, pixelImage(p.x, p.y));
            if (p.trait)
                EXPECT_LT(g, 200) << "page " << n << " : " << p.x << ", " << p.y;
            else
                EXPECT_EQ(g, 255) << "page " << n << " : " << p.x << ", " << p.y;
        }
    }
}

} // namespace
} // namespace pyl
