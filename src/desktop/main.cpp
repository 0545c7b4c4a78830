#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <exception>
#include <optional>

#include "app/application.h"
#include "desktop/launcher.h"
#include "desktop/qt_printer.h"
#include "desktop/qt_text.h"
#include "desktop/qt_ui.h"
#include "platform/files/file_error.h"
#include "platform/files/installation_settings.h"

using namespace pyl;

namespace {

// The installation file comes first: without it no drive letter means anything.
std::optional<InstallationSettings> lireReglages() {
    try {
        return lireInstallation();
    } catch (const std::exception& e) {
        // Host paths and the reader's messages are UTF-8 already.
        QMessageBox::critical(nullptr, "pyl",
                              versQt("Fichier d'installation illisible : "_w) +
                                  QString::fromStdString(fichierInstallationParDefaut().string()) +
                                  "\n" + QString::fromStdString(e.what()));
        return std::nullopt;
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    preparerApplication(application);
    auto reglages = lireReglages();
    if (!reglages) return 1;

    QtUi ui("pyl");
    QtPrinters imprimantes(*reglages);
    Application programme(ui, *reglages, imprimantes);

    // PYL_CAPTURE=<png>: the first window shown is written there after a second, then the
    // program ends (checks without a screen).
    if (const char* capture = std::getenv("PYL_CAPTURE"))
        QTimer::singleShot(1500, &application, [&ui, capture] {
            capturerFenetre(QString::fromLocal8Bit(capture));
            // A box left open would keep its own event loop running.
            while (QWidget* boite = QApplication::activeModalWidget()) boite->close();
            ui.agir([&ui] { ui.endProgram(); });
        });

    return lancer(ui, [&] { programme.demarrer(); });
}
