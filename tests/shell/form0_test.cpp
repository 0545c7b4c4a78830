/*
 * Drives the program from its start to the login or the target editor, and compares what the
 * windows show with the files left on disk. Demarrage supplies the centre and the scripted Ui; the
 * start itself only loads the first window, and d.tic() then makes its timer read poste.bat and
 * the target table. Depending on that table the tick offers initialisation, opens the Form91
 * dialog or ends the program. Dialog handlers and messages must therefore be scripted before the
 * tick that raises them. Tests that change the disk after the centre is written call lancer,
 * because demarrer would write the centre again.
 */
#include <gtest/gtest.h>

#include <optional>

#include "demarrage.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "platform/ui/events.h"

using namespace pyl;
using test::Demarrage;
using test::kCentreNord;
using test::lireOctets;
namespace fs = std::filesystem;

namespace {

// Cells of a target row in the target editor's notation: a 3-digit length, then the text.
std::string cellules(std::initializer_list<std::string_view> textes) {
    // Each text becomes its length on three digits followed by the text, so "D" gives "001D" and
    // "WPK" gives "003WPK". The row is then filled up to 16 cells with "000", the notation of an
    // empty cell.
    std::string r;
    int n = 0;
    for (auto t : textes) {
        r += derniersChiffres(std::int64_t(t.size()), 3) + std::string(t);
        ++n;
    }
    for (; n < 16; ++n) r += "000";
    return r;
}

// Leaves the login dialog by hiding it, without pressing Command1, so no target is chosen and the
// tick that opened it can return.
void fermerConnexion(Form& f) {
    f.ui()->hide(f);
}

} // namespace

// Follows a user through two ticks. The first finds no target and offers Command1; the grid is
// then filled and saved with Option2, and the second tick reads that file and opens the login.
TEST(Demarrage, aFreshWorkstationTypesItsFirstTargetBuildsItsTreeAndLogsIn) {
    Demarrage d;
    d.centre.lecteur('D').ecrire();
    // The folder is removed after the centre has been written, and lancer leaves it absent.
    fs::remove_all(d.basic());
    Programme& p = d.lancer();
    p.form1.onLoad = [] {}; // the main window's load has its own tests
    Form0& f = p.form0;
    ASSERT_FALSE(f.picture1.drawing().empty());
    EXPECT_EQ(f.picture1.drawing()[0].text, std::string(18, ' ') + "Imprimante du poste");

    d.tic();
    EXPECT_EQ(lireOctets(d.basic() / "poste.bat"), "1");
    EXPECT_EQ(p.NumeroPoste, "1");
    ASSERT_TRUE(f.Command1.visible());
    EXPECT_EQ(f.Command1.caption(), "Initialisation");

    ASSERT_TRUE(cliquer(f.Command1));
    Grid& g = f.Grid1.grid();
    ASSERT_TRUE(f.Grid1.visible());
    // Rows 0 and 1 hold the titles and the hints, so the first target is row 2.
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(0, 3), std::string("Intitulé"_w));
    EXPECT_EQ(g.textMatrix(1, 7), "C/H");
    EXPECT_EQ(f.Text1.text(), std::string("Pour modifier : Sélectionner, F2, Editer , Entrée"_w));

    // Lieu, Site and Extension typed in the grid, Enter moving on; the title through the edit
    // box; DIAG and the two flags left empty; the type.
    taper(f.Grid1, "D\rWPK\rCMP\r");
    appuyerTouche(f.Grid1, KeyF2);
    taper(f.Text1, "Centre nord\r");
    taper(f.Grid1, "\r\r\r\rH");
    // Clicking column 8 of a target row builds its folder tree and sends the current column back
    // to 0.
    ASSERT_TRUE(cliquerCellule(f.Grid1, 2, 8));
    EXPECT_EQ(g.col(), 0);
    // The folder name is made of vb, the Site and QBT, so the Site WPK gives vbWPKQBT.
    auto racine = d.lecteur('D') / "vbWPKQBT";
    for (auto sous : {"dossier0/r00", "dossier0/r42", "dossier0/r99", "dossier0/invnomen",
                      "dossier0/invnomas", "dossier0/invnumss", "dossier0/invthera", "thera",
                      "agend199", "agend200", "agend201", "tables", "factures"})
        EXPECT_TRUE(fs::is_directory(racine / sous)) << sous;
    // The same click again finds every folder there: nothing made, nothing said.
    EXPECT_TRUE(cliquerCellule(f.Grid1, 2, 8));

    ASSERT_TRUE(cliquer(f.Option2));
    EXPECT_FALSE(f.Grid1.visible());
    // The header gives the number of rows and of cells per row, 1 and 16, each on five characters.
    // The rows follow with no separator.
    EXPECT_EQ(lireOctets(d.basic() / "ZZACCQBT.1"),
              "1    16   " + cellules({"D", "WPK", "CMP", "Centre nord", "", "", "", "H"}));

    // The script lists the boxes in the order they open: the dialog comes first, then the refusal
    // message raised from inside it.
    d.ui.modal<Form91>("Form91", [&](Form91& login) {
        EXPECT_EQ(login.Combo1.items(), std::vector<std::string>{"1- CENTRE NORD-CMP-WPK-D"});
        EXPECT_EQ(login.Combo1.listIndex(), 0);
        EXPECT_EQ(login.Text1.text(), "DEMO");
        taper(login.Text2, "faux");
        cliquer(login.Command1);
        EXPECT_EQ(login.Text2.text(), "");
        EXPECT_TRUE(login.Text2.hasFocus());
        // The chosen target is already on disk although the password has just been refused.
        EXPECT_EQ(lireOctets(d.basic() / "ZZpilQBT.1"), "1- CENTRE NORD-CMP-WPK-D\r\n");
        // The password is stored as DEMO, so this shows that case does not count, and that Enter
        // validates like the button.
        taper(login.Text2, "demo\r");
    });
    d.ui.message("Mot de passe incorrect");
    d.tic();
    EXPECT_FALSE(p.form91.loaded());
    EXPECT_TRUE(p.form1.loaded() && p.form1.visible());
    // IndexCible counts targets from 1, while the list index of the same target was 0.
    EXPECT_EQ(p.connexion.IndexCible, 1);
    EXPECT_EQ(p.connexion.CheminDonnees, "D:\\VBWPKQBT");
    EXPECT_EQ(p.connexion.ExtensionCible, "CMP");
    EXPECT_EQ(p.connexion.TypeCible, "H");
    EXPECT_EQ(p.connexion.ExtensionTables, "QBT");
}

