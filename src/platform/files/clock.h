// The clock service: every "now" and "today" of the program comes from horloge(), so that tests
// fix the date. The system clock gives local time; a fixed clock gives what a test set.
#pragma once

#include "platform/text/dates.h"

namespace pyl {

class Horloge {
  public:
    virtual ~Horloge() = default;
    virtual Horodatage maintenant() const = 0;
};

class HorlogeSysteme final : public Horloge {
  public:
    Horodatage maintenant() const override;
};

class HorlogeFixe final : public Horloge {
  public:
    explicit HorlogeFixe(Horodatage instant) : instant_(instant) {}
    void regle(Horodatage instant) { instant_ = instant; }
    Horodatage maintenant() const override { return instant_; }

  private:
    Horodatage instant_;
};

// The clock in use: the system clock unless a test gave another one.
Horloge& horloge();
// Makes `autre` the clock in use (the caller keeps it alive); nullptr goes back to the system.
void utiliseHorloge(Horloge* autre);

} // namespace pyl
