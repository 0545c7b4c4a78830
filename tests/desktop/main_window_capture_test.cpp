#include "desktop/main_window_capture.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include "centre/centre_builder.h"
#include "centre/centre_main_window.h"
#include "centre/centre_patients.h"
#include "centre/centre_tables.h"
#include "centre/centre_teletrans.h"
#include "platform/files/clock.h"
#include "platform/text/windows1252.h"
#include "support/test_support.h"

namespace pyl {
namespace {

// A centre whose login opens the main window: one target with its tables, one destination row
// and the file every tile opens.
class MainWindowCaptureTest : public ::testing::Test {
  protected:
    MainWindowCaptureTest() {
        test::Centre centre(dossier.chemin());
        centre.poste("1");
        centre.cible(test::kCentreNord);
        centre.installation({.utilisateur = "ACCUEIL", .motDePasse = "SOLEIL", .codeAcces = "CLE"});
        centre.ecrire();
        test::preparerCibleFenetrePrincipale(centre, 0,
                                             test::destinationDeDemonstration("CMPP nord"), "CMP");
        test::ecrirePatientsDeDemonstration(centre, test::kCentreNord);
        test::ecrireFacturationDeDemonstration(centre, test::kCentreNord);
        demande.reglages = lireInstallation(centre.fichierInstallation());
        demande.repos = std::chrono::milliseconds(100);
        demande.delaiMaximal = std::chrono::milliseconds(30000);
    }

    test::DossierTemporaire dossier;
    DemandeCapture demande;
};

TEST_F(MainWindowCaptureTest, theLoginTypedOverTheBoxesOpensTheMainWindowWhichIsGrabbed) {
    // The user box holds the installation's name; typing over it with other case still logs in.
    demande.utilisateur = "accueil";
    demande.motDePasse = "soleil";
    ResultatCapture r = capturerFenetrePrincipale(demande);
    ASSERT_TRUE(r.fenetrePrincipale) << r.erreur;
    EXPECT_TRUE(r.erreur.empty());
    // The main window is as wide as the screen.
    EXPECT_EQ(r.image.width(), QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_GT(r.image.height(), 0);
}

TEST_F(MainWindowCaptureTest, aBoxStopsTheRunWithItsTextAndItsPicture) {
    demande.utilisateur = "ACCUEIL";
    demande.motDePasse = "NUAGE";
    ResultatCapture r = capturerFenetrePrincipale(demande);
    EXPECT_FALSE(r.fenetrePrincipale);
    EXPECT_NE(r.erreur.find("Mot de passe incorrect"), std::string::npos) << r.erreur;
    EXPECT_FALSE(r.image.isNull());
}

// The demo patients' attendance of September to November 2026, billed in cycle 501.
TEST_F(MainWindowCaptureTest, tileOneWithItsAnswersIsGrabbedOnTheSynthesis) {
    HorlogeFixe horloge{{{2027, 3, 15}, 10, 0, 0}};
    utiliseHorloge(&horloge);
    demande.utilisateur = "ACCUEIL";
    demande.motDePasse = "SOLEIL";
    demande.prefacturation = {{5, "15122026"}, {8, "OUI"}, {9, "1"}, {18, "V"}};
    ResultatCapture r = capturerFenetrePrincipale(demande);
    utiliseHorloge(nullptr);
    ASSERT_TRUE(r.fenetrePrincipale) << r.erreur;
    EXPECT_EQ(r.synthese.rfind(" [ ", 0), 0u) << versUtf8(r.synthese);
    EXPECT_NE(r.synthese.find("Journées facturées"_w.str()), std::string::npos);
    EXPECT_EQ(r.synthese.find("incomplète"_w.str()), std::string::npos);
    EXPECT_FALSE(r.image.isNull());
}

} // namespace
} // namespace pyl
