// Windows-1252 to Qt and back: the only place where the program's text meets Qt's. Every
// Windows-1252 byte is one character of the QString, so positions count alike on both sides,
// except in the lines of a multi-line widget, where CR LF is one line break.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/text/windows1252.h"

namespace pyl {
inline QString versQt(std::string_view texte) {
    return QString::fromStdString(versUtf8(texte));
}
inline std::string depuisQt(const QString& texte) {
    return depuisUtf8(texte.toStdString());
}

// A text for a widget that breaks lines: CR LF, CR or LF alone each become one line break.
QString versQtLignes(std::string_view texte);
// The text of such a widget back, its line breaks written CR LF.
std::string depuisQtLignes(const QString& texte);
// A position in a text of the program and the same position in versQtLignes of it.
int positionQt(std::string_view texte, int position);
int positionModele(std::string_view texte, int positionQt);
} // namespace pyl
