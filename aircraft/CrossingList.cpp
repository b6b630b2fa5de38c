// SPDX-License-Identifier: GPL-3.0-or-later
#include "aircraft/CrossingList.h"

#include <algorithm>

namespace sky {

std::vector<CrossingRow> NextCrossings(const AircraftTable& table, const ScatterPath& path,
                                       double now) {
    std::vector<CrossingRow> rows;
    // At(now) has already carried each moving aircraft forward to `now`, so toCrossingS counts
    // from `now` and can be added to it for a clock time.
    for (const TrackedAircraft& a : table.At(now)) {
        if (!a.hasPosition || !a.hasVelocity || !a.hasAltitude || a.onGround) continue;
        AircraftMotion motion;
        motion.place = {a.lat, a.lon};
        // The geometry works in metres and seconds: 35000 ft becomes 10668 m, and 450 kt about
        // 231.5 m/s.
        motion.altitudeM = a.altitudeFt * kFeetToMetres;
        motion.speedMs = a.speedKt * kKnotsToMs;
        motion.trackDeg = a.trackDeg;
        motion.verticalMs = a.verticalFtMin * kFeetPerMinuteToMs;
        const Crossing c = PredictCrossing(path, motion);
        if (!c.crosses) continue;
        // The time may lie a little before `now`, as an aircraft still inside the band is kept.
        rows.push_back({a, motion, c, now + c.toCrossingS});
    }
    std::sort(rows.begin(), rows.end(), [](const CrossingRow& a, const CrossingRow& b) {
        return a.crossingTime < b.crossingTime;
    });
    return rows;
}

}  // namespace sky
