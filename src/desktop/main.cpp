#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "desktop/demo_form.h"
#include "desktop/launcher.h"
#include "desktop/qt_ui.h"
#include "platform/files/installation_settings.h"

using namespace pyl;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    preparerApplication(application);
    QtUi ui("pyl");

    // PYL_CAPTURE=<png>: the first window shown is written there after a second, then the
    // program ends (checks without a screen).
    if (const char* capture = std::getenv("PYL_CAPTURE"))
        QTimer::singleShot(1000, &application, [&ui, capture] {
            capturerFenetre(QString::fromLocal8Bit(capture));
            ui.agir([&ui] { ui.endProgram(); });
        });

    FenetreDemo demo(dossierExecutable());
    return lancer(ui, [&] { ui.show(demo); });
}
