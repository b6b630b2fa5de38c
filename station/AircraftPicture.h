// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window shows of the aircraft: the feed's state, the next crossings of the path,
// the aircraft now in it with the Doppler shift foretold for its reflection, the crossings
// that have happened (for the time strip) and the latest notice of a promising crossing.
// The station keeps it up to date each analysis tick; the window only draws it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sky {

struct AircraftPictureRow {
    uint32_t icao = 0;
    std::string flight;           // "" until the aircraft identified itself
    double crossingTime = 0.0;    // Unix seconds
    double toCrossingS = 0.0;     // negative while it is in the path after crossing
    double pathDistanceKm = 0.0;  // from the great circle now
    double heightMarginM = 0.0;   // above the lowest height both stations see there
    double crossingAngleDeg = 0.0;
    double dopplerHz = 0.0;  // now, at the operating frequency; + while the path shortens
    double dopplerRateHzS = 0.0;
    double insideS = 0.0;  // expected time within the band along the path
    char grade = 'D';      // A best .. D out
};

struct PassedCrossing {
    double time = 0.0;   // Unix seconds it crossed the path
    std::string flight;  // the flight, or the ICAO address in hex when it gave none
};

struct AircraftPicture {
    bool enabled = false;   // a feed is configured and the path is complete
    bool feedUp = false;    // connected (lines) or last read well (documents)
    std::string feedState;  // one line for the panel: what is read from where, or why not
    size_t aircraftKnown = 0;
    uint64_t malformed = 0;  // lines or documents the feed sent that were not understood
    std::vector<AircraftPictureRow> next;  // soonest first
    // The aircraft now inside the band along the path, with its Doppler shift: the
    // waterfall marks where its reflection is foretold beside the receive window.
    std::optional<AircraftPictureRow> inPath;
    std::vector<PassedCrossing> passed;  // newest last, the last hour at most
    // The latest "crossing in 60 s" notice and a count that moves with each new one, so
    // the window says (and sounds) each once.
    std::string notice;
    uint32_t noticeCount = 0;
};

}  // namespace sky
