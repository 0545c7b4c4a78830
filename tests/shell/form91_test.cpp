/*
 * Takes the program's start through its login dialog and checks what each outcome leaves behind:
 * the data root on the drive, the last-target file, the connexion fields and the main window. A
 * test describes a target, starts the program, then scripts the action on the dialog and the
 * message boxes to expect. Only after that does it call tic(), which shows the dialog and plays
 * the script. Assertions inside the action see the login under way, while those after the tick see
 * its result.
 */
#include <gtest/gtest.h>

#include "demarrage.h"
#include "platform/text/windows1252.h"
#include "platform/ui/events.h"

using namespace pyl;
using test::Demarrage;
using test::kCentreNord;
using test::lireOctets;
namespace fs = std::filesystem;

namespace {

// OK with this password; the dialog, when it stays open, is then closed by the test.
void essayer(Form91& login, std::string_view motDePasse) {
    taper(login.Text2, motDePasse);
    cliquer(login.Command1);
}

// A refused login leaves the dialog open, so the action has to close it before it returns. The
// test on visible() makes this harmless when the dialog is already hidden.
void fermer(Form91& login) {
    if (login.visible()) login.ui()->hide(login);
}

} // namespace

TEST(Connexion, theDataRootIsMadeOnlyForALieuThatIsAFolderPathAndOnlyOnceTheAccountPasses) {
    struct Cas {
        std::string lieu;
        fs::path racine; // under the drive folder
        std::string cheminDonnees;
        bool creee;
    } cas[] = {
        {"E:\\centres", "centres/vbMZEQBT", "E:\\CENTRES\\VBMZEQBT", true},
        {"E", "vbMZEQBT", "E:\\VBMZEQBT", false}, // a drive letter needs the editor's tree
    };
    for (const auto& [lieu, racine, cheminDonnees, creee] : cas) {
        Demarrage d;
        // Extension and network section are given in lower case on purpose: the checks after the
        // tick expect HJE and OUI.
        d.centre.cible({.lieu = lieu,
                        .site = "MZE",
                        .extension = "hje",
                        .sectionReseau = "oui",
                        .type = "H",
                        .arborescence = false});
        Programme& p = d.demarrer();
        // A root made by the login has no dossiers yet: the main window's load is not at stake.
        p.form1.onLoad = [] {};
        d.ui.modal<Form91>("Form91", [&](Form91& login) {
            essayer(login, "mauvais");
            // At this point only the wrong password has been tried, so a folder on the drive would
            // mean that the root was made before the account passed.
            EXPECT_TRUE(fs::is_empty(d.lecteur('E'))) << lieu;
            // The target is noted even though the password was refused. In the first case the line
            // reads 1- -HJE-MZE-E:\CENTRES, with extension and place in capitals.
            EXPECT_EQ(lireOctets(d.basic() / "ZZpilQBT.1"),
                      "1- -HJE-MZE-" + majuscules(lieu) + "\r\n");
            essayer(login, "Demo");
        });
        d.ui.message("Mot de passe incorrect");
        d.tic();
        EXPECT_TRUE(p.form1.visible()) << lieu;
        // Both cases log in, but only the first makes its folder: for the place "E" the path is
        // still reported and nothing appears on the drive.
        EXPECT_EQ(fs::is_directory(d.lecteur('E') / racine), creee) << lieu;
        EXPECT_EQ(p.connexion.CheminDonnees, cheminDonnees);
        EXPECT_EQ(p.connexion.ExtensionCible, "HJE");
        EXPECT_EQ(p.connexion.SectionReseau, "OUI");
    }
}

TEST(Connexion, aSiteOrExtensionThatIsNoPlainNameOrAMissingAccountIsRefusedBeforeAnyFolder) {
    struct Cas {
        std::string site, extension;
        bool compte;
        std::string message;
    } cas[] = {
        {"..\\MZE", "HJE", true,
         "Valeur refusée pour Site : \"..\\MZE\"\r\nSeuls les lettres, les chiffres, - et _ "
         "sont admis ; rien n'a été créé."_w},
        {"MZE", "H/E", true,
         "Valeur refusée pour Extension : \"H/E\"\r\nSeuls les lettres, les chiffres, - et _ "
         "sont admis ; rien n'a été créé."_w},
        {"MZE", "HJE", false,
         "Aucun compte de connexion n'est configuré pour cette installation"_w},
    };
    for (const auto& [site, extension, compte, message] : cas) {
        Demarrage d;
        // An installation without any account replaces the usual one, so a valid target and a
        // typed password still cannot log in.
        if (!compte) d.centre.installation({});
        d.centre.cible({.lieu = "E:\\centres",
                        .site = site,
                        .extension = extension,
                        .type = "H",
                        .arborescence = false});
        Programme& p = d.demarrer();
        d.ui.modal<Form91>("Form91", [&](Form91& login) {
            taper(login.Text1, "DEMO");
            essayer(login, "DEMO");
            EXPECT_TRUE(login.visible());
            fermer(login);
        });
        d.ui.message(message);
        d.tic();
        EXPECT_TRUE(fs::is_empty(d.lecteur('E'))) << message;
        // The refusal concerns folders only: the last-target file is there in all three cases,
        // even with a site or extension that was turned down.
        EXPECT_TRUE(fs::exists(d.basic() / "ZZpilQBT.1"));
        EXPECT_FALSE(p.form1.loaded());
    }
}

