// The start-up window form0: its load (layout factors, month names, the logo with the default
// printer's name), its one-shot timer tick (workstation number from poste.bat, the target table,
// the login list and its preselection, then the login dialog shown modally) and the target
// editor it holds (a grid of the target table, insert and delete buttons, an edit box, "Quitter"
// that saves the table and runs the tick again, and the folder tree of a target).
// Errors: the load and the tick end the program on any file error, after their boxes, except a
// file another workstation holds, which the tick reads again after the lock message; the
// editor's opening shows its box and stays open; a failed folder tree ends the program, except a
// target without Lieu or with a Site or Extension that is not a plain name, which is refused with
// its message and leaves the editor as it was.
#pragma once

#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/grid_control.h"

namespace pyl {

class Programme;
class FileError;

class Form0 : public Form {
  public:
    static constexpr int kColonnes = 16;
    static constexpr int kColonneI = 8;
    static constexpr int kPremiereLigneCible = 2; // rows 0 and 1: titles and hints

    explicit Form0(Programme& programme);

    PictureBox picture1{*this, "picture1"};
    CommandButton Command1{*this, "Command1"};
    Timer Timer1{*this, "Timer1"};
    GridControl Grid1{*this, "Grid1"};
    ControlArray<OptionButton> Option1{*this, "Option1", 3};
    OptionButton Option2{*this, "Option2"};
    TextBox Text1{*this, "Text1"};

    // The table being edited and its row count as read, kept in step by insert and delete.
    std::string CheminTable;
    int NombreLignesTable = 0;

    void Form_Load();
    void Timer1_Timer();
    void Command1_Click();
    void Option1_Click(int index);
    void Option2_Click();
    void Grid1_KeyDown(int& keyCode, int shift);
    void GRID1_KeyPress(int& keyAscii);
    void Text1_KeyPress(int& keyAscii);
    void Grid1_EnterCell();
    void grid1_LeaveCell();
    void Grid1_MouseDown(int button, int shift, double x, double y);

  private:
    void lireNumeroPoste(std::string& chemin);
    void lireTableCibles(std::string& chemin);
    void remplirListeConnexion(std::string& chemin);
    [[noreturn]] void erreurTick(const FileError& e, const std::string& chemin);
    void disposerEditeur();
    void chargerTable();
    void arborescenceCible();
    // Moves the current cell, with the leave and enter handlers, as the grid did.
    void allerA(int row, int col);
    // A target row becomes current, for a grid that may have none.
    bool ligneCibleCourante() const;

    Programme& p_;
};

} // namespace pyl
