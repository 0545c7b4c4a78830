// pyl_capture <pyl.ini> <largeur>x<hauteur> <image.png> <utilisateur> <mot de passe>
//             [prefacturation [<ligne>=<réponse>...]]
// Starts the program on that installation with a screen of that size, logs in and writes the
// main window to the PNG (or, when a box stopped the run, that box). With `prefacturation`,
// tile 1 is pressed, each answer typed over its row of the dialog, OK clicked, and the window
// written once the synthesis is shown. Without QT_QPA_PLATFORM
// the screen is an offscreen one of the size asked; with a platform set (xcb under xvfb-run),
// the screen must already have that size. Exit: 0 the main window written, 1 the run stopped,
// 2 bad arguments or a screen of another size.
#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/launcher.h"
#include "desktop/main_window_capture.h"
#include "platform/text/windows1252.h"

using namespace pyl;

int main(int argc, char** argv) {
    std::cmatch taille;
    std::optional<std::vector<std::pair<int, std::string>>> prefacturation;
    bool arguments = argc == 6 || (argc >= 7 && std::string_view(argv[6]) == "prefacturation");
    if (argc >= 7) prefacturation.emplace();
    for (int i = 7; arguments && i < argc; ++i) {
        std::cmatch reponse;
        arguments = std::regex_match(argv[i], reponse, std::regex(R"((\d{1,2})=(.*))"));
        if (arguments)
            prefacturation->push_back({std::stoi(reponse[1]), depuisUtf8(reponse[2].str())});
    }
    if (!arguments || !std::regex_match(argv[2], taille, std::regex(R"((\d{3,5})x(\d{3,5}))"))) {
        std::cerr << "usage : pyl_capture <pyl.ini> <largeur>x<hauteur> <image.png> "
                     "<utilisateur> <mot de passe> [prefacturation [<ligne>=<réponse>...]]\n";
        return 2;
    }
    const int largeur = std::stoi(taille[1]);
    const int hauteur = std::stoi(taille[2]);

    // The platform reads its screen when the application starts: the file comes first.
    QTemporaryDir dossier;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        QString plateforme =
            dossier.isValid() ? plateformeHorsEcran(largeur, hauteur, dossier.path()) : QString();
        if (plateforme.isEmpty()) {
            std::cerr << "pyl_capture : écran hors affichage impossible à décrire\n";
            return 2;
        }
        qputenv("QT_QPA_PLATFORM", plateforme.toLocal8Bit());
    }

    QApplication application(argc, argv);
    preparerApplication(application);
    QScreen* ecran = QGuiApplication::primaryScreen();
    if (!ecran || ecran->geometry().width() != largeur || ecran->geometry().height() != hauteur) {
        std::cerr << "pyl_capture : l'écran fait " << (ecran ? ecran->geometry().width() : 0) << "x"
                  << (ecran ? ecran->geometry().height() : 0) << ", pas " << argv[2] << "\n";
        return 2;
    }

    DemandeCapture demande;
    try {
        demande.reglages = lireInstallation(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "pyl_capture : " << versUtf8(e.what()) << "\n";
        return 2;
    }
    demande.utilisateur = depuisUtf8(argv[4]);
    demande.motDePasse = depuisUtf8(argv[5]);
    demande.prefacturation = prefacturation;

    ResultatCapture resultat = capturerFenetrePrincipale(demande);
    if (!resultat.image.isNull() && !resultat.image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::cerr << "pyl_capture : image impossible à écrire : " << argv[3] << "\n";
        return 1;
    }
    if (!resultat.fenetrePrincipale) {
        std::cerr << "pyl_capture : " << resultat.erreur << "\n";
        return 1;
    }
    std::cout << argv[3] << " : fenêtre principale " << resultat.image.width() << "x"
              << resultat.image.height() << "\n";
    if (prefacturation) std::cout << versUtf8(resultat.synthese) << "\n";
    return 0;
}