TEST(Demarrage, theWorkstationIsTheLowestDigitOfPosteBat) {
    struct Cas {
        std::optional<std::string> poste;
        std::string numero;
    } cas[] = {
        {std::nullopt, "1"},        // a missing file is created holding "1"
        {"poste 7, ancien 2", "2"}, // the lowest digit, wherever it stands
        {"3 2", "2"},
    };
    for (const auto& [poste, numero] : cas) {
        Demarrage d;
        // Where the case has no value, poste is not called, and the tick has to create the file
        // itself.
        if (poste) d.centre.poste(*poste);
        d.centre.cible(kCentreNord);
        Programme& p = d.demarrer();
        // Scripted after the start but before the tick, because it is the tick that opens the
        // login.
        d.ui.modal<Form91>("Form91", [](Form91& login) {
            EXPECT_EQ(login.Combo1.listCount(), 1);
            fermerConnexion(login);
        });
        d.tic();
        EXPECT_EQ(p.NumeroPoste, numero) << poste.value_or("(absent)");
        if (!poste) {
            EXPECT_EQ(lireOctets(d.basic() / "poste.bat"), "1");
        }
    }
}

TEST(Demarrage, posteBatWithoutADigitFromOneToNineEndsTheProgram) {
    Demarrage d;
    // 0 is a digit, but the accepted range is 1 to 9, so the file counts as having none. The start
    // succeeds and the program ends at the tick.
    d.centre.poste("0").cible(kCentreNord);
    d.demarrer();
    d.ui.message("Insérer le fichier poste.bat dans c:\\basic : tél : 01 99 00 47 26 "_w);
    EXPECT_THROW(d.tic(), ProgrammeTermine);
}

