// The billing lock: one billing operation at a time per centre (a pre-billing, a device
// billing, a marking, an unmarking, an invoice put back, a B2 writing). It is the exclusive
// lock of `verroufac.<ExtensionCible>` in the data root, created when missing, held for the
// whole operation; while held the file names the holder's workstation and the time it started
// (two lines, CR LF). The operating system lets it go when the holding program ends, by a crash
// too, so it is never stale; "close all files" does not let it go.
// When another holder has it the lock is not taken and nothing is changed: occupation() gives
// the holder's workstation and hh:mm as its file names them, and the message to show. Other
// failures (a missing data root: 76) are FileError with the lock file's path.
#pragma once

#include "platform/files/operation_lock.h"

#include <optional>
#include <string>
#include <string_view>

namespace pyl {

inline constexpr std::string_view kTitreVerrouFacturation = "FACTURATION";

struct OccupationFacturation {
    std::string poste;
    std::string depuis; // hh:mm
    std::string message() const;
};

std::string cheminVerrouFacturation(std::string_view racine, std::string_view extension);

class VerrouFacturation {
  public:
    // racine is the data root (CheminDonnees), poste this workstation's name; the start time
    // comes from the clock service.
    VerrouFacturation(std::string_view racine, std::string_view extension, std::string_view poste);

    bool tenu() const { return verrou_.has_value() && verrou_->tenu(); }
    // Who holds it, when it was not taken.
    const std::optional<OccupationFacturation>& occupation() const { return occupation_; }
    void liberer() noexcept;

  private:
    std::optional<VerrouOperation> verrou_;
    std::optional<OccupationFacturation> occupation_;
};

} // namespace pyl
