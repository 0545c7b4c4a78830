// The one error routine of the shell's handlers: the main window's load with its prepa, and the
// main menu with the marking and unmarking that run inside it. A handler runs each statement
// through it, with the step marker and the path in use that its boxes name; what differs from one
// handler to another is stated once, in its ReglesErreurs. By error number:
//   70      another workstation holds the file: the lock message ("Dossier réservé <file> " and
//           the procedure lines), then the statement again, at most kEssaisVerrou times in all;
//           a procedure that handles its own locks is not tried again;
//   75      the statement is skipped, where the handler says so;
//   53, 76  the not-found box (path, procedure, then the step marker) and the end, where the
//           handler has that box;
//   481     the path and the step marker, the statement skipped, where the handler says so;
//   482     "Vérifier imprimante", the statement skipped, where the handler says so;
//   any other error of the family (platform/text/numbered_error.h), and any std::exception, is
//   the handler's fatal box, every file closed and the end of the program (ProgrammeTermine),
//   never the desktop's generic box. A std::exception takes the number of its kind: 9 an index
//   or a size out of range, 7 out of memory, 5 any other, its text as the description.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/files/lock_retry.h"
#include "platform/ui/ui.h"

namespace pyl {

// What a fatal box says: the error and what the routine knows when it happens.
struct FauteGrave {
    int numero = 0;
    std::string_view description;
    std::string_view piege;
    std::string_view chemin;
    std::string_view procedure;
};

struct ReglesErreurs {
    std::string_view procedure;                    // the boxes' "- Procedure : " line
    std::string (*boiteFatale)(const FauteGrave&); // the fatal box's text
    MsgBoxIcon iconeFatale = MsgBoxIcon::Critical;
    bool absentAPart = false;        // 53 and 76: the not-found box, not the fatal one
    bool accesPasse = true;          // 75 skips the statement
    bool imagePassee = false;        // 481: reported, the statement skipped
    bool imprimanteVerifiee = false; // 482: "Vérifier imprimante", the statement skipped
};

class RoutineErreurs {
  public:
    RoutineErreurs(Ui& ui, const ReglesErreurs& regles) : ui_(ui), regles_(regles) {}

    // Runs one statement on `chemin` (empty: the path the error names); false when skipped.
    bool instruction(std::string_view chemin, const std::function<void()>& f);
    // A procedure that handles its own locks: a lock that still escapes it is not tried again.
    bool procedure(const std::function<void()>& f, std::string_view chemin = {});
    // The lock message, for a reader that tries its statements again itself (lock_retry.h).
    AvertissementVerrou avertissementVerrou() const;
    // The fatal box on `chemin`, every file closed, the end of the program.
    [[noreturn]] void erreurGrave(int numero, std::string_view description,
                                  std::string_view chemin);

    std::string piege; // the step marker the boxes name

  private:
    bool executer(const std::function<void()>& f, int essaisVerrou);

    Ui& ui_;
    ReglesErreurs regles_;
    std::string chemin_;
};

// The lock message of `procedure` before each new try: "Dossier réservé <file> " and the
// procedure lines.
AvertissementVerrou avertissementVerrou(Ui& ui, std::string_view procedure);

} // namespace pyl