TEST(Demarrage, theLoginListHoldsTheTargetsOfTypeHAndPreselectsTheLastOne) {
    // Type C keeps this target out of the list, although it still takes number 2.
    test::DescriptionCible c{.lieu = "E", .site = "XYZ", .extension = "XYZ", .type = "C"};
    // The type "h " must pass as H despite its lower case and trailing space. The accented title
    // checks that capitals cover ô as well.
    test::DescriptionCible sud{
        .lieu = "E", .site = "MZE", .extension = "HJE", .intitule = "Hôpital sud"_w, .type = "h "};
    struct Cas {
        std::optional<std::string> derniere;
        // A list position, not a target number: target 3 stands at position 1 because target 2 is
        // not listed.
        int choisie;
    } cas[] = {
        {std::nullopt, 0},
        {"3- HOPITAL\r\n", 1}, // only the number in front of the first "-" counts
        {"2- X\r\n", 0},       // target 2 is no longer of type H
        {"3 sans tiret", 0},
    };
    for (const auto& [derniere, choisie] : cas) {
        Demarrage d;
        // The empty row is no target: the targets are numbered 1, 2, 3 in file order.
        d.centre.cible(kCentreNord).cible({}).cible(c).cible(sud);
        if (derniere) d.centre.derniereCible(*derniere);
        Programme& p = d.demarrer();
        d.ui.modal<Form91>("Form91", [&](Form91& login) {
            // An entry reads number, title in capitals, Extension, Site and Lieu.
            EXPECT_EQ(login.Combo1.items(),
                      (std::vector<std::string>{"1- CENTRE NORD-CMP-WPK-D",
                                                "3- HÔPITAL SUD-HJE-MZE-E"_w}));
            EXPECT_EQ(login.Combo1.listIndex(), choisie) << derniere.value_or("(absent)");
            fermerConnexion(login);
        });
        d.tic();
        // The count includes the type C target but not the empty row, so it exceeds the two
        // entries listed.
        EXPECT_EQ(p.NombreCibles, 3);
        EXPECT_FALSE(p.form0.visible());
    }
}

TEST(Demarrage, withoutATargetOfTypeHTheDialogComesWithAnEmptyList) {
    Demarrage d;
    d.centre.cible({.lieu = "D", .site = "WPK", .extension = "CMP", .type = "C"});
    d.demarrer();
    // This message comes before the dialog opens; the one asking for a selection comes from the
    // click inside it and is therefore scripted after the dialog.
    d.ui.message("Créer au moins une cible"_w);
    d.ui.modal<Form91>("Form91", [&](Form91& login) {
        EXPECT_EQ(login.Combo1.listCount(), 0);
        cliquer(login.Command1);
        EXPECT_FALSE(fs::exists(d.basic() / "ZZpilQBT.1"));
        fermerConnexion(login);
    });
    d.ui.message("Sélectionner une cible"_w);
    d.tic();
}

TEST(Demarrage, aTableWhoseRowsAllLackALieuOffersInitialisation) {
    Demarrage d;
    // The first row has a Site and type H but no Lieu, which is enough for it not to count as a
    // target. No dialog is scripted, since the tick must stop at Command1.
    d.centre.cible({.site = "WPK", .type = "H"}).cible({});
    Programme& p = d.demarrer();
    d.tic();
    EXPECT_EQ(p.NombreCibles, 0);
    EXPECT_TRUE(p.form0.Command1.visible());
    EXPECT_FALSE(p.form91.loaded());
}

TEST(Demarrage, aMissingLogoEndsTheProgram) {
    Demarrage d;
    // Replaces the installation set by the fixture's constructor, this time without the window
    // pictures. The credentials have to be given again.
    d.centre.installation({.utilisateur = "DEMO", .motDePasse = "DEMO", .imagesFenetres = false});
    d.centre.ecrire();
    std::string logo = nomDepuisHote((d.dossier.chemin() / "winlogo.bmp").string());
    // Two boxes appear in this order, the missing file and then the fatal error 53. They come from
    // the load of the first window, so lancer throws before any tick.
    d.ui.message("Fichier ou répertoire "_w + logo +
                 " absent.\r\n- Programme : pyl.exe\r\n- Procedure : Form0_Load");
    d.ui.message("Veuillez noter : \r\n\r\nErreur grave n° :  53\r\n- Programme : pyl.exe\r\n"
                 "- Procedure : Form0_Load"_w)
        .icone(MsgBoxIcon::Critical);
    EXPECT_THROW(d.lancer(), ProgrammeTermine);
}

