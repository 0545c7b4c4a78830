/*
 * Opens the main window on a temporary centre and checks what its load shows, creates, cleans and
 * refuses, then what the validate button does for given screen codes. Principale supplies a centre
 * with one destination; a test changes files or scripts messages first and then calls ouvrir,
 * because the load reads them at that moment. The button tests set EtatEcran and the controls by
 * hand, then click Command4. That code selects the branch, and a successful listing changes it so
 * that the next click quits. Failures of the load show as ProgrammeTermine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "centre/centre_builder.h"
#include "centre/centre_main_window.h"
#include "centre/centre_teletrans.h"
#include "platform/files/clock.h"
#include "platform/files/open_file.h"
#include "platform/print/recording_printer.h"
#include "platform/text/windows1252.h"
#include "platform/ui/events.h"
#include "shell/programme.h"
#include "support/main_window_fixture.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"

using namespace pyl;
using test::lireOctets;
namespace fs = std::filesystem;

namespace {

// The main window opened as the login opens it.
struct Principale : test::FenetrePrincipale {
    // The single destination is what the lock test later counts as one row in TableTeletrans.
    Principale()
        : FenetrePrincipale({.emetteur = "750000001",
                             .etablissement = "CMP",
                             .regimes = "1",
                             .nature = "1",
                             .caisses = "751"}) {}

    fs::path racine() const { return centre.racineDonnees(0); }
    // The window pictures and masque.QBT lie here, apart from the data root, so tests damage them
    // through this path.
    fs::path dossierProgramme() const { return centre.racine(); }

    // The load ends the program after the boxes the test expects.
    void ouvrirSansFin() { EXPECT_THROW(ouvrir(), ProgrammeTermine); }
};

// Builds one 64-character entry: the destination, three spaces and the file name, padded to 62,
// then the rank. The rank must be exactly two characters, or the entries after it would shift.
std::string entreeListeB2(std::string_view destination, std::string_view fichier,
                          std::string_view rang) {
    std::string e = std::string(destination) + "   " + std::string(fichier);
    // resize pads a short text and would also cut a longer one, so the rank starts at offset 62
    // either way.
    e.resize(62, ' ');
    return e + std::string(rang);
}

} // namespace

TEST(ChargementFenetre, theWindowIsIdleWithItsTilesSplashAndFoldersAfterTheLoad) {
    Principale f;
    Programme& p = f.ouvrir();
    Form1& w = p.form1;
    EXPECT_TRUE(w.visible());
    EXPECT_EQ(p.EtatEcran, 0);
    EXPECT_EQ(w.width(), 9600);
    // The screen is 9600 by 7200 twips, which is 640 by 480 pixels at 15 twips each. The window
    // takes the full width and 350 twips less than the height.
    EXPECT_EQ(w.height(), 7200 - 350);
    EXPECT_TRUE(w.Picture4.visible());
    EXPECT_FALSE(w.Command4.visible());
    EXPECT_EQ(w.Command4.backColor(), 0xE0E0E0u);
    EXPECT_EQ(w.Command4.caption(), "OK");
    ASSERT_GE(w.Picture4.drawing().size(), 1u);
    EXPECT_EQ(w.Picture4.drawing()[0].text, ".::  FACTURATION ::.  2024");

    // Tiles are counted from 1 while Picture1 is indexed from 0, so tile t is Picture1[t - 1].
    for (int t = 1; t <= 12; ++t) {
        const PictureBox& tuile = w.Picture1[t - 1];
        bool cachee = t == 7 || t == 10 || t == 11;
        EXPECT_EQ(tuile.visible(), !cachee) << t;
        // Tile 1 stands at 1230 and tile 12 at 5960. A step of 430 with a height of 420 leaves 10
        // twips between neighbours.
        EXPECT_EQ(tuile.top(), 800 + t * 430) << t;
        EXPECT_EQ(tuile.left(), 250) << t;
        EXPECT_EQ(tuile.width(), 2125) << t;
        EXPECT_EQ(tuile.height(), 420) << t;
        // Tile 8 has no picture but stays visible, unlike tiles 7, 10 and 11, which have one and
        // are hidden.
        EXPECT_EQ(tuile.picture().empty(), t == 8) << t;
    }
    // Picture numbers do not follow tile numbers: tile 12 shows bgup13.jpg and tile 9 shows
    // bgup16.jpg.
    EXPECT_EQ(w.Picture1[11].picture().path.filename(), "bgup13.jpg");
    EXPECT_EQ(w.Picture1[8].picture().path.filename(), "bgup16.jpg");

    for (auto dossier : {"base198", "base202", "factures", "fact197/F00", "fact198/F99"})
        EXPECT_TRUE(fs::is_directory(f.racine() / dossier)) << dossier;
    // The load creates this marker file with six blanks, one for each marker, so none is shown.
    EXPECT_EQ(lireOctets(f.racine() / "pyl--pi1.CMP"), "      ");
    EXPECT_EQ(p.nauxil, 0);
    // The letters are read from index 1, so A to Z occupy 1 to 26. The month lengths are also read
    // by month number, 2 being February.
    EXPECT_EQ(p.LettresSections[1], "A");
    EXPECT_EQ(p.LettresSections[26], "Z");
    EXPECT_EQ(p.JoursParMois[2], 28);
}

TEST(ChargementFenetre, theBackgroundFollowsTheScreenWidthAndAnOtherWidthHasNone) {
    struct Cas {
        // Width 1366 has no picture of its own, and both the window and Image5 must then stay
        // without one.
        int largeur, hauteur;
        fs::path fond;
    } cas[] = {{640, 480, "fond640.jpg"}, {1024, 768, "fond1024.jpg"}, {1366, 768, ""}};
    for (const auto& [largeur, hauteur, fond] : cas) {
        Principale f;
        Programme& p = f.ouvrir(largeur, hauteur);
        EXPECT_EQ(p.form1.picture().path.filename(), fond) << largeur;
        EXPECT_EQ(p.form1.Image5.picture().path.filename(), fond) << largeur;
    }
}

TEST(ChargementFenetre, theBannerStandsAtTop200OnTheWindowCentredOnItsWidth) {
    for (auto [largeur, hauteur] : {std::pair{640, 480}, std::pair{1024, 768}}) {
        Principale f;
        Form1& w = f.ouvrir(largeur, hauteur).form1;
        ASSERT_EQ(w.Image3.container(), &w.Frame2);
        // Image3 is placed relative to its container Frame2, so the two offsets are added to get
        // its position on the window.
        EXPECT_EQ(w.Frame2.top() + w.Image3.top(), 200) << largeur;
        EXPECT_EQ(w.Frame2.left() + w.Image3.left(), (w.width() - w.Image3.width()) / 2) << largeur;
    }
}

TEST(ChargementFenetre, theLastPlanningYearIsTheHighestInTheAttendanceFileNames) {
    struct Cas {
        std::vector<std::string> fichiers;
        // Without any attendance file the year falls back to 2020.
        int annee;
    } cas[] = {{{"AD202311.CMP", "AD202402.CMP"}, 2024}, {{}, 2020}};
    for (const auto& [fichiers, annee] : cas) {
        Principale f;
        fs::create_directories(f.racine() / "base202");
        // The files are empty because the year comes from their names: AD202402 gives 2024, which
        // is higher than 2023 in the other.
        for (const auto& nom : fichiers) test::ecrireOctets(f.racine() / "base202" / nom, "");
        EXPECT_EQ(f.ouvrir().DerniereAnneePlanning, annee);
    }
}

TEST(ChargementFenetre, theMarkerFileShowsOnlyTheFirstTileMarked) {
    struct Cas {
        std::string contenu;
        // The position of the first "1" counted from 0: "001000" gives 2, and "110000" gives 0
        // with its second mark ignored.
        int marqueur; // -1: none
    } cas[] = {{"001000", 2}, {"110000", 0}, {"      ", -1}};
    for (const auto& [contenu, marqueur] : cas) {
        Principale f;
        test::ecrireOctets(f.racine() / "pyl--pi1.CMP", contenu);
        Form1& w = f.ouvrir().form1;
        for (int m = 0; m < 6; ++m) EXPECT_EQ(w.Option2[m].visible(), m == marqueur) << contenu;
        if (marqueur >= 0) {
            EXPECT_EQ(w.Option2[marqueur].backColor(), 0xFFC0FFu);
        }
        // Marker m beside tile m + 1, centred on its height.
        EXPECT_EQ(w.Option2[2].left(), 250 + 2125 + 50);
        // Tile 3 starts at 800 + 1290 = 2090. A marker 100 high inside a height of 420 is lowered
        // by 160, which gives 2250.
        EXPECT_EQ(w.Option2[2].top(), 800 + 3 * 430 + (420 - 100) / 2);
    }
}

TEST(ChargementFenetre, theLoadRemovesTheStaleTemporaryFilesOfTheDataRootsFolders) {
    Principale f;
    // Writes the file and then sets its date back, since its age decides whether the load removes
    // it.
    auto laisse = [](const fs::path& fichier, std::chrono::minutes age) {
        test::ecrireOctets(fichier, "contenu perdu");
        fs::last_write_time(fichier, fs::file_time_type::clock::now() - age);
        return fichier;
    };
    // One file is laid in the data root and one in each of two subfolders, to show that all three
    // places are searched.
    const fs::path perimes[] = {
        laisse(f.racine() / "~verrou77.a1B2c3", std::chrono::hours(1)),
        laisse(f.racine() / "tables" / "~qertrans.QBT.a1B2c3", std::chrono::hours(1)),
        laisse(f.racine() / "factures" / "~FAC530-A.CMP.a1B2c3", std::chrono::hours(1)),
    };
    auto recent = laisse(f.racine() / "tables" / "~qertrans.QBT.x9Y8z7", std::chrono::minutes(1));
    f.ouvrir();
    for (const auto& p : perimes) EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::exists(recent)) << "another workstation may be writing it now";
}

TEST(ChargementFenetre, unequalDossierCountsInAuxilAndFixeEndTheProgram) {
    struct Cas {
        std::size_t fixe;
        bool fin;
    } cas[] = {{26000, false}, {26260, true}};
    // AUXIL has 1100 bytes for 100 dossiers, or 11 bytes each. The 26000 bytes of fixe give the
    // same 100 at 260 bytes each; 26260 is one dossier more, and the load refuses the mismatch.
    for (const auto& [fixe, fin] : cas) {
        Principale f;
        test::ecrireOctets(f.racine() / "dossier0" / "AUXIL.CMP", std::string(1100, 'a'));
        test::ecrireOctets(f.racine() / "dossier0" / "fixe.CMP", std::string(fixe, 'f'));
        if (fin) {
            f.ui.message("Anomalie de structure !!!! fichier  utilitaire réfection technique"_w);
            f.ouvrirSansFin();
        } else {
            EXPECT_EQ(f.ouvrir().nauxil, 100);
        }
    }
}

TEST(ChargementFenetre, aMissingTilePictureEndsTheProgramAndADamagedOneIsPassedOver) {
    {
        Principale f;
        fs::remove(f.dossierProgramme() / "bgup5.jpg");
        std::string chemin = (f.dossierProgramme() / "bgup5.jpg").string();
        // The final 5 is the number of the picture being loaded, appended to the procedure name.
        f.ui.message("Fichier ou répertoire "_w + chemin +
                     " absent.\r\n- Programme : pyl.exe\r\n- Procedure : Form1.Form_Load5");
        f.ouvrirSansFin();
    }
    {
        Principale f;
        // The file exists but does not hold an image. The load shows the path followed by 5,
        // leaves that tile empty and goes on with the next.
        test::ecrireOctets(f.dossierProgramme() / "bgup5.jpg", "pas une image");
        f.ui.message((f.dossierProgramme() / "bgup5.jpg").string() + "5");
        Form1& w = f.ouvrir().form1;
        EXPECT_TRUE(w.visible());
        EXPECT_TRUE(w.Picture1[4].picture().empty());
        EXPECT_FALSE(w.Picture1[5].picture().empty());
    }
}

TEST(ChargementFenetre, aMissingMasksFileOrDataRootEndsTheProgram) {
    {
        Principale f;
        fs::remove(f.dossierProgramme() / "masque.QBT");
        f.ui.message("fichier " + (f.dossierProgramme() / "masque.QBT").string() + "  absent");
        f.ouvrirSansFin();
    }
    {
        Principale f;
        // With the data root gone, creating base198 inside it fails. The load must report that and
        // not create the root itself.
        fs::remove_all(f.racine());
        f.ui.message("Fichier ou répertoire D:\\VBWPKQBT\\base198 absent.\r\n"_w
                     "- Programme : pyl.exe\r\n- Procedure : Form1.Form_Load");
        f.ouvrirSansFin();
        EXPECT_FALSE(fs::exists(f.racine()));
    }
}

TEST(ChargementFenetre, aTableAnotherWorkstationHoldsIsWaitedForThenRead) {
    const std::string reserve = "Dossier réservé D:\\VBWPKQBT\\tables\\qertrans.QBT \r\n"
                                "- Programme : pyl.exe\r\n- Procedure : Form1.Form_Load"_w;
    {
        Principale f;
        test::VerrouAutrePoste autrePoste(f.racine() / "tables" / "qertrans.QBT");
        f.ui.message(reserve);
        // The lock survives the first message and is released after the second, so the third try
        // reads the table.
        f.ui.message(reserve).puis([&] { autrePoste.liberer(); });
        Programme& p = f.ouvrir();
        EXPECT_TRUE(p.form1.visible());
        EXPECT_EQ(p.TableTeletrans.NombreTeletrans(), 1);
    }
    {
        // Held through every try: the tenth failure is an error as any other.
        Principale f;
        test::VerrouAutrePoste autrePoste(f.racine() / "tables" / "qertrans.QBT");
        // The first nine failures are each announced and followed by another try; the tenth brings
        // the fatal box with error 70.
        for (int i = 0; i < 9; ++i) f.ui.message(reserve);
        f.ui.message("D:\\VBWPKQBT\\tables\\qertrans.QBT Veuillez noter : \r\n\r\n"
                     "Erreur grave n° :  70\r\nPermission refusée\r\n"
                     "- Programme : pyl.exe\r\n- Procedure : Form1.Form_Load"_w)
            .icone(MsgBoxIcon::Critical);
        f.ouvrirSansFin();
        EXPECT_EQ(nombreFichiersOuverts(), 0u);
    }
}

// The validate button as a tile leaves it: code 35, the cycle box shown, the button orange.
void preparerCode35(Programme& p, std::string_view cycle) {
    Form1& w = p.form1;
    p.EtatEcran = 35;
    w.Label3.setVisible(true);
    w.Text3.setVisible(true);
    w.Text3.setText(cycle);
    w.cmdPlus.setVisible(true);
    w.cmdMoins.setVisible(true);
    w.Command4.setBackColor(CouleurAttente);
    w.Command4.setVisible(true);
}

TEST(BoutonValider, code35ListsTheCycleB2FilesAndQuitterResetsTheWindow) {
    Principale f;
    // 130 characters: two entries, the last two characters ignored.
    test::ecrireOctets(f.racine() / "factures" / "FAC501-F.CMP",
                       entreeListeB2("01751", "D:\\B2\\B2501A", " 1") +
                           entreeListeB2("01 93", "D:\\B2\\B2501B", "12") + "xx");
    Programme& p = f.ouvrir();
    Form1& w = p.form1;
    preparerCode35(p, "501");
    ASSERT_TRUE(cliquer(w.Command4));

    // Code 21 replaces 35 once the list is shown, which is what makes the next click act as
    // Quitter.
    EXPECT_EQ(p.EtatEcran, 21);
    EXPECT_EQ(p.NumeroCycle, "501");
    const Grid& g = w.grille6.grid();
    ASSERT_EQ(g.rows(), 3);
    ASSERT_EQ(g.cols(), 10);
    std::vector<std::string> titres = {"Destinataire", "Fichier", "Vidage", "Bordereau"};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(g.textMatrix(0, k), titres[std::size_t(k)]);
    EXPECT_EQ(g.textMatrix(1, 0), "01751");
    EXPECT_EQ(g.textMatrix(1, 1), "D:\\B2\\B2501A");
    // The rank " 1" loses its leading space and goes to column 5, outside the four titled columns.
    EXPECT_EQ(g.textMatrix(1, 5), "1");
    EXPECT_EQ(g.textMatrix(2, 0), "01 93");
    EXPECT_EQ(g.textMatrix(2, 5), "12");
    EXPECT_EQ(g.columnWidth(1), 1900);
    // A width of 0 hides the column without removing it.
    EXPECT_EQ(g.columnWidth(4), 0);
    EXPECT_TRUE(w.grille6.visible());
    EXPECT_FALSE(w.Text3.visible());
    EXPECT_FALSE(w.cmdPlus.visible());
    EXPECT_EQ(w.Command4.caption(), "Quitter");
    EXPECT_EQ(w.Command4.backColor(), CouleurAttente);

    // The second click hides the list, turns the button grey again and brings the splash back.
    ASSERT_TRUE(cliquer(w.Command4));
    EXPECT_FALSE(w.grille6.visible());
    EXPECT_FALSE(w.Command4.visible());
    EXPECT_EQ(w.Command4.backColor(), CouleurNeutre);
    EXPECT_TRUE(w.Picture4.visible());
}

TEST(BoutonValider, theB2ListsScaledColumnWidthsRoundAHalfToTheEvenTwip) {
    Principale f;
    test::ecrireOctets(f.racine() / "factures" / "FAC501-F.CMP",
                       entreeListeB2("01751", "D:\\B2\\B2501A", " 1"));
    // 688 pixels: EchelleLargeur 10320 / 9600 = 1.075.
    Programme& p = f.ouvrir(688, 480);
    preparerCode35(p, "501");
    ASSERT_TRUE(cliquer(p.form1.Command4));
    const Grid& g = p.form1.grille6.grid();
    EXPECT_EQ(g.columnWidth(0), 860); // 800 x 1.075
    // 500 x 1.075 is 537.5 and goes up to the even 538, while 700 x 1.075 is 752.5 and goes down
    // to 752. Rounding halves upward would give 753 for the second.
    EXPECT_EQ(g.columnWidth(2), 538); // 537.5
    EXPECT_EQ(g.columnWidth(3), 752); // 752.5
}

TEST(BoutonValider, code35WithAnEmptyOrMissingListShowsTwoMessagesAndTheSplash) {
    // An absent file gets the same "vide" message as an empty one, so both cases share one script.
    for (bool present : {true, false}) {
        Principale f;
        if (present) test::ecrireOctets(f.racine() / "factures" / "FAC502-F.CMP", "");
        Programme& p = f.ouvrir();
        preparerCode35(p, "502");
        f.ui.message("Fichier  <<D:\\VBWPKQBT\\factures\\FAC502-F.CMP>>  vide")
            .titre("FACTURATION ")
            .icone(MsgBoxIcon::Information);
        f.ui.message("Reprendre les opérations à LOTS B2"_w);
        ASSERT_TRUE(cliquer(p.form1.Command4));
        EXPECT_TRUE(p.form1.Picture4.visible());
        EXPECT_FALSE(p.form1.Command4.visible());
        EXPECT_EQ(p.form1.Command4.backColor(), CouleurNeutre);
        // The list file must be closed on this early exit too.
        EXPECT_EQ(nombreFichiersOuverts(), 0u);
    }
}

TEST(BoutonValider, aCycleBoxThatIsNoCycleIsRefusedWithoutCreatingAFile) {
    // The first value holds a path, the second is too short, and 500 has three digits but is still
    // refused, whereas 501 and 502 are accepted by the tests above.
    for (std::string cycle : {"..\\x", "12", "500"}) {
        Principale f;
        Programme& p = f.ouvrir();
        preparerCode35(p, cycle);
        f.ui.message("Saisie incorrecte !");
        ASSERT_TRUE(cliquer(p.form1.Command4));
        // The code and the box are kept, so the user can correct the entry and validate again.
        EXPECT_EQ(p.EtatEcran, 35) << cycle;
        EXPECT_TRUE(p.form1.Text3.visible()) << cycle;
        EXPECT_TRUE(fs::is_empty(f.racine() / "factures")) << cycle;
    }
}

TEST(BoutonValider, theCodesThatCloseResetOrDoNothing) {
    struct Cas {
        int code;
        bool fermeLesFichiers, reinitialise;
    } cas[] = {
        {11, true, true}, {61, true, true}, {12, false, true}, {0, false, true}, {1, false, false}};
    for (const auto& [code, ferme, reinitialise] : cas) {
        Principale f;
        Programme& p = f.ouvrir();
        Form1& w = p.form1;
        // This file is the witness: it is still open after the click unless the code closes the
        // files.
        OpenFile ouvert("D:\\VBWPKQBT\\pyl--pi1.CMP", Acces::Lecture);
        p.EtatEcran = code;
        // Picture4 is hidden beforehand, so finding it visible afterwards proves the reset took
        // place.
        w.Picture4.setVisible(false);
        w.Command4.setVisible(true);
        w.Text2.setText("site");
        w.List1.addItem("message");
        ASSERT_TRUE(cliquer(w.Command4));
        EXPECT_EQ(ouvert.ouvert(), !ferme) << code;
        EXPECT_EQ(w.Picture4.visible(), reinitialise) << code;
        EXPECT_EQ(w.Command4.visible(), !reinitialise) << code;
        // Text2 and List1 are emptied whatever the code, even for code 1, which otherwise leaves
        // the window as it was.
        EXPECT_EQ(w.Text2.text(), "") << code;
        EXPECT_EQ(w.List1.listCount(), 0) << code;
        EXPECT_EQ(p.EtatEcran, code);
    }
}

TEST(BoutonValider, aRightPressTurnsTheGreyButtonOrange) {
    Principale f;
    Form1& w = f.ouvrir().form1;
    w.Command4.setVisible(true);
    // A left press must leave the colour alone; the change belongs to the right button.
    ASSERT_TRUE(appuyerSouris(w.Command4, LeftButton));
    EXPECT_EQ(w.Command4.backColor(), CouleurNeutre);
    ASSERT_TRUE(appuyerSouris(w.Command4, RightButton));
    EXPECT_EQ(w.Command4.backColor(), CouleurAttente);
}

TEST(BoutonValider, zeroHidesTheScreensControlsAndKeepsTheScreenCode) {
    Principale f;
    Programme& p = f.ouvrir();
    Form1& w = p.form1;
    p.EtatEcran = 13;
    // The controls are made visible first, because a control that was already hidden would prove
    // nothing about zero.
    for (Control* c : std::initializer_list<Control*>{&w.grille5, &w.Frame8, &w.Text1, &w.Command4,
                                                      &w.Label3, &w.Text2})
        c->setVisible(true);
    w.Option1[10].setVisible(true);
    w.Command6[1].setVisible(true);
    w.Frame3.setCaption("Factures");
    w.Command4.setBackColor(CouleurAttente);
    w.zero();
    // Picture4 was visible after the load and is hidden here with the rest, so a caller that wants
    // the splash must show it again after zero.
    for (Control* c :
         std::initializer_list<Control*>{&w.grille5, &w.Frame8, &w.Text1, &w.Command4, &w.Label3,
                                         &w.Text2, &w.Option1[10], &w.Command6[1], &w.Picture4})
        EXPECT_FALSE(c->visible()) << c->name();
    EXPECT_EQ(w.Text2.backColor(), 0x00FFFFu);
    EXPECT_EQ(w.Command4.backColor(), CouleurNeutre);
    EXPECT_EQ(w.Frame3.caption(), "");
    EXPECT_EQ(p.EtatEcran, 13);
}

TEST(BoutonValider, plusAndMinusStepTheCycleBox) {
    struct Cas {
        std::string avant;
        bool plus;
        std::string apres;
    } cas[] = {{"502", true, "503"}, {"502", false, "501"}, {"", true, "1"}};
    Principale f;
    Form1& w = f.ouvrir().form1;
    for (const auto& [avant, plus, apres] : cas) {
        // One window serves all three cases, so the text is set again before each step.
        w.Text3.setText(avant);
        plus ? w.cmdPlus_Click() : w.cmdMoins_Click();
        EXPECT_EQ(w.Text3.text(), apres) << avant << plus;
    }
}

TEST(TuileMarquage, theTooltipShowsTheLastMarkingDayFirst) {
    struct Cas {
        // The file holds month-day-year and the tooltip shows day-month-year, so 03-15-2024
        // becomes 15-03-2024. With an empty file the three parts are blank and the two hyphens
        // remain.
        std::string filemarq, bulle;
    } cas[] = {{"03-15-2024", "Dernier marquage 15-03-2024"}, {"", "Dernier marquage --"}};
    for (const auto& [filemarq, bulle] : cas) {
        Principale f;
        test::ecrireOctets(f.racine() / "filemarq.CMP", filemarq);
        Form1& w = f.ouvrir().form1;
        // Tile 5 is hovered first to show that the text belongs to tile 6, which is index 5.
        ASSERT_TRUE(survoler(w.Picture1[4]));
        EXPECT_EQ(w.Picture1[4].toolTipText(), "");
        ASSERT_TRUE(survoler(w.Picture1[5]));
        EXPECT_EQ(w.Picture1[5].toolTipText(), bulle);
    }
}
