// Windows-1252 to Qt and back: the only place where the program's text meets Qt's.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/text/windows1252.h"

namespace pyl {
inline QString versQt(std::string_view texte) { return QString::fromStdString(versUtf8(texte)); }
inline std::string depuisQt(const QString& texte) { return depuisUtf8(texte.toStdString()); }
} // namespace pyl
