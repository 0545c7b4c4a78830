// Starting and ending the desktop program: the application's French setting, the start (a
// function that loads and shows the first window), the event loop until the program ends or no
// form is loaded, and a capture of the first window shown, for checks without a screen.
#pragma once

#include <QString>
#include <functional>

class QApplication;

namespace pyl {

class QtUi;

// French texts and dates in Qt's own dialogs; the program decides when it ends, not the last
// window closed.
void preparerApplication(QApplication& application);

// Runs demarrage as the program's first act, then the events; returns the exit code once the
// program ended (ProgrammeTermine) or unloaded its last form.
int lancer(QtUi& ui, const std::function<void()>& demarrage);

// Writes a PNG of the first visible window; false when there is none or the file fails.
bool capturerFenetre(const QString& fichier);

} // namespace pyl
