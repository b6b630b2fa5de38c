// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/WatchdogNotice.h"

#include <cstdio>

namespace sky {

std::string WatchdogNotice(int minutes, std::time_t when) {
    // Seconds since the epoch count whole UTC days of 86400 s: no time zone to consult.
    const long long t = static_cast<long long>(when);
    const long long day = ((t % 86400) + 86400) % 86400;
    char text[96];
    std::snprintf(text, sizeof text,
                  "Transmit stopped by the watchdog after %d minute%s at %02lld:%02lld:%02lld UTC",
                  minutes, minutes == 1 ? "" : "s", day / 3600, day / 60 % 60, day % 60);
    return text;
}

}  // namespace sky
