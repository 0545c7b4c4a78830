// The main menu: the tile handler form1.Picture1_MouseDown, from the refusal while the validate
// button waits, through the marker files (pyl--pi1, verrou77, test199) and the placing of the
// parameter dialog, to the procedure each tile starts. The procedures of the other subsystems
// are reached through EtapesMenu, which the application fills; a tile whose procedure is absent
// says so in a box.
// Errors: one routine for every statement of the handler (and of the marking and unmarking,
// which run inside it). A lock held elsewhere (70) is reported and the statement tried again, at
// most kEssaisVerrou times in all; an access error (75) skips the statement; a printer fault
// (482) shows "Vérifier imprimante" and skips it; anything else is the fatal box, every file
// closed and the end of the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pyl {

class Programme;
class FileError;

// The handler's error routine, with the step marker and the path in use that its fatal box
// names. The marking and unmarking run their statements through the same routine.
class ErreursMenu {
  public:
    explicit ErreursMenu(Programme& programme) : p_(programme) {}

    // Runs one statement on `chemin` under the routine; false when it was skipped (75, 482).
    bool instruction(std::string_view chemin, const std::function<void()>& f);
    // A procedure that handles its own locks: a lock that still escapes it is not tried again.
    bool procedure(const std::function<void()>& f, std::string_view chemin = {});

    std::string piege; // the step marker, empty outside the marking

  private:
    bool executer(const std::function<void()>& f, int essaisVerrou);
    void avertirVerrou(const FileError& e);
    [[noreturn]] void erreurGrave(int numero, std::string_view description);

    Programme& p_;
    std::string chemin_;
};

// The tiles' procedures built by the other subsystems (pre-billing, B2 files, synthesis,
// invoice list, marking, unmarking, reconciliation).
struct EtapesMenu {
    std::function<void(Programme&)> Cal1;
    std::function<void(Programme&)> EcrireFichiersB2;
    std::function<void(Programme&)> cal7;
    std::function<void(Programme&)> ListeFacturesCycle;
    std::function<void(Programme&, ErreursMenu&)> marquage;
    std::function<void(Programme&, ErreursMenu&)> demarquage;
    std::function<void(Programme&)> CalculSynthese;
};

inline constexpr std::string_view kProcedureMenu = "Form1.Picture1_Click";

// The parameter dialog's place, from the working area: GaucheQuestionnaire, HautQuestionnaire,
// LargeurQuestionnaire.
void placerQuestionnaire(Programme& p);

// The click on tile index + 1 (index 0 to 11).
void Picture1_MouseDown(Programme& p, int index);

} // namespace pyl
