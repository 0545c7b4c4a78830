// Pictures of the main window after a login, for a reviewer: the program runs over QtUi and its
// renderer as on a desktop, the login dialog is filled and confirmed through the user's acts
// (events.h), and once the main window is shown with no box open over it, its window is grabbed.
// Asked for, tile 1 is pressed first, the pre-billing dialog's answers typed over its cells and
// its OK clicked, and the window is grabbed once the run shows its synthesis.
// Any box that opens on the way (a refused login, a load error) stops the run: its text is the
// error and its picture is kept, so the reviewer sees what the program said.
#pragma once

#include <QApplication>
#include <QImage>
#include <QString>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/installation_settings.h"

namespace pyl {

struct DemandeCapture {
    InstallationSettings reglages;
    std::string utilisateur; // Windows-1252, typed over what the login box holds
    std::string motDePasse;
    // The pre-billing of tile 1, its dialog's answers as (row of grille4, text typed); none: the
    // main window is grabbed after the login.
    std::optional<std::vector<std::pair<int, std::string>>> prefacturation;
    // Time the window is left to settle once shown, then the longest the whole run may take.
    std::chrono::milliseconds repos{800};
    std::chrono::milliseconds delaiMaximal{60000};
};

struct ResultatCapture {
    QImage image; // the main window; or the box that stopped the run; null when neither
    bool fenetrePrincipale = false;
    std::string erreur;   // UTF-8; empty when the main window was grabbed
    std::string synthese; // after a pre-billing, the synthesis cell of form1.Grid2 (Windows-1252)
};

// Runs the program from its start-up window to the loaded main window. Needs a QApplication.
ResultatCapture capturerFenetrePrincipale(DemandeCapture demande);

// The Qt platform of a screen of that many pixels at 96 dpi for the offscreen platform: a
// configuration file written into dossier, and the value QT_QPA_PLATFORM takes to use it.
// Empty when the file cannot be written.
QString plateformeHorsEcran(int largeur, int hauteur, const QString& dossier);

} // namespace pyl