TEST(EditeurCibles, editsInsertsRemovesAndSavesEveryRowBelowTheHeadings) {
    Demarrage d;
    d.centre.cible(kCentreNord);
    Programme& p = d.demarrer();
    Form0& f = p.form0;
    // A left press on Command3 leaves the login for the target editor.
    d.ui.modal<Form91>("Form91", [](Form91& login) { appuyerSouris(login.Command3, LeftButton); });
    d.tic();
    Grid& g = f.Grid1.grid();
    ASSERT_TRUE(f.Grid1.visible());
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(2, 3), "Centre nord");
    // Counts the target rows alone: the grid has 3 rows, less the two heading rows.
    EXPECT_EQ(f.NombreLignesTable, 1);

    cliquer(f.Option1[1]); // "Insérer après": the new row 3 is current
    EXPECT_EQ(g.row(), 3);
    // The option clears itself after acting, so the same command can be chosen again.
    EXPECT_FALSE(f.Option1[1].value());
    taper(f.Grid1, "E~\rmze"); // a tilde adds nothing
    appuyerTouche(f.Grid1, KeyBack);
    EXPECT_EQ(g.textMatrix(3, 0), "E");
    EXPECT_EQ(g.textMatrix(3, 1), "mz");
    EXPECT_EQ(g.cellForeColour(3, 1), 0x0000FFu); // the current cell of a row past 2 is red
    cliquer(f.Option1[0]); // "Insérer avant": an empty row 3, the row typed goes down to 4
    EXPECT_EQ(g.cellForeColour(4, 1), 0x000000u);
    // The current row stays 3, which is now the new empty row, and the row left behind returns to
    // black.
    EXPECT_EQ(g.row(), 3);
    EXPECT_EQ(g.textMatrix(4, 1), "mz");
    allerCellule(f.Grid1, 2, 3);
    // Delete empties the whole cell, so the title "Centre nord" is saved as "000".
    appuyerTouche(f.Grid1, KeyDelete);
    cliquer(f.Option1[1]);
    cliquer(f.Option1[2]); // "Supprimer" takes the row just inserted
    // Two heading rows and three target rows remain; the insertion had brought the total to 6
    // before the removal.
    EXPECT_EQ(g.rows(), 5);
    EXPECT_EQ(f.NombreLignesTable, 3);

    cliquer(f.Option2);
    // Saving does not filter: the empty row in the middle is written as sixteen empty cells and
    // counts in the header's 3.
    EXPECT_EQ(lireOctets(d.basic() / "ZZACCQBT.1"),
              "3    16   " + cellules({"D", "WPK", "CMP", "", "", "", "", "H"}) + cellules({}) +
                  cellules({"E", "mz"}));
    // At the next tick the empty row is no target and the list is read anew, not added to.
    d.ui.modal<Form91>("Form91", [&](Form91& login) {
        // The second target, E with Site mz, has no type H. It is counted but not listed, and the
        // empty title of the first leaves a blank after "1-".
        EXPECT_EQ(p.NombreCibles, 2);
        EXPECT_EQ(login.Combo1.items(), std::vector<std::string>{"1- -CMP-WPK-D"});
        fermerConnexion(login);
    });
    d.tic();
}

