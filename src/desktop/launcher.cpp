/*
 * Sets Qt up in French, runs the start as an act of the Ui before entering its event loop, and
 * saves a picture of a visible window.
 */
#include "desktop/launcher.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>
#include <QWidget>

#include "desktop/qt_ui.h"

namespace pyl {

void preparerApplication(QApplication& application) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The application owns the translator, which must live as long as it is installed; if loading
    // fails, Qt's own texts stay untranslated.
    auto* traduction = new QTranslator(&application);
    if (traduction->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(traduction);
    application.setQuitOnLastWindowClosed(false);
}

int lancer(QtUi& ui, const std::function<void()>& demarrage) {
    ui.agir(demarrage);
    ui.afterHandler();
    ui.executer();
    return 0;
}

bool capturerFenetre(const QString& fichier) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow()) return w->grab().save(fichier, "PNG");
    return false;
}

} // namespace pyl
