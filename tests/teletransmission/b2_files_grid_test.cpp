/*
 * Simulates clicks on a grid of generated B2 files and checks that one column dumps the clicked
 * file to a recording printer while another hands its path to a summary routine. Expected records
 * are kept as lists of fields, so the same data gives both the bytes put on disk and the
 * dash-separated line expected on paper. A test builds the fixture, writes a file if its case
 * needs one, queues the dialog answers and then clicks. Printed text is read back with its line
 * numbers, which makes the spacing part of the comparison.
 */
#include "teletransmission/b2_files_grid.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/ui/events.h"
#include "teletransmission/b2_cycle_fixture.h"

using namespace pyl;
using namespace pyl::test::b2;
using test::ecrireOctets;

namespace {

// A record given field by field as its layout cuts it: its bytes, and its line of the dump.
struct Champs {
    // Order and width matter: joined, the fields fill 128 characters, blanks included, because
    // records follow each other in the file without a separator. Only kS is shorter, at 66.
    std::vector<std::string> champs;
    std::string texte() const {
        std::string t;
        for (const std::string& c : champs) t += c;
        return t;
    }
    // The dash follows the last field too, so {"3", "S"} gives "3-S-".
    std::string vidage() const {
        std::string t;
        for (const std::string& c : champs) t += c + "-";
        return t;
    }
};

const std::string F = "750123456";
const Champs k000{{"000", "TE", "00000" + F, blancs(6), "CT", "00000038199381", blancs(6), "TR",
                   "26 501", "260215", "CP  ", "B2", " ", " ", blancs(13), "128", blancs(6),
                   "VONDI ZAZIROZIVAZO 0639981357 ", blancs(7)}};
const Champs k1{{"1",       F,         "ETS001",
                 "381",     "007",     "189",
                 "01",      "03",      "CMPP LES TILLEULS" + blancs(23),
                 "B2",      "260215",  " ",
                 "CP",      " ",       "062005",
                 "U",       blancs(2), blancs(3),
                 blancs(1), blancs(34)}};
const Champs k2{{"2",         F,           " 1850375123456",
                 "42",        "000",       "005010001",
                 "1",         "000000012", "01",
                 "381",       "3800",      "3",
                 "260105",    "000000",    "381",
                 "000",       "10",        "2",
                 "260105",    "000000000", " ",
                 "150310",    "1",         "260105",
                 "260128",    "01",        "00",
                 "         M"}};
const Champs k3{{"3",       F,          " 1850375123456",
                 "42",      "000",      "005010001",
                 "19",      "189",      "260112",
                 "260112",  "CMPP ",    "001",
                 " ",       "00100",    "R",
                 "00000",   "0012000",  "00012000",
                 "080",     "00009600", "00012250",
                 "0000000", "   ",      " ",
                 " ",       "0000250"}};
// The device line after it, by its fixed cut.
const Champs kS{{"3", F, " 1850375123456", "42", "000", "005010001", "S", "01", F, "S", "31",
                 "260112", "260112", "4"}};
// The amounts agree with the neighbouring records: 00048250 is 48000 plus 250, and returns in k6
// as 000048250.
const Champs k5{{"5", F, " 1850375123456", "42", "000", "005010001", "002", "00048000", "00045600",
                 "00000000", "00000000", "00002400", "00000250", "00000000", blancs(17), "00048250",
                 blancs(6)}};
// The 0002 counts k3 and kS together, since a device line is also a record of type 3.
const Champs k6{{"6", F, "001", "0002", "0001", "001", "000048250", "000045600", "000000250", "007",
                 " ", " ", blancs(4), blancs(36), blancs(32)}};
const Champs k999{{"999", "TE", "00000" + F, blancs(6), "CT", "00000038199381", blancs(6), "TR",
                   "26 501", "00000008", blancs(19), "001", blancs(43)}};

const std::string kTitre = "Liste de contrôle (vidage) Fichier TELETRANS\\WPK\\CMP501-A"_w;

struct Grille : Cycle {
    Programme& p;
    // The base Cycle is built before p, so preparer() can already be called while the reference is
    // being bound.
    Grille() : p(preparer()) {
        p.etapesMenu.grille6_MouseDown = [](Programme& q) { grille6_MouseDown(q); };
        Grid& g = p.form1.grille6.grid();
        g.setCols(10);
        g.setRows(2);
        // Column 1 holds a path without its drive; the handler puts "D:\" before it, as the
        // expected messages show.
        g.setTextMatrix(1, 0, "01381");
        g.setTextMatrix(1, 1, "TELETRANS\\WPK\\CMP501-A");
        p.form1.grille6.setVisible(true);
    }
    // Creating the folders here and not in the constructor leaves the outbox absent until a test
    // wants a file, which the missing-file test relies on.
    void fichier(const std::string& octets) {
        fs::create_directories(b2('A').parent_path());
        ecrireOctets(b2('A'), octets);
    }
    RecordingPrinter& imprimante() { return imprimantes.currentRecording(); }
    // The printed texts of the last document with their line numbers (200 twips a line).
    std::vector<std::pair<int, std::string>> lignes() {
        std::vector<std::pair<int, std::string>> l;
        // Without this return, back() would be called on an empty container. As only the last
        // document is read, whatever an abandoned attempt printed before it does not count.
        if (imprimante().documents().empty()) return l;
        for (const PrintedPage& page : imprimante().documents().back().pages)
            for (const Drawing& d : page.drawings)
                if (d.kind == Drawing::Kind::Text && !d.text.empty())
                    l.emplace_back(d.y1 / 200, d.text);
        return l;
    }
};

TEST(Grille6, vidagePrintsEveryRecordCutWithItsLayoutAndTheDeviceLineOnItsFixedCut) {
    Grille g;
    std::string octets;
    for (const Champs* r : {&k000, &k1, &k2, &k3}) octets += r->texte();
    octets += kS.texte() + blancs(62); // the cut stops at 66
    for (const Champs* r : {&k5, &k6, &k999}) octets += r->texte();
    // The 11 trailing bytes are less than a record and must print nothing, although they begin
    // with 999.
    g.fichier(octets + "999 partiel");
    ASSERT_TRUE(cliquerCellule(g.p.form1.grille6, 1, 2));
    g.ui.verifierTermine();

    ASSERT_EQ(g.imprimante().documents().size(), 1u);
    EXPECT_EQ(g.imprimante().documents()[0].pages[0].orientation, Orientation::Landscape);
    // The numbers prove the spacing: records of type 000, 1, 5 and 6 are followed by an empty line
    // (5 to 7, 12 to 14), while types 2 and 3 and the device line are not (9, 10, 11, 12).
    const std::vector<std::pair<int, std::string>> attendu = {
        {0, kTitre},       {2, "Courier   10"}, {5, k000.vidage()}, {7, k1.vidage()},
        {9, k2.vidage()},  {10, k3.vidage()},   {11, kS.vidage()},  {12, k5.vidage()},
        {14, k6.vidage()}, {16, k999.vidage()}};
    EXPECT_EQ(g.lignes(), attendu);
    EXPECT_EQ(g.p.EtatEcran, 51);
    EXPECT_FALSE(g.p.form1.Bar1.visible());
    EXPECT_EQ(g.p.form1.Bar1.value(), 0);
    EXPECT_NE(g.p.form1.grille6.grid().cellBackColour(1, 2), 0xFFFF00u);
}

TEST(Grille6, aRecordOfAnotherTypeKeepsTheLayoutBeforeIt) {
    Grille g;
    std::string quatre = k5.texte();
    // Only the type digit changes. The record comes right after k5, so the layout still in force
    // must cut it into the same fields as coupe.
    quatre[0] = '4';
    Champs coupe = k5;
    coupe.champs[0] = "4";
    g.fichier(k000.texte() + k1.texte() + k2.texte() + k5.texte() + quatre);
    ASSERT_TRUE(cliquerCellule(g.p.form1.grille6, 1, 2));
    const auto l = g.lignes();
    ASSERT_EQ(l.size(), 7u);
    // No empty line follows it, as none follows a type 2 or 3.
    EXPECT_EQ(l.back(), std::make_pair(12, coupe.vidage()));
}

TEST(Grille6, theOtherColumnsPrintNothing) {
    Grille g;
    g.fichier(k000.texte());
    ASSERT_TRUE(cliquerCellule(g.p.form1.grille6, 1, 0));
    ASSERT_TRUE(cliquerCellule(g.p.form1.grille6, 1, 1));
    // Queued only now, after the clicks on columns 0 and 1, which must raise no message.
    g.ui.message("Étape non disponible dans cette version : bordereau récapitulatif"_w);
    ASSERT_TRUE(cliquerCellule(g.p.form1.grille6, 1, 3));
    g.ui.verifierTermine();
    EXPECT_TRUE(g.imprimante().documents().empty());
    EXPECT_EQ(g.p.EtatEcran, 51);

    // A bordereau that ran marks its cell.
    std::string chemin;
    // This handler supplies its own bordereau routine to capture the path. chemin is declared
    // outside because the lambda holds a reference to it.
    g.p.etapesMenu.grille6_MouseDown = [&](Programme& q) {
        grille6_MouseDown(q, [&](Programme&, const std::string& c) { chemin = c; });
    };
    ASSERT_TRUE(cliquerCellule(g.p.form1.grille6, 1, 3));
    EXPECT_EQ(chemin, "D:\\TELETRANS\\WPK\\CMP501-A");
    EXPECT_EQ(g.p.form1.grille6.grid().cellBackColour(1, 3), 0xFFFF00u);
    EXPECT_EQ(g.p.form1.grille6.grid().textMatrix(1, 3), "x");
}

TEST(Grille6, aMissingOrEmptyFileSaysSoAndCreatesNothing) {
    Grille g;
    g.ui.message("Fichier D:\\TELETRANS\\WPK\\CMP501-Avide");
    ASSERT_TRUE(cliquerCellule(g.p.form1.grille6, 1, 2));
    EXPECT_FALSE(fs::exists(g.lecteurD() / "TELETRANS"));
    g.fichier("");
    g.ui.message("Fichier D:\\TELETRANS\\WPK\\CMP501-Avide");
    ASSERT_TRUE(cliquerCellule(g.p.form1.grille6, 1, 2));
    g.ui.verifierTermine();
    EXPECT_TRUE(g.imprimante().documents().empty());
}

TEST(Grille6, aPrinterFaultAsksWhetherToQuitAndTriesAgain) {
    Grille g;
    g.fichier(k000.texte());
    g.imprimante().failNext(ErreurPapier, 1, 3);
    g.ui.message("Imprimante !!!!");
    // An empty answer means trying again within the same click, so the whole dump is expected
    // without a second one. An asterisk ends the program through ProgrammeTermine instead.
    g.ui.saisie("Pour quitter appuyer sur * ").tape("");
    ASSERT_TRUE(cliquerCellule(g.p.form1.grille6, 1, 2));
    g.ui.verifierTermine();
    EXPECT_EQ(g.lignes(), (std::vector<std::pair<int, std::string>>{
                              {0, kTitre}, {2, "Courier   10"}, {5, k000.vidage()}}));

    g.imprimante().failNext(ErreurImprimante);
    g.ui.message("Imprimante !!!!");
    g.ui.saisie("Pour quitter appuyer sur * ").tape("*");
    EXPECT_THROW(cliquerCellule(g.p.form1.grille6, 1, 2), ProgrammeTermine);
}

} // namespace
