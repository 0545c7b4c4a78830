// The installed printers in the system's order, the system default, and the current printer that
// every document prints on. The system default is current until a printer is chosen by its device
// name; each printer keeps its own settings. With no printer installed, current() throws
// PrinterError 482.
#pragma once

#include "platform/print/printer.h"

#include <string>
#include <string_view>
#include <vector>

namespace pyl {

class Printers {
  public:
    virtual ~Printers() = default;
    virtual std::vector<std::string> deviceNames() const = 0;
    // Empty when no printer is installed.
    virtual std::string defaultDeviceName() const = 0;
    virtual Printer& current() = 0;
    // The printer whose device name is exactly this one becomes current; false, and nothing
    // changes, when there is none.
    virtual bool select(std::string_view deviceName) = 0;
};

} // namespace pyl
