// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the setup panel offers beside the callsign and the COM port: the sound devices, the
// way of keying, the transmit watchdog, the raster log, the UDP messages and the transcript's
// watch list.
#include <string>

namespace sky {

struct SetupChoice {
    std::string inputDevice;   // by name; "" = the system default
    std::string outputDevice;  // by name; "" = the system default
    std::string pttMethod;     // written (base/PttMethod.h); "" = the COM port chosen
    int watchdogMinutes = 0;   // 1..60, or 0 for no limit
    bool rasterLog = true;     // each raster line saved under log/
    bool udp = false;          // WSJT-X's UDP messages on
    std::string udpServer;     // HOST:PORT; "" = the default server
    bool udpClose = false;     // the server's Close closes without asking
    std::string watchList;     // watched calls and words beside the own call, by commas
    bool watchSound = true;    // a watched call read also sounds

    bool operator==(const SetupChoice&) const = default;
};

}  // namespace sky
