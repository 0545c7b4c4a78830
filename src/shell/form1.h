// The main window form1. For now only its frame: a window over the whole screen that the login
// opens; its controls and its load come with the main menu.
#pragma once

#include "platform/ui/form.h"

namespace pyl {

class Programme;

class Form1 : public Form {
  public:
    explicit Form1(Programme& programme);

    void Form_Load();

  private:
    Programme& p_;
};

} // namespace pyl
