// The one place that knows every job: it builds the running program's state over a Ui, the
// installation settings and the printers, and starts it on the start-up window. The desktop
// program and the scenario runner both start the program through here.
#pragma once

#include <memory>

#include "platform/files/installation_settings.h"
#include "platform/print/printers.h"
#include "platform/ui/ui.h"

namespace pyl {

class Programme;

class Application {
  public:
    Application(Ui& ui, InstallationSettings reglages, Printers& imprimantes);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Loads and shows the start-up window; its timer then does the rest. The program's end
    // is a ProgrammeTermine thrown from a later handler.
    void demarrer();

    Programme& programme();

  private:
    std::unique_ptr<Programme> programme_;
};

} // namespace pyl
