// Colours and fonts of the models as Qt draws them. A colour is &H00bbggrr; one with the high
// bit set is a system colour, taken from the application's palette. Windows font names the
// forms and documents ask for resolve to the faces installed here: "Courier" and
// "Courier New" to a fixed-pitch face (Liberation Mono, else Nimbus Mono PS), "Arial" and
// "MS Sans Serif" to Liberation Sans, "Times New Roman" to Liberation Serif; any other name
// is left to the font system.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ui/control.h"

namespace pyl {

QColor versQColor(Colour couleur);

// The installed family that stands for a Windows font name.
QString familleInstallee(std::string_view nom);
// The Windows names resolved by familleInstallee, as the programs spell them.
const std::vector<std::string_view>& nomsWindows();

// A control's font on the screen (points as the screen's resolution gives them).
QFont policeEcran(const Font& police);
QFont policeEcran(std::string_view nom, double points, bool gras = false);

// The mouse button as the models number it (left 1, right 2, middle 4).
int boutonSouris(Qt::MouseButton b);

} // namespace pyl