TEST(EditeurCibles, theFolderTreeRefusesWhatIsNoTargetAndKeepsTheEdits) {
    Demarrage d;
    // The centre creates no folder tree for this target, so drive D starts empty, which the
    // is_empty checks below rely on.
    d.centre.cible(
        {.lieu = "D", .site = "WPK", .extension = "CMP", .type = "H", .arborescence = false});
    Programme& p = d.demarrer();
    Form0& f = p.form0;
    d.ui.modal<Form91>("Form91", [](Form91& login) { appuyerSouris(login.Command3, LeftButton); });
    d.tic();
    Grid& g = f.Grid1.grid();

    // A press on the hints row while column "I" is current builds nothing.
    allerCellule(f.Grid1, 2, 8);
    cliquerCellule(f.Grid1, 1, 8);
    EXPECT_TRUE(fs::is_empty(d.lecteur('D')));

    // A row without Lieu: the message, and the editor stays with what was typed.
    cliquer(f.Option1[1]);
    allerCellule(f.Grid1, 3, 1);
    taper(f.Grid1, "ABC");
    d.ui.message("Unité non spécifiée C E ????"_w);
    EXPECT_TRUE(cliquerCellule(f.Grid1, 3, 8));
    EXPECT_TRUE(f.Grid1.visible());
    EXPECT_EQ(g.textMatrix(3, 1), "ABC");
    // The wait pointer must be off again even though the build was refused.
    EXPECT_FALSE(d.ui.hourglass());

    // A Site or an Extension that would leave the drive's folder is refused, naming it.
    struct Cas {
        int colonne;
        std::string valeur, message;
    } cas[] = {
        {1, "..\\WPK", "Valeur refusée pour Site : \"..\\WPK\""_w},
        {2, "C/M", "Valeur refusée pour Extension : \"C/M\""_w},
    };
    // Lieu is filled in so that the check on it passes and the refusal can only concern Site or
    // Extension. The values go straight into the grid, without the typing path.
    g.setTextMatrix(3, 0, "D");
    for (const auto& [colonne, valeur, debut] : cas) {
        // One column gets the bad value and the other a valid one, so the message must name the
        // right column.
        g.setTextMatrix(3, 1, colonne == 1 ? valeur : "WPK");
        g.setTextMatrix(3, 2, colonne == 2 ? valeur : "CMP");
        d.ui.message(
            debut +
            "\r\nSeuls les lettres, les chiffres, - et _ sont admis ; rien n'a été créé."_w);
        EXPECT_TRUE(cliquerCellule(f.Grid1, 3, 8));
        // Drive and Lieu are valid here, so an empty folder proves the names are checked before
        // anything is created.
        EXPECT_TRUE(fs::is_empty(d.lecteur('D'))) << valeur;
    }
}

TEST(Demarrage, aTargetTableAnotherWorkstationHoldsIsWaitedForThenRead) {
    Demarrage d;
    d.centre.cible(kCentreNord).ecrire();
    // The table must exist before it can be locked, hence ecrire first and lancer afterwards.
    test::VerrouAutrePoste autrePoste(d.basic() / "ZZACCQBT.1");
    Programme& p = d.lancer();
    // The lock is released once this message has been answered, so the next try reads the table
    // and the tick goes on to the login.
    d.ui.message("Dossier réservé "_w + p.dossierBasic() +
                 "ZZACCQBT.1 \r\n- Programme : pyl.exe\r\n- Procedure : Form0.Timer1_Timer")
        .puis([&] { autrePoste.liberer(); });
    d.ui.modal<Form91>("Form91", [](Form91& login) {
        EXPECT_EQ(login.Combo1.listCount(), 1);
        fermerConnexion(login);
    });
    d.tic();
    EXPECT_EQ(p.NombreCibles, 1);
}

TEST(Demarrage, aTargetTableShorterThanItsCountsEndsTheProgram) {
    Demarrage d;
    d.centre.cible(kCentreNord).ecrire();
    // The header announces 2 rows of 16 cells, but the data stop after two cells, D and WPK.
    // Reading the third passes the end of the file, which is error 62.
    test::ecrireOctets(d.basic() / "ZZACCQBT.1", "2    16   001D003WPK");
    d.lancer();
    d.ui.message("Veuillez noter : \r\n\r\nErreur grave n° :  62\r\n- Programme : pyl.exe\r\n"
                 "- Procedure : Form0.Timer1_Timer\r\n\r\nDetruire zzpil*.*"_w)
        .icone(MsgBoxIcon::Critical);
    EXPECT_THROW(d.tic(), ProgrammeTermine);
}