TEST(Connexion, aTypeTypedWithABlankIsListedAndLogsInAsH) {
    Demarrage d;
    test::DescriptionCible cible = kCentreNord;
    cible.type = "h ";
    d.centre.cible(cible);
    Programme& p = d.demarrer();
    p.form1.onLoad = [] {}; // the main window's load has its own tests
    d.ui.modal<Form91>("Form91", [](Form91& login) {
        EXPECT_EQ(login.Combo1.items().size(), 1u);
        essayer(login, "demo");
    });
    d.tic();
    EXPECT_TRUE(p.form1.visible());
    EXPECT_EQ(p.connexion.TypeCible, "H");
}

TEST(Connexion, aLastTargetFileThatCannotBeWrittenIsPassedOverAndTheLoginGoesOn) {
    Demarrage d;
    d.centre.cible(kCentreNord);
    Programme& p = d.demarrer();
    p.form1.onLoad = [] {}; // the main window's load has its own tests
    d.ui.modal<Form91>("Form91", [&](Form91& login) {
        // Read by the tick, then no longer a file that can be replaced: error 75.
        fs::remove(d.basic() / "ZZpilQBT.1");
        // A folder now bears the file's name, so the write during the login has to fail. The last
        // check finds the folder still in place.
        fs::create_directory(d.basic() / "ZZpilQBT.1");
        essayer(login, "demo");
    });
    d.tic();
    EXPECT_TRUE(p.form1.visible());
    EXPECT_EQ(p.connexion.CheminDonnees, "D:\\VBWPKQBT");
    EXPECT_TRUE(fs::is_directory(d.basic() / "ZZpilQBT.1"));
}

TEST(Connexion, annulerEndsTheProgramWithItsFilesClosed) {
    Demarrage d;
    d.centre.cible(kCentreNord);
    d.demarrer();
    d.ui.modal<Form91>("Form91", [](Form91& login) { cliquer(login.Command2); });
    // Cancel does not return from the tick: the end of the program travels up as an exception, and
    // the files must be closed by the time it arrives.
    EXPECT_THROW(d.tic(), ProgrammeTermine);
    EXPECT_EQ(nombreFichiersOuverts(), 0u);
    EXPECT_EQ(d.ui.transcript().back(), "Fin du programme");
}

TEST(Connexion, aMissingDialogPictureLeavesTheDialogWithoutItsLayout) {
    Demarrage d;
    d.centre.installation({.utilisateur = "DEMO", .motDePasse = "DEMO", .imagesFenetres = false});
    d.centre.cible(kCentreNord).ecrire();
    // One picture is supplied and winlogo1.bmp is not, so the load fails on that second name. Its
    // box is scripted before the dialog because it comes up during the load, ahead of the action.
    test::ecrireOctets(d.dossier.chemin() / "winlogo.bmp", test::imageBmp(40, 30, 0));
    Programme& p = d.lancer();
    std::string image = nomDepuisHote((d.dossier.chemin() / "winlogo1.bmp").string());
    d.ui.message("Fichier ou répertoire "_w + image +
                 " absent.\r\n- Programme : pyl.exe\r\n- Procedure : Form91_Load");
    d.ui.modal<Form91>("Form91", [](Form91& login) {
        EXPECT_EQ(login.Text1.text(), ""); // not pre-filled: the load stopped before
        // The target list is filled although the load stopped, so the dialog opens with one target
        // and an empty user name.
        EXPECT_EQ(login.Combo1.listCount(), 1);
        fermer(login);
    });
    d.tic();
    EXPECT_TRUE(p.form91.picture().empty());
}
