#include <QApplication>
#include <QLabel>

#include "desktop/qt_text.h"

using namespace pyl;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel fenetre(versQt("Facturation — démarrage"_w));
    fenetre.setWindowTitle("pyl");
    fenetre.resize(400, 120);
    fenetre.show();
    return app.exec();
}
