// The parameter dialog Form95: the caller sets CodeQuestionnaire and the dialog's place, loads
// it, shows it modally and reads RetourQuestionnaire (0 cancelled or refused, 1 accepted) and
// ReponsesParametres. The load builds the job's rows, puts back the job's previous answers,
// proposes the current cycle and today's date to the jobs that work on a cycle (making the
// cycle guide at first use); the grid is edited by keys only; OK tests the job's answers, saves
// them in the job's answer file and sets the printer up.
// Errors: a load that cannot go on ("file95-1" without a usable orientation, "file95-H" without
// a marked cycle) shows its message and unloads the dialog (RetourQuestionnaire 0, the modal
// show returns false); other file errors of the load unload it and go on to the caller. A file
// error inside OK shows its box and leaves the dialog open. A cycle typed must be three digits
// from 501 to 999 once trimmed, and is kept trimmed; no value over 999 bytes is saved: both
// refused at OK.
#pragma once

#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/grid_control.h"

namespace pyl {

class Programme;

inline constexpr Colour CouleurFondQuestionnaire = 0xC0E0FF;
inline constexpr Colour CouleurLigneImpaire = 0xD9F1FF;
inline constexpr Colour CouleurLibelleEnErreur = 0x00FFFF;

class Form95 : public Form {
  public:
    explicit Form95(Programme& programme);

    GridControl grille4{*this, "grille4"};
    ListBox Liste1{*this, "Liste1"};           // installed printers
    CommandButton Command1{*this, "Command1"}; // OK
    CommandButton Command2{*this, "Command2"}; // Annuler
    CommandButton Command3{*this, "Command3"}; // Agrandir / Rétrécir
    OptionButton Option2{*this, "Option2"};    // font test page
    TextBox Text1{*this, "Text1"};             // hint line, editor of long values
    TextBox Text2{*this, "Text2"};             // second hint line

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_MouseDown(int button, int shift, double x, double y);
    void grille4_KeyDown(int& keyCode, int shift);
    void grille4_KeyPress(int& keyAscii);
    void Text1_KeyPress(int& keyAscii);
    void Liste1_MouseDown(int button, int shift, double x, double y);
    void Option2_Click();

    // What the callers do between the load and the show: the answer cell of every odd row
    // takes the tint, which leaves the cursor on the last of them.
    void teinterLignesImpaires();

    // The step marker of the load and of OK, for the callers' error boxes.
    const std::string& piege() const { return piege_; }

  private:
    void charger();
    void refuser(std::string_view message);
    void lignesImprimante();
    bool orientationDesLots();
    void lignesDuTravail();
    void reponsesPrecedentes();
    void disposer(double largeurLibelles, double hauteurMax);
    void placerBoutons();
    // False when the first cycle typed was refused: the load ends there.
    bool proposerCycle();
    bool verifier();
    void garderCycleSaisi();
    void imprimerPageEssai();

    Programme& p_;
    std::string piege_;
    std::string orientationLots_;
};

// The current cycle into NumeroCycle, asking the first use of an empty guide; false (after a
// beep) when the first cycle typed is refused.
bool CycleCourant(Programme& p);

} // namespace pyl
