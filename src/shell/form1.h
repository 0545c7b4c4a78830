// The main window form1: every control the shell and the menu drive, its load (the run's tables,
// data folders, field masks, pictures, geometry, centre tables, tiles and their markers, the
// destination table and the dossier count check), the window reset `zero`, the validate button
// `Command4` with its dispatch on `EtatEcran` (and the listing of a cycle's B2 files, code 35),
// the cycle box's "+" and "-" and the tile-6 tooltip.
// Errors of the load: the shell's error routine (shell/error_routine.h) with the path in use and a
// step marker; a file another workstation holds is waited for, a missing file or folder ends the
// program with its box, an access error (75) is passed over, a damaged picture (481) is reported
// and the load goes on without it, any other error is the fatal box and the end. The validate
// button has no handler of its own: its errors go to the caller.
#pragma once

#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/grid_control.h"

namespace pyl {

class Programme;

// The validate button's colours: neutral, and waiting for validation ("orange" in messages).
inline constexpr Colour CouleurNeutre = 0xE0E0E0;
inline constexpr Colour CouleurAttente = 0x8080FF;

// Shown in the splash as "Version : major.minor.revision".
struct VersionProgramme {
    int majeure = 1, mineure = 0, revision = 0;
};
inline constexpr VersionProgramme kVersionProgramme{};

class Form1 : public Form {
  public:
    static constexpr int kTuiles = 12;
    static constexpr int kMarqueurs = 6;

    explicit Form1(Programme& programme);

    // Hidden holders of the window's own picture and of loaded work.
    Image Image5{*this, "Image5"};
    ControlArray<Line> Line1{*this, "Line1", 16};
    GridControl grid10{*this, "grid10"};
    GridControl Grid21{*this, "Grid21"};
    GridControl grid98{*this, "grid98"};
    GridControl grid99{*this, "grid99"};
    GridControl grid45{*this, "grid45"};
    GridControl grid55{*this, "grid55"};
    GridControl Grid9{*this, "Grid9"};
    FileListBox File1{*this, "File1"};
    ListBox List2{*this, "List2"};
    ListBox List3{*this, "List3"};
    ListBox List4{*this, "List4"};

    // Top band and banner, left frame.
    Frame Frame2{*this, "Frame2"};
    Image Image3{*this, "Image3"};
    Frame Frame1{*this, "Frame1"};

    // The working area and what it holds (Image7 first: the others stand over it).
    Frame Frame3{*this, "Frame3"};
    Image Image7{*this, "Image7"};
    PictureBox Picture4{*this, "Picture4"}; // the splash
    Label Label3{*this, "Label3"};
    TextBox Text3{*this, "Text3"}; // the cycle box
    CommandButton cmdPlus{*this, "cmdPlus"};
    CommandButton cmdMoins{*this, "cmdMoins"};
    GridControl grille0{*this, "grille0"};
    GridControl grille1{*this, "grille1"};
    GridControl grille4{*this, "grille4"};
    GridControl grille5{*this, "grille5"};
    GridControl grille6{*this, "grille6"};
    GridControl grille8{*this, "grille8"};
    GridControl Grid1{*this, "Grid1"};
    GridControl Grid2{*this, "Grid2"};
    TextBox Text1{*this, "Text1"}; // the report
    ListBox List1{*this, "List1"}; // the messages
    ListBox List5{*this, "List5"};
    ListBox Liste1{*this, "Liste1"}; // the printers
    Label Label1{*this, "Label1"};
    Label Label2{*this, "Label2"};
    ProgressBar Bar1{*this, "Bar1"};
    PictureBox Picture2{*this, "Picture2"};
    ControlArray<OptionButton> Option1{*this, "Option1"};
    OptionButton Option3{*this, "Option3"};
    ControlArray<CommandButton> Command6{*this, "Command6"};
    CommandButton Command1{*this, "Command1"};
    CommandButton Command3{*this, "Command3"};
    CommandButton Command5{*this, "Command5"};
    CommandButton Command8{*this, "Command8"};
    CommandButton Command9{*this, "Command9"};
    CommandButton Command10{*this, "Command10"};
    CommandButton Command11{*this, "Command11"};
    CommandButton Command12{*this, "Command12"};
    CommandButton Command17{*this, "Command17"};
    CommandButton Command18{*this, "Command18"};
    CommandButton Command19{*this, "Command19"};
    CommandButton Command20{*this, "Command20"};
    CommandButton Command22{*this, "Command22"};
    CommandButton Command23{*this, "Command23"};
    CommandButton Command24{*this, "Command24"};
    CommandButton Command25{*this, "Command25"};
    CommandButton Command26{*this, "Command26"};
    Frame Frame4{*this, "Frame4"};
    Frame Frame7{*this, "Frame7"};
    // The invoice-range panel.
    Frame Frame8{*this, "Frame8"};
    Label Label8{*this, "Label8"};
    Label Label9{*this, "Label9"};
    TextBox Text8{*this, "Text8"};
    TextBox Text9{*this, "Text9"};
    CommandButton Command15{*this, "Command15"};
    CommandButton Command16{*this, "Command16"};
    CommandButton Command21{*this, "Command21"};
    CommandButton Command4{*this, "Command4"}; // the validate button

