// The running program: its state (records/program_state.h, the old module-level globals), the
// installation settings and the services it works through, and its forms. One object for the
// run; the procedures take it by reference, the rules and runs of billing its state alone.
#pragma once

#include <string>

#include "platform/files/installation_settings.h"
#include "platform/files/windows_path.h"
#include "platform/print/printers.h"
#include "platform/ui/ui.h"
#include "records/program_state.h"
#include "shell/form0.h"
#include "shell/form1.h"
#include "shell/form91.h"
#include "shell/form95.h"
#include "shell/main_menu.h"

namespace pyl {

class Programme : public EtatProgramme {
  public:
    // Makes the installation's drives and shares the paths in use for the run.
    Programme(Ui& ui, InstallationSettings reglages, Printers& imprimantes);
    Programme(const Programme&) = delete;
    Programme& operator=(const Programme&) = delete;
    ~Programme();

    // Loads and shows the start-up window, whose timer does the rest.
    void demarrer();

    // "C:\basic\": the workstation folder at the root of the program's drive.
    std::string dossierBasic() const;

    Ui& ui;
    InstallationSettings reglages;
    PathMap chemins;
    Printers& imprimantes;

    // The tiles' procedures of the other subsystems, filled in by the application.
    EtapesMenu etapesMenu;

    Form0 form0{*this};
    Form91 form91{*this};
    Form1 form1{*this};
    Form95 form95{*this};
};

} // namespace pyl
