/*
 * Hands out the clock in use: a pointer names the substitute, and while it is null a system clock
 * built on first use answers with local time.
 */
#include "platform/files/clock.h"

#include <ctime>

namespace pyl {

namespace {
Horloge* enUsage = nullptr;
}

Horodatage HorlogeSysteme::maintenant() const {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
            local.tm_hour,
            local.tm_min,
            local.tm_sec};
}

Horloge& horloge() {
    static HorlogeSysteme systeme;
    return enUsage ? *enUsage : systeme;
}

void utiliseHorloge(Horloge* autre) {
    enUsage = autre;
}

} // namespace pyl
