// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What holds of every aircraft report a feed reader lets through, and of the table and the
// crossings made from them, however the input was made.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "aircraft/AircraftReport.h"
#include "aircraft/AircraftTable.h"
#include "aircraft/CrossingList.h"
#include "aircraft/Locator.h"

namespace sky::fuzz {

// A broken invariant stops the run, naming its line for whoever reads the crash.
[[noreturn]] inline void Fail(int line) {
    std::fprintf(stderr, "aircraft fuzz: the check at line %d failed\n", line);
    std::abort();
}
#define CHECK(condition) \
    if (!(condition)) ::sky::fuzz::Fail(__LINE__)

inline bool Within(double v, double lo, double hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

inline void CheckReport(const AircraftReport& r) {
    CHECK(r.icao <= 0xFFFFFFu);
    CHECK(std::isfinite(r.time));
    if (r.hasFlight) {
        const size_t n = std::strlen(r.flight.data());
        CHECK(n >= 1 && n <= static_cast<size_t>(kFlightMax));
        for (size_t i = 0; i < n; ++i) {
            const char c = r.flight[i];
            CHECK((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        }
    }
    if (r.hasAltitude) CHECK(Within(r.altitudeFt, kLowestAltitudeFt, kHighestAltitudeFt));
    if (r.hasVelocity) {
        CHECK(Within(r.speedKt, 0, kFastestKt));
        CHECK(Within(r.trackDeg, 0, 360));
    }
    if (r.hasVerticalRate) CHECK(Within(r.verticalFtMin, -kSteepestFtMin, kSteepestFtMin));
    if (r.hasPosition) {
        CHECK(Within(r.lat, -90, 90));
        CHECK(Within(r.lon, -180, 180));
    }
}

// The table stays bounded, and every crossing it gives is made of finite numbers.
inline void CheckTable(const AircraftTable& table, double now) {
    CHECK(table.Size() <= AircraftTable::kCapacity);
    static const ScatterPath path = [] {
        ScatterPath p;
        p.my.place = *LocatorCentre("JO22dp");
        p.dx.place = *LocatorCentre("JN58td");
        p.frequencyHz = 432.2e6;
        return p;
    }();
    for (const TrackedAircraft& a : table.At(now)) {
        if (!a.hasPosition) continue;
        CHECK(Within(a.lat, -90, 90));
        CHECK(Within(a.lon, -180, 180));
    }
    for (const CrossingRow& row : NextCrossings(table, path, now)) {
        const Crossing& c = row.crossing;
        CHECK(c.crosses);
        CHECK(Within(c.toCrossingS, -1e6, kCrossingHorizonS));
        CHECK(std::isfinite(c.marginM) && std::isfinite(c.mutualHeightM));
        CHECK(Within(c.angleDeg, 0, 90));
        CHECK(std::isfinite(c.dopplerHz) && std::isfinite(c.dopplerRateHzS));
        CHECK(std::isfinite(c.elevationMyDeg) && std::isfinite(c.elevationDxDeg));
        CHECK(c.insideS > 0);
        CHECK(c.grade >= 'A' && c.grade <= 'D');
    }
}

}  // namespace sky::fuzz
