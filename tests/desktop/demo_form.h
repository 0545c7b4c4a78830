// A window holding one control of every kind, shown by the program until its own start-up
// windows take over, and rendered by the desktop tests. Its texts are the billing program's
// kind of French (accents included) so that the rendering of Windows-1252 text shows.
#pragma once

#include <filesystem>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/grid_control.h"

namespace pyl {

class FenetreDemo : public Form {
  public:
    // dossier: the folder that the file list shows.
    explicit FenetreDemo(std::filesystem::path dossier);

    Label Label1{*this, "Label1"};
    Label Label2{*this, "Label2"};
    TextBox Text1{*this, "Text1"};
    TextBox Text2{*this, "Text2"};
    TextBox Text3{*this, "Text3"};
    ComboBox Combo1{*this, "Combo1"};
    ListBox List1{*this, "List1"};
    FileListBox File1{*this, "File1"};
    Frame Frame1{*this, "Frame1"};
    ControlArray<OptionButton> Option1{*this, "Option1", 3};
    CheckBox Check1{*this, "Check1"};
    PictureBox Picture1{*this, "Picture1"};
    Image Image1{*this, "Image1"};
    Line Line1{*this, "Line1"};
    Shape Shape1{*this, "Shape1"};
    ProgressBar ProgressBar1{*this, "ProgressBar1"};
    DatePicker DTPicker1{*this, "DTPicker1"};
    Timer Timer1{*this, "Timer1"};
    GridControl grille1{*this, "grille1"};
    CommandButton Command1{*this, "Command1"};
    CommandButton Command2{*this, "Command2"};

  private:
    std::filesystem::path dossier_;
};

} // namespace pyl
