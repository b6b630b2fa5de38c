#pragma once
// One transmission as `skyprint-wav transmit` describes it, offline or live.
#include <string>

namespace sky {

struct TransmitOptions {
    int speed = 0;           // SpeedIndex 0..2
    float freq = 1000.0f;    // transmit frequency, Hz
    std::string text;        // typed into the send box before the start
    bool beacon = false;     // beacon switched on before the start
    std::string beaconText;  // what the beacon box holds
    bool tune = false;       // tuning tone from the start
    bool cwid = false;       // CW ident queued right after the start
    std::string cwidCall;    // its callsign (at most kCallsignMax characters are kept)
    double seconds = 0.0;    // how long to transmit
    std::string pttPort;     // "" = no PTT port (live only)
    std::string outputPath;  // "" = no file
};

}  // namespace sky
