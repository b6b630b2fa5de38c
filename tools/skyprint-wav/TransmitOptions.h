// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One transmission as `skyprint-wav transmit` describes it, offline or live.
#include <string>

#include "config/SettingsTable.h"

namespace sky {

struct TransmitOptions {
    int speed = 0;  // SpeedIndex 0..2
    // The transmit frequency, Hz.
    float freq = static_cast<float>(settings::kFrequency.start);
    std::string text;        // typed into the send box before the start
    bool beacon = false;     // beacon switched on before the start
    std::string beaconText;  // what the beacon box holds
    bool tune = false;       // tuning tone from the start
    bool cwid = false;       // CW ident queued right after the start
    std::string cwidCall;    // its callsign: a callsign, or "" for none
    double seconds = 0.0;    // how long to transmit
    // The longest continuous transmission, 0 = no limit.
    int watchdogMinutes = settings::kWatchdog.start;
    std::string pttPort;  // a PTT method as --ptt writes it; "" = no keying (live only)
    // The sound output by name, "" = the default (live only).
    std::string outputDevice;
    std::string outputPath;  // "" = no file
};

}  // namespace sky
