// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The aircraft a feed has told of, merged message by message. Bounded: at most kCapacity
// aircraft, each forgotten kForgetS after its last position (or its last message, when it
// never gave one), the longest silent giving way when a new one finds the table full.
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "aircraft/AircraftReport.h"

namespace sky {

struct TrackedAircraft {
    uint32_t icao = 0;
    std::array<char, kFlightMax + 1> flight{};  // empty until identified
    double lastSeen = 0.0;                      // Unix seconds of the last message
    bool hasAltitude = false;
    double altitudeFt = 0.0;
    bool onGround = false;
    bool hasVelocity = false;
    double speedKt = 0.0, trackDeg = 0.0;
    double verticalFtMin = 0.0;  // 0 when never said
    bool hasPosition = false;
    double lat = 0.0, lon = 0.0;
    double positionTime = 0.0;  // Unix seconds of lat, lon and altitudeFt
};

class AircraftTable {
public:
    static constexpr size_t kCapacity = 4000;
    static constexpr double kForgetS = 300.0;

    void Apply(const AircraftReport& report);
    // Drops the aircraft not heard of in time for `now`.
    void Forget(double now);
    size_t Size() const { return aircraft_.size(); }
    // Aircraft pushed out by newer ones while the table was full.
    uint64_t Evicted() const { return evicted_; }
    // Every aircraft as it stands at `now`: a position moved forward along its track at
    // its ground speed, its height by its vertical rate.
    std::vector<TrackedAircraft> At(double now) const;

private:
    void EvictLongestSilent();

    std::unordered_map<uint32_t, TrackedAircraft> aircraft_;
    uint64_t evicted_ = 0;
};

}  // namespace sky
