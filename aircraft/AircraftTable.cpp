// SPDX-License-Identifier: GPL-3.0-or-later
#include "aircraft/AircraftTable.h"

#include <algorithm>

#include "aircraft/Sphere.h"

namespace sky {

namespace {

double LastHeard(const TrackedAircraft& a) {
    return a.hasPosition ? a.positionTime : a.lastSeen;
}

}  // namespace

void AircraftTable::Apply(const AircraftReport& r) {
    auto it = aircraft_.find(r.icao);
    if (it == aircraft_.end()) {
        if (aircraft_.size() >= kCapacity) Forget(r.time);
        if (aircraft_.size() >= kCapacity) EvictLongestSilent();
        if (aircraft_.empty()) aircraft_.reserve(kCapacity);
        it = aircraft_.emplace(r.icao, TrackedAircraft{}).first;
        it->second.icao = r.icao;
    }
    TrackedAircraft& a = it->second;
    a.lastSeen = std::max(a.lastSeen, r.time);
    if (r.hasFlight) a.flight = r.flight;
    if (r.hasVelocity) {
        a.hasVelocity = true;
        a.speedKt = r.speedKt;
        a.trackDeg = r.trackDeg;
    }
    if (r.hasVerticalRate) a.verticalFtMin = r.verticalFtMin;
    if (r.onGround) a.onGround = true;
    // A position older than the one held (a list read late) does not move the aircraft back.
    if (r.hasPosition && r.time >= a.positionTime) {
        a.hasPosition = true;
        a.lat = r.lat;
        a.lon = r.lon;
        a.positionTime = r.time;
        a.onGround = r.onGround;
        if (r.hasAltitude) {
            a.hasAltitude = true;
            a.altitudeFt = r.altitudeFt;
        }
    } else if (r.hasAltitude && !a.hasPosition) {
        a.hasAltitude = true;
        a.altitudeFt = r.altitudeFt;
    } else if (r.hasAltitude && !r.hasPosition && r.time >= a.positionTime) {
        // A newer height alone: taken back to the position's time along the vertical rate,
        // so that carrying both forward brings it back to what was heard.
        a.hasAltitude = true;
        a.altitudeFt = r.altitudeFt - a.verticalFtMin * (r.time - a.positionTime) / 60.0;
    }
}

void AircraftTable::EvictLongestSilent() {
    // An eighth at a time, so that a flood of new addresses costs a sort now and then rather
    // than a search of the whole table for each.
    std::vector<double> heard;
    heard.reserve(aircraft_.size());
    for (const auto& entry : aircraft_) heard.push_back(LastHeard(entry.second));
    const auto cut = heard.begin() + static_cast<std::ptrdiff_t>(kCapacity / 8);
    std::nth_element(heard.begin(), cut, heard.end());
    const double threshold = *cut;
    evicted_ += std::erase_if(
        aircraft_, [threshold](const auto& entry) { return LastHeard(entry.second) < threshold; });
    // All heard at the same instant: any one will do.
    if (aircraft_.size() >= kCapacity) {
        aircraft_.erase(aircraft_.begin());
        ++evicted_;
    }
}

void AircraftTable::Forget(double now) {
    std::erase_if(aircraft_,
                  [now](const auto& entry) { return now - LastHeard(entry.second) > kForgetS; });
}

std::vector<TrackedAircraft> AircraftTable::At(double now) const {
    std::vector<TrackedAircraft> list;
    list.reserve(aircraft_.size());
    for (const auto& [icao, a] : aircraft_) {
        if (now - LastHeard(a) > kForgetS) continue;
        TrackedAircraft moved = a;
        if (a.hasPosition && a.hasVelocity && !a.onGround) {
            const double seconds = now - a.positionTime;
            const LatLon place =
                MoveAlong({a.lat, a.lon}, a.trackDeg, a.speedKt * kKnotsToMs * seconds);
            moved.lat = place.lat;
            moved.lon = place.lon;
            if (a.hasAltitude)
                moved.altitudeFt = std::clamp(a.altitudeFt + a.verticalFtMin * seconds / 60.0,
                                              kLowestAltitudeFt, kHighestAltitudeFt);
            moved.positionTime = now;
        }
        list.push_back(moved);
    }
    std::sort(list.begin(), list.end(),
              [](const TrackedAircraft& a, const TrackedAircraft& b) { return a.icao < b.icao; });
    return list;
}

}  // namespace sky
