// The dump of a B2 file printed through the Qt printer: the PDF that the PDF printer writes,
// read back with pdftotext, holds every record's fields in the layouts' order.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "centre/centre_builder.h"
#include "centre/centre_cycle.h"
#include "centre/centre_main_window.h"
#include "desktop/qt_printer.h"
#include "desktop/qt_text.h"
#include "platform/files/installation_settings.h"
#include "platform/files/open_file.h"
#include "platform/text/windows1252.h"
#include "platform/ui/events.h"
#include "records/b2_layouts.h"
#include "shell/programme.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"
#include "teletransmission/b2_files_grid.h"

namespace pyl {
namespace {

namespace fs = std::filesystem;

std::string sortie(const std::string& commande) {
    std::string texte;
    if (FILE* f = popen(commande.c_str(), "r")) {
        char tampon[4096];
        for (std::size_t n; (n = fread(tampon, 1, sizeof tampon, f)) > 0;) texte.append(tampon, n);
        pclose(f);
    }
    return texte;
}

// Runs of blanks as one: the PDF's text keeps the words and their order, not every blank.
std::string resserre(const std::string& ligne) {
    std::string r;
    for (char c : ligne) {
        if (c == ' ' && (r.empty() || r.back() == ' ')) continue;
        r += c;
    }
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

// One lot of one invoice with two act lines, each record as the dump cuts it with its layout:
// its fields, each followed by "-" (no field holds a dash, so the record is the line without
// them).
const std::vector<std::string> kLignesVidage = {
    "000-TE-00000750123456-      -CT-00000038199381-      -TR-26 501-260215-CP  -B2- - -      "
    "       -128-      -VONDI ZAZIROZIVAZO 0639981357 -       -",
    "1-750123456-ETS001-381-007-189-01-03-CMPP LES TILLEULS                       -B2-260215- "
    "-CP- -062005-U-  -   - -                                  -",
    "2-750123456- 1850375123456-42-000-005010001-1-000000012-01-381-3800-3-260105-000000-381-000-"
    "10-2-260105-000000000- -150310-1-260105-260128-01-00-         M-",
    "3-750123456- 1850375123456-42-000-005010001-19-189-260105-260107-CMPP -003- -00100-R-00000-"
    "0012000-00036000-100-00036000-00036000-0000000-   -G- -0000000-",
    "3-750123456- 1850375123456-42-000-005010001-19-189-260112-260112-CMPP -001- -00100-R-00000-"
    "0012000-00012000-080-00009600-00012250-0000000-   - - -0000250-",
    "5-750123456- 1850375123456-42-000-005010001-002-00048000-00045600-00000000-00000000-00002400-"
    "00000250-00000000-                 -00048250-      -",
    "6-750123456-001-0002-0001-001-000048250-000045600-000000250-007- - -    -                    "
    "                -                                -",
    "999-TE-00000750123456-      -CT-00000038199381-      -TR-26 501-00000007-                   "
    "-001-                                           -",
};

struct VidagePdf : ::testing::Test {
    test::DossierTemporaire dossier;
    test::Centre centre{dossier.chemin()};
    test::ScriptedUi ui;
    std::unique_ptr<QtPrinters> imprimantes;
    std::unique_ptr<Programme> p;

    VidagePdf() {
        centre.cible(test::kCentreNord);
        centre.installation({.utilisateur = "DEMO", .motDePasse = "DEMO"});
        centre.ecrire();
        test::preparerCibleFenetrePrincipale(centre, 0,
                                             test::destinationCycle("750123456", "1", "1"), "CMP");
        InstallationSettings reglages = lireInstallation(centre.fichierInstallation());
        reglages.dossierPdf = dossier.chemin() / "pdf";
        fs::create_directories(reglages.dossierPdf);
        imprimantes = std::make_unique<QtPrinters>(reglages);
        imprimantes->select(imprimantes->deviceNames().back());
        p = std::make_unique<Programme>(ui, reglages, *imprimantes);
        Screen ecran{.width = 640 * 15.0, .height = 480 * 15.0};
        ui.setScreen(ecran);
        p->EchelleLargeur = ecran.echelleLargeur();
        p->EchelleHauteur = ecran.echelleHauteur();
        p->connexion = {.IndexCible = 1,
                        .CheminDonnees = "D:\\VBWPKQBT",
                        .ExtensionCible = "CMP",
                        .ExtensionTables = "QBT",
                        .TypeCible = "H"};
        ui.show(p->form1);
        p->etapesMenu.grille6_MouseDown = [](Programme& q) { grille6_MouseDown(q); };
        Grid& g = p->form1.grille6.grid();
        g.setCols(10);
        g.setRows(2);
        g.setTextMatrix(1, 0, "01381");
        g.setTextMatrix(1, 1, "TELETRANS\\WPK\\CMP501-A");
        p->form1.grille6.setVisible(true);
    }
    ~VidagePdf() override { fermerTousLesFichiers(); }
};

TEST_F(VidagePdf, everyRecordPrintsItsFieldsInOrderOnItsOwnLineOfALandscapePage) {
    std::string octets;
    for (std::string ligne : kLignesVidage) {
        std::erase(ligne, '-');
        ASSERT_EQ(ligne.size(), kLongueurEnregistrementB2) << ligne;
        octets += ligne;
    }
    const fs::path fichier = centre.dossierLecteur('D') / "TELETRANS" / "WPK" / "CMP501-A";
    fs::create_directories(fichier.parent_path());
    test::ecrireOctets(fichier, octets);

    ASSERT_TRUE(cliquerCellule(p->form1.grille6, 1, 2));
    ui.verifierTermine();

    auto& pdf = dynamic_cast<QtPrinter&>(imprimantes->current());
    ASSERT_FALSE(pdf.dernierFichier().empty());
    const std::string chemin = "'" + pdf.dernierFichier().string() + "'";
    // The lines of the page, an empty line where one was left; the page's end dropped.
    std::vector<std::string> lignes;
    std::istringstream texte(sortie("pdftotext -layout " + chemin + " -"));
    for (std::string l; std::getline(texte, l);) lignes.push_back(resserre(l));
    while (!lignes.empty() && (lignes.back().empty() || lignes.back() == "\f")) lignes.pop_back();

    // The title, an empty line, the font, two empty lines, then the records, an empty line after
    // those of types 0, 1, 5, 6 and 9.
    std::vector<std::string> attendu = {
        "Liste de contrôle (vidage) Fichier TELETRANS\\WPK\\CMP501-A", "",
        versUtf8(pdf.fontName()) + " 7", "", ""};
    for (const std::string& l : kLignesVidage) {
        attendu.push_back(resserre(l));
        if (l[0] != '2' && l[0] != '3') attendu.push_back("");
    }
    attendu.pop_back();
    EXPECT_EQ(lignes, attendu) << sortie("pdftotext -layout " + chemin + " -");
    std::string info = sortie("pdfinfo " + chemin);
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("842 x 595 pts"), std::string::npos) << info;
}

} // namespace
} // namespace pyl
