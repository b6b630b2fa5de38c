// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An aircraft flown across a path on a script, and what a decoder's SBS-1 port says of it:
// for the tests that watch a crossing through the station or the window.
#include <cmath>
#include <cstdio>
#include <string>

#include "aircraft/Locator.h"
#include "aircraft/PathGeometry.h"
#include "aircraft/Sphere.h"
#include "platform/sim/SimAircraftFeed.h"

namespace sky::test {

// Where an aircraft is `fromCrossingS` from its crossing (negative: before it): across the
// path 40 % of the way from myLocator to dxLocator, 60 degrees off it, at 11 km and 230 m/s,
// far above what both ends see there, so a grade A crossing with a clear Doppler shift.
inline AircraftMotion ScriptedFlight(const std::string& myLocator, const std::string& dxLocator,
                                     double fromCrossingS) {
    const Vec3 my = UnitVector(*LocatorCentre(myLocator));
    const Vec3 dx = UnitVector(*LocatorCentre(dxLocator));
    const Vec3 at = Normalized(0.6 * my + 0.4 * dx);
    const Vec3 toward = dx - at;
    const double bearing =
        std::atan2(Dot(toward, Heading(at, 90.0)), Dot(toward, Heading(at, 0.0))) * 180.0 / M_PI;
    const AircraftMotion crossing{ToLatLon(at), 11000.0, 230.0, bearing + 60.0, 0.0};
    return FlyFor(crossing, fromCrossingS);
}

// What a decoder sends of it: identification, position with height, velocity.
inline void SendScriptedFlight(SimAircraftFeed& feed, const AircraftMotion& m,
                               const std::string& hex, const std::string& flight) {
    const std::string head =
        "MSG,%d,1,1," + hex + ",1,2026/12/15,18:00:00.000,2026/12/15,18:00:00.000,";
    char line[256];
    std::snprintf(line, sizeof line, (head + flight + ",,,,,,,,,,,0").c_str(), 1);
    feed.Line(line);
    std::snprintf(line, sizeof line, (head + ",%.0f,,,%.6f,%.6f,,,,,,0").c_str(), 3,
                  m.altitudeM / 0.3048, m.place.lat, m.place.lon);
    feed.Line(line);
    std::snprintf(line, sizeof line, (head + ",,%.1f,%.2f,,,0,,,,,0").c_str(), 4,
                  m.speedMs / (1852.0 / 3600.0), std::fmod(m.trackDeg + 360.0, 360.0));
    feed.Line(line);
}

}  // namespace sky::test
