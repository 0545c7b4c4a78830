// The login dialog Form91 ("Connexion"): user name, password and the target to work on. Its OK
// saves the chosen line as the last target, sets the login context from that target, checks the
// account against the installation's CompteConnexion and opens the main window. "Annuler" ends
// the program; "Cibles" goes back to the target editor of the start-up window.
// Errors: a file error during OK shows its box and leaves the dialog open, except an access error
// (75), which OK passes over to go on with its next step; a line without "-" or a target without
// Lieu ends the program. A Site or Extension that is not a plain name, and an
// installation without an account, are refused before any folder is created.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace pyl {

class Programme;

class Form91 : public Form {
  public:
    explicit Form91(Programme& programme);

    TextBox Text1{*this, "Text1"}; // user name
    TextBox Text2{*this, "Text2"}; // password
    ComboBox Combo1{*this, "Combo1"};
    CommandButton Command1{*this, "Command1"}; // OK
    CommandButton Command2{*this, "Command2"}; // Annuler
    CommandButton Command3{*this, "Command3"}; // Cibles
    Label Label1{*this, "Label1"};
    Label Label2{*this, "Label2"};
    Label Label3{*this, "Label3"};
    Label Label4{*this, "Label4"};
    ProgressBar Bar1{*this, "Bar1"};

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_MouseDown(int button, int shift, double x, double y);
    void Text1_KeyPress(int& keyAscii);
    void Text2_KeyPress(int& keyAscii);

  private:
    void disposer();
    // Steps of OK after the last target is saved; false when the dialog stays open.
    bool etablirContexte();
    void creerRacine(const std::string& lieu, const std::string& racine);

    Programme& p_;
};

} // namespace pyl
