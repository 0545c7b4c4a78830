// The main menu: the tile handler form1.Picture1_MouseDown, from the refusal while the validate
// button waits, through the marker files (pyl--pi1, verrou77, test199) and the placing of the
// parameter dialog, to the procedure each tile starts. The procedures of the other subsystems
// are reached through EtapesMenu, which the application fills; a tile whose procedure is absent
// says so in a box.
// Errors: the shell's error routine (shell/error_routine.h) for every statement of the handler
// and every procedure it starts (the marking and unmarking run their own statements through it
// too). A lock held elsewhere (70) is reported and the statement tried again, at most
// kEssaisVerrou times in all; an access error (75) skips the statement; a printer fault (482)
// shows "Vérifier imprimante" and skips it; anything else, whatever a procedure throws, is the
// fatal box "Repère <marker>   Fichier <path>  ...", every file closed and the end of the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/error_routine.h"

namespace pyl {

class Programme;

// The handler's error routine with the menu's rules; its step marker `piege` is empty outside
// the marking.
class ErreursMenu : public RoutineErreurs {
  public:
    explicit ErreursMenu(Programme& programme);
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
    // The whole-cycle unmarking, for the invoice list's "Démarquage".
    std::function<void(Programme&, const std::string& cycle)> DemarquerCycle;
    // The click on the code-35 listing of B2 files (form1.grille6).
    std::function<void(Programme&)> grille6_MouseDown;
};

inline constexpr std::string_view kProcedureMenu = "Form1.Picture1_Click";

// The parameter dialog's place, from the working area: GaucheQuestionnaire, HautQuestionnaire,
// LargeurQuestionnaire.
void placerQuestionnaire(Programme& p);

// The click on tile index + 1 (index 0 to 11).
void Picture1_MouseDown(Programme& p, int index);

} // namespace pyl
