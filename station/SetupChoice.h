// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the setup panel offers beside the callsign and the COM port: the sound devices, the
// way of keying, the transmit watchdog, the raster log, the UDP messages, the transcript's
// watch list, and the aircraft path with its feed.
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
    // The aircraft path and its ADS-B feed.
    std::string myLocator;   // 6 characters, or "" for none
    double myHeightM = 0.0;  // antenna above sea level
    std::string dxCall;      // the partner's
    std::string dxLocator;   // 6 characters, or "" for none
    double dxHeightM = 10.0;
    double pathFrequencyMHz = 144.0;  // for the Doppler while CAT reads no dial
    std::string aircraftFeed;         // config/FeedChoice.h; "" = none
    bool aircraftSound = true;        // a promising crossing's notice also sounds

    bool operator==(const SetupChoice&) const = default;
};

}  // namespace sky
