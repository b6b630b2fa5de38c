// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Aircraft on scripted tracks for the decoder tests: each flies a great circle at a steady
// speed and height, built to cross the path between two stations at a chosen place, time
// and angle. The geometry here is the test's own, on a sphere, so that what the station
// computes is checked against figures it did not produce.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "support/CprPosition.h"

namespace sky::test {

constexpr double kSphereRadiusM = 6371000.0;
constexpr double kKnotMs = 1852.0 / 3600.0;
constexpr double kPi = 3.14159265358979323846;

inline double Rad(double deg) {
    return deg * kPi / 180.0;
}
inline double Deg(double rad) {
    return rad * 180.0 / kPi;
}

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
inline Vec3 UnitVector(LatLon p) {
    return {std::cos(Rad(p.lat)) * std::cos(Rad(p.lon)),
            std::cos(Rad(p.lat)) * std::sin(Rad(p.lon)), std::sin(Rad(p.lat))};
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline double DistanceM(LatLon a, LatLon b) {
    const double s = std::sin(Rad(b.lat - a.lat) / 2), t = std::sin(Rad(b.lon - a.lon) / 2);
    const double h = s * s + std::cos(Rad(a.lat)) * std::cos(Rad(b.lat)) * t * t;
    return 2 * kSphereRadiusM * std::asin(std::sqrt(std::min(1.0, h)));
}

// The initial bearing of the great circle from `from` to `to`, 0 to 360 degrees.
inline double BearingDeg(LatLon from, LatLon to) {
    const double dLon = Rad(to.lon - from.lon);
    const double y = std::sin(dLon) * std::cos(Rad(to.lat));
    const double x = std::cos(Rad(from.lat)) * std::sin(Rad(to.lat)) -
                     std::sin(Rad(from.lat)) * std::cos(Rad(to.lat)) * std::cos(dLon);
    const double b = Deg(std::atan2(y, x));
    return b < 0 ? b + 360.0 : b;
}

inline LatLon Destination(LatLon from, double bearingDeg, double distanceM) {
    const double d = distanceM / kSphereRadiusM, b = Rad(bearingDeg), p = Rad(from.lat);
    const double lat =
        std::asin(std::sin(p) * std::cos(d) + std::cos(p) * std::sin(d) * std::cos(b));
    const double lon = Rad(from.lon) + std::atan2(std::sin(b) * std::sin(d) * std::cos(p),
                                                  std::cos(d) - std::sin(p) * std::sin(lat));
    double lonDeg = std::fmod(Deg(lon) + 540.0, 360.0) - 180.0;
    return {Deg(lat), lonDeg};
}

// The centre of a six-character Maidenhead square, as stations quote their place.
inline LatLon LocatorCentre(std::string_view l) {
    const double lon = (l[0] - 'A') * 20.0 - 180.0 + (l[2] - '0') * 2.0 +
                       (std::tolower(l[4]) - 'a') * (2.0 / 24.0) + 1.0 / 24.0;
    const double lat = (l[1] - 'A') * 10.0 - 90.0 + (l[3] - '0') * 1.0 +
                       (std::tolower(l[5]) - 'a') * (1.0 / 24.0) + 0.5 / 24.0;
    return {lat, lon};
}

struct ScriptedFlight {
    uint32_t icao = 0;
    std::string flight;
    LatLon start;  // where it is at script time 0
    double startBearingDeg = 0;
    double speedKt = 0;
    int altitudeFt = 0;  // a multiple of 25 ft, as the frames carry it

    double SpeedMs() const { return speedKt * kKnotMs; }
    LatLon At(double t) const { return Destination(start, startBearingDeg, SpeedMs() * t); }
    // The track over ground at time t: the great circle's bearing there.
    double TrackDeg(double t) const {
        if (SpeedMs() * t < 1.0) return startBearingDeg;
        return std::fmod(BearingDeg(At(t), start) + 180.0, 360.0);
    }
};

// A flight that crosses the great circle from a to b at `fraction` of its length, `crossAtS`
// seconds after script time 0, its track `angleDeg` clockwise from the path's bearing there.
inline ScriptedFlight CrossingFlight(uint32_t icao, std::string flight, LatLon a, LatLon b,
                                     double fraction, double crossAtS, double angleDeg,
                                     double speedKt, int altitudeFt) {
    const LatLon crossing = Destination(a, BearingDeg(a, b), fraction * DistanceM(a, b));
    const double track = BearingDeg(crossing, b) + angleDeg;
    ScriptedFlight f{icao, std::move(flight), {}, 0.0, speedKt, altitudeFt};
    f.start = Destination(crossing, track + 180.0, f.SpeedMs() * crossAtS);
    f.startBearingDeg = BearingDeg(f.start, crossing);
    return f;
}

// When the flight crosses the plane of the great circle through a and b: found by bisection
// of the side it is on, within [0, horizonS]; NaN when it stays on one side.
inline double CrossingTimeS(const ScriptedFlight& f, LatLon a, LatLon b, double horizonS) {
    const Vec3 normal = Cross(UnitVector(a), UnitVector(b));
    const auto side = [&](double t) { return Dot(UnitVector(f.At(t)), normal); };
    double lo = 0.0, hi = horizonS;
    if ((side(lo) > 0) == (side(hi) > 0)) return std::nan("");
    while (hi - lo > 1e-3) {
        const double mid = (lo + hi) / 2;
        ((side(mid) > 0) == (side(lo) > 0) ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

struct NearestPoint {
    double t = 0;          // script time of the nearest point of the track
    double distanceM = 0;  // how far the position lies from it
};

// Where on its track between script times t0 and t1 the flight comes nearest a position.
inline NearestPoint NearestOnTrack(const ScriptedFlight& f, LatLon p, double t0, double t1) {
    NearestPoint best{t0, DistanceM(f.At(t0), p)};
    for (double t = t0; t <= t1; t += 0.01) {
        const double d = DistanceM(f.At(t), p);
        if (d < best.distanceM) best = {t, d};
    }
    return best;
}

}  // namespace sky::test
