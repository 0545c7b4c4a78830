/*
 * Turns the models' colours, font names and mouse buttons into their Qt counterparts, without
 * touching a widget. A colour is either looked up in the application's palette or split into its
 * bytes. Both policeEcran overloads get their family from familleInstallee, which asks the font
 * database what is installed. The palette and the database need the application object, so it must
 * exist before these functions are called.
 */
#include "desktop/qt_style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

#include "desktop/qt_text.h"

namespace pyl {

namespace {

QColor couleurSysteme(unsigned indice) {
    const QPalette p = QApplication::palette();
    switch (indice) {
    case 1:  // desktop
    case 12: // application workspace
        return p.color(QPalette::Dark);
    case 2:  // active caption
    case 13: // highlight
        return p.color(QPalette::Highlight);
    case 9:  // caption text
    case 14: // highlight text
        return p.color(QPalette::HighlightedText);
    case 5: // window background
        return p.color(QPalette::Base);
    case 7: // menu text
    case 8: // window text
        return p.color(QPalette::Text);
    case 16: // button shadow
        return p.color(QPalette::Mid);
    case 17: // grey text
        return p.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return p.color(QPalette::ButtonText);
    case 20: // button highlight
    case 22: // 3D light
        return p.color(QPalette::Light);
    case 21: // 3D dark shadow
        return p.color(QPalette::Shadow);
    case 23: // tooltip text
        return p.color(QPalette::ToolTipText);
    case 24: // tooltip background
        return p.color(QPalette::ToolTipBase);
    default: // button face and the rest
        return p.color(QPalette::Button);
    }
}

// Tries the families in the order given; an empty string means none is installed, and the callers
// test for it.
QString premiereInstallee(std::initializer_list<const char*> familles) {
    for (const char* f : familles)
        if (QFontDatabase::hasFamily(QString::fromLatin1(f))) return QString::fromLatin1(f);
    return {};
}

// The search runs once, at the first call, and its answer is kept, so a font installed later is
// not noticed until the next run.
QString faceFixe() {
    static const QString f = [] {
        QString choisie = premiereInstallee({"Liberation Mono", "Nimbus Mono PS"});
        return choisie.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family()
                                 : choisie;
    }();
    return f;
}

// When neither face is installed the wanted name is returned all the same, leaving Qt's font
// matching to pick a substitute.
QString faceOu(const char* voulue, const char* repli) {
    QString f = premiereInstallee({voulue, repli});
    return f.isEmpty() ? QString::fromLatin1(voulue) : f;
}

} // namespace

QColor versQColor(Colour couleur) {
    // The low byte is the index: 0x80000005 gives 5, the palette's Base.
    if (couleur & 0x80000000u) return couleurSysteme(couleur & 0xFF);
    // Red is in the low byte, so 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(couleur & 0xFF), int(couleur >> 8 & 0xFF), int(couleur >> 16 & 0xFF));
}

const std::vector<std::string_view>& nomsWindows() {
    static const std::vector<std::string_view> noms{"Arial", "Courier", "Courier New",
                                                    "MS Sans Serif", "Times New Roman"};
    return noms;
}

QString familleInstallee(std::string_view nom) {
    // Compared in capitals, so the case of the name asked for does not matter.
    const std::string n = majuscules(nom);
    if (n == "COURIER" || n == "COURIER NEW") return faceFixe();
    if (n == "ARIAL" || n == "MS SANS SERIF") return faceOu("Liberation Sans", "Nimbus Sans");
    if (n == "TIMES NEW ROMAN") return faceOu("Liberation Serif", "Nimbus Roman");
    return versQt(nom);
}

QFont policeEcran(std::string_view nom, double points, bool gras) {
    QFont f(familleInstallee(nom));
    // Qt refuses a point size of zero or less, so such a size keeps the font's default one.
    if (points > 0) f.setPointSizeF(points);
    f.setBold(gras);
    return f;
}

QFont policeEcran(const Font& police) {
    QFont f = policeEcran(police.name, police.size, police.bold);
    f.setItalic(police.italic);
    f.setUnderline(police.underline);
    return f;
}

// Any button other than right and middle counts as the left one.
int boutonSouris(Qt::MouseButton b) {
    switch (b) {
    case Qt::RightButton:
        return RightButton;
    case Qt::MiddleButton:
        return MiddleButton;
    default:
        return LeftButton;
    }
}

} // namespace pyl
