// SPDX-License-Identifier: GPL-3.0-or-later
#include "aircraft/PathGeometry.h"

#include <algorithm>
#include <cmath>

#include "aircraft/Sphere.h"

namespace sky {

namespace {

constexpr double kLightMs = 299792458.0;
// Beyond this angle past its horizon a station sees nothing at any height worth the name.
constexpr double kFarBeyondHorizon = 1.2;
// Far above kHighestM, so a crossing that either station cannot see ends with a large negative
// margin and grade D.
constexpr double kUnreachableM = 1.0e7;
// Barometric heights outside these are no aircraft's.
constexpr double kLowestM = -1000.0 * 0.3048;
// Limits a climb carried on for long: 3000 ft/min over 30 minutes would add 90000 ft.
constexpr double kHighestM = 60000.0 * 0.3048;

struct Placed {
    Vec3 where;  // metres from the earth's centre
    Vec3 velocity;
};

// The aircraft `seconds` after `now`, flown along its great circle.
Placed Fly(const AircraftMotion& now, double seconds) {
    const Vec3 u = UnitVector(now.place);
    const Vec3 heading = Heading(u, now.trackDeg);
    const double angle = now.speedMs * seconds / kEarthRadiusM;
    const Vec3 up = std::cos(angle) * u + std::sin(angle) * heading;
    // The derivative of `up` by the angle: the direction of flight at the new place, still level
    // there.
    const Vec3 ahead = std::cos(angle) * heading - std::sin(angle) * u;
    const double height = now.altitudeM + now.verticalMs * seconds;
    return {(kEarthRadiusM + height) * up, now.speedMs * ahead + now.verticalMs * up};
}

double Doppler(const ScatterPath& path, const Placed& p) {
    const Vec3 my = (kEarthRadiusM + path.my.heightM) * UnitVector(path.my.place);
    const Vec3 dx = (kEarthRadiusM + path.dx.heightM) * UnitVector(path.dx.place);
    // The two unit vectors point from the aircraft to each station, so the velocity's part along
    // their sum is the rate at which the total path shortens. At 144 MHz, 100 m/s of shortening
    // gives about 48 Hz.
    const Vec3 towards = Normalized(my - p.where) + Normalized(dx - p.where);
    return path.frequencyHz / kLightMs * Dot(p.velocity, towards);
}

double ElevationDeg(double groundM, double stationHeightM, double targetHeightM) {
    const double angle = groundM / kEffectiveEarthRadiusM;
    const double station = kEffectiveEarthRadiusM + stationHeightM;
    const double target = kEffectiveEarthRadiusM + targetHeightM;
    // Seen in the plane through both points with the station's vertical as axis: height above the
    // station against distance out. atan2 also serves a target straight overhead, where the
    // distance is 0.
    return std::atan2(target * std::cos(angle) - station, target * std::sin(angle)) / kDegree;
}

}  // namespace

double LowestVisibleHeight(double groundM, double stationHeightM) {
    const double re = kEffectiveEarthRadiusM;
    // The angle from the station to its horizon; the max keeps acos within its domain for an
    // antenna below sea level. With k = 4/3, an antenna at 100 m has its horizon about 41 km off,
    // and 200 km away sees down to roughly 1500 m.
    const double horizon = std::acos(re / (re + std::max(stationHeightM, 0.0)));
    const double beyond = groundM / re - horizon;
    if (beyond <= 0.0) return 0.0;
    // Must precede the division below: the cosine falls to 0 at a quarter turn, where the line of
    // sight no longer meets the vertical.
    if (beyond >= kFarBeyondHorizon) return kUnreachableM;
    return re / std::cos(beyond) - re;
}

double MutualHeight(const ScatterPath& path, double groundMyM, double groundDxM) {
    return std::max(LowestVisibleHeight(groundMyM, path.my.heightM),
                    LowestVisibleHeight(groundDxM, path.dx.heightM));
}

AircraftMotion FlyFor(const AircraftMotion& now, double seconds) {
    const Vec3 u = UnitVector(now.place);
    const Vec3 heading = Heading(u, now.trackDeg);
    const double angle = now.speedMs * seconds / kEarthRadiusM;
    const Vec3 there = std::cos(angle) * u + std::sin(angle) * heading;
    const Vec3 ahead = std::cos(angle) * heading - std::sin(angle) * u;
    AircraftMotion later = now;
    later.place = ToLatLon(there);
    // A great circle changes its compass track as it goes, so the track is measured afresh against
    // north and east at the new place. atan2 gives -180 to 180; -90 becomes 270.
    const Vec3 north = Heading(there, 0.0), east = Heading(there, 90.0);
    later.trackDeg = std::atan2(Dot(ahead, east), Dot(ahead, north)) / kDegree;
    if (later.trackDeg < 0.0) later.trackDeg += 360.0;
    later.altitudeM = std::clamp(now.altitudeM + now.verticalMs * seconds, kLowestM, kHighestM);
    return later;
}

double BistaticDopplerHz(const ScatterPath& path, const AircraftMotion& at) {
    // Zero seconds moves nothing; Fly serves here to turn the state into vectors.
    return Doppler(path, Fly(at, 0.0));
}

char CrossingGrade(double marginM, double angleDeg) {
    // The angle matters for A alone: 1200 m of margin at 20 degrees is still a B.
    if (marginM >= 1000.0 && angleDeg >= 30.0) return 'A';
    if (marginM >= 0.0) return 'B';
    if (marginM >= -1000.0) return 'C';
    return 'D';
}

// Early returns leave `crosses` false and the grade at D, with the present Doppler filled in, so
// callers must test `crosses` before using the crossing's fields.
Crossing PredictCrossing(const ScatterPath& path, const AircraftMotion& now) {
    Crossing c;
    const Vec3 my = UnitVector(path.my.place);
    const Vec3 dx = UnitVector(path.dx.place);
    const Vec3 across = Cross(my, dx);
    const Vec3 u = UnitVector(now.place);
    c.dopplerHz = Doppler(path, Fly(now, 0.0));
    // The difference across one second centred on now, hence already in Hz per second.
    c.dopplerRateHzS = Doppler(path, Fly(now, 0.5)) - Doppler(path, Fly(now, -0.5));
    if (Length(across) < 1e-9) return c;  // both ends in one place: no path
    const Vec3 n = Normalized(across);
    // The sine of the aircraft's angular distance from the path's great circle, its sign telling
    // the side.
    const double side = Dot(u, n);
    c.pathDistanceM = std::abs(std::asin(std::clamp(side, -1.0, 1.0))) * kEarthRadiusM;
    if (now.speedMs <= 0.0) return c;

    // Along its great circle the aircraft is u cos a + h sin a; its height over the path's
    // plane, side cos a + drift sin a, is zero once in the half turn ahead or behind.
    const Vec3 heading = Heading(u, now.trackDeg);
    const double drift = Dot(heading, n);
    if (std::abs(drift) < 1e-12) return c;  // flying along the path
    // atan keeps to a quarter turn either way, so this is the nearest meeting, negative when
    // behind. With side 0.01 and drift -0.5 the angle is 0.02 rad, about 127 km ahead.
    const double angle = std::atan(-side / drift);
    c.toCrossingS = angle * kEarthRadiusM / now.speedMs;
    const Vec3 at = std::cos(angle) * u + std::sin(angle) * heading;
    const Vec3 ahead = std::cos(angle) * heading - std::sin(angle) * u;
    c.point = ToLatLon(at);

    const double groundMy = AngleBetween(my, at) * kEarthRadiusM;
    const double groundDx = AngleBetween(at, dx) * kEarthRadiusM;
    // The full great circle also runs outside the stations. Both products point along n only when
    // the point lies on the short arc from my to dx, ends included.
    const bool between = Dot(Cross(my, at), n) >= 0.0 && Dot(Cross(at, dx), n) >= 0.0;
    c.altitudeM = std::clamp(now.altitudeM + now.verticalMs * c.toCrossingS, kLowestM, kHighestM);
    c.mutualHeightM = MutualHeight(path, groundMy, groundDx);
    c.marginM = c.altitudeM - c.mutualHeightM;
    // Cross(n, at) is the path's direction at the point. The absolute value folds both senses of
    // flight into 0 to 90 degrees, and the min below guards acos against rounding.
    const double along = std::abs(Dot(Cross(n, at), ahead));
    c.angleDeg = std::acos(std::min(1.0, along)) / kDegree;
    c.elevationMyDeg = ElevationDeg(groundMy, path.my.heightM, c.altitudeM);
    c.elevationDxDeg = ElevationDeg(groundDx, path.dx.heightM, c.altitudeM);
    const double squareness = std::sin(c.angleDeg * kDegree);
    // The band is 20 km wide: at 250 m/s a square crossing takes 80 s, one at 30 degrees 160 s.
    // The floor on squareness avoids a division by zero.
    c.insideS = 2.0 * kPathHalfWidthM / (now.speedMs * std::max(squareness, 1e-9));
    c.grade = CrossingGrade(c.marginM, c.angleDeg);
    // Needs insideS from above: with 80 s inside, an aircraft counts until 40 s after crossing.
    c.crosses = between && c.toCrossingS <= kCrossingHorizonS && c.toCrossingS >= -c.insideS / 2.0;
    return c;
}

}  // namespace sky
