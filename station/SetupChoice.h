// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the setup panel offers beside the callsign and the COM port: the sound devices, the
// way of keying, the transmit watchdog, the raster log and the transcript's watch list.
#include <string>

namespace sky {

struct SetupChoice {
    std::string inputDevice;   // by name; "" = the system default
    std::string outputDevice;  // by name; "" = the system default
    std::string pttMethod;     // written (base/PttMethod.h); "" = the COM port chosen
    int watchdogMinutes = 0;   // 1..60, or 0 for no limit
    bool rasterLog = true;     // each raster line saved under log/
    std::string watchList;     // watched calls and words beside the own call, by commas
    bool watchSound = true;    // a watched call read also sounds

    bool operator==(const SetupChoice&) const = default;
};

}  // namespace sky
