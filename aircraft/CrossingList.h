// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The next crossings of the path: every airborne aircraft with a height, a position and a
// velocity that will meet the path between the stations, soonest first.
#include <vector>

#include "aircraft/AircraftTable.h"
#include "aircraft/PathGeometry.h"

namespace sky {

struct CrossingRow {
    TrackedAircraft aircraft;  // as it stands at the time asked for
    AircraftMotion motion;     // the same, in the geometry's units
    Crossing crossing;
    double crossingTime = 0.0;  // Unix seconds
};

std::vector<CrossingRow> NextCrossings(const AircraftTable& table, const ScatterPath& path,
                                       double now);

}  // namespace sky