    // The reconciliation frame.
    Frame Frame5{*this, "Frame5"};
    GridControl Grid5{*this, "Grid5"};
    GridControl Grid51{*this, "Grid51"};
    DatePicker DT5{*this, "DT5"};
    Label Label5{*this, "Label5"};
    Label Label51{*this, "Label51"};
    Label Label52{*this, "Label52"};
    Label Label53{*this, "Label53"};
    CommandButton Command51{*this, "Command51"};
    CommandButton Command52{*this, "Command52"};
    CommandButton Command27{*this, "Command27"};
    ProgressBar ProgressBar1{*this, "ProgressBar1"};

    Frame Frame6{*this, "Frame6"};
    TextBox Text2{*this, "Text2"}; // the site box
    Shape Shape1{*this, "Shape1"};

    // The menu tiles and their markers, in front of the frames.
    ControlArray<PictureBox> Picture1{*this, "Picture1"};
    ControlArray<OptionButton> Option2{*this, "Option2"};

    void Form_Load();
    void zero();
    void Command4_Click();
    void Command4_MouseDown(int button, int shift, double x, double y);
    void cmdPlus_Click();
    void cmdMoins_Click();
    void Command16_MouseDown(int button, int shift, double x, double y);
    void Picture1_MouseMove(int index, int button, int shift, double x, double y);

    // Code 35: the B2 files of the cycle typed in the cycle box, listed in grille6.
    void listerFichiersB2Cycle();
    // Grey button, reset, splash shown.
    void reinitialiser();
    // The report's place in the working area, where the pre-billing's start screen puts it. The
    // window's design gives it none, and the other runs write into it without placing it.
    void placerRapport();

  private:
    // The load's steps, in their order.
    void cacherGrillesDeTravail();
    void marquerDebutLancement();
    void creerDossiersBase();
    void calculerDerniereAnneePlanning();
    void lireMasques();
    void chargerModelesB2();
    void chargerFond();
    void chargerBandeau();
    void chargerTablesCentre();
    void creerDossiersFactures();
    void disposerCycle();
    void disposerOptions();
    void disposerCadres();
    void dessinerAccueil();
    void disposerSite();
    void disposerValidation();
    void disposerTuiles();
    void chargerTableTeletrans();
    void afficherMarqueurs();
    void montrerSite();
    void verifierDossiers();

    // Runs one statement of the load, with the path it works on, under the error routine.
    template <class F> void instruction(const std::string& chemin, F&& f);
    // A folder made only when its parent exists, as one level of MkDir does (76 otherwise).
    void creerDossier(const std::string& chemin);
    // Beside the program: the host path to load and the name as messages show it.
    std::string cheminProgramme(const std::string& nom) const;
    Picture image(const std::string& nom);

    Programme& p_;
    std::string piege_;  // the step marker
    std::string chemin_; // the path in use
};

} // namespace pyl
