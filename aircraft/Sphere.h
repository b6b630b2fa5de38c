// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Points on the earth as unit vectors from its centre: great circles, distances and
// directions become dot and cross products, with no trouble at the poles or the date line.
#include <cmath>

#include "aircraft/Locator.h"

namespace sky {

constexpr double kEarthRadiusM = 6371000.0;
// Radio paths bend with the standard atmosphere as if the earth were 4/3 as large.
constexpr double kEffectiveEarthRadiusM = kEarthRadiusM * 4.0 / 3.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(double s, Vec3 a) {
    return {s * a.x, s * a.y, s * a.z};
}
inline double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}
inline Vec3 Normalized(Vec3 a) {
    return (1.0 / Length(a)) * a;
}

inline Vec3 UnitVector(LatLon p) {
    const double lat = p.lat * kDegree, lon = p.lon * kDegree;
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}
inline LatLon ToLatLon(Vec3 u) {
    return {std::atan2(u.z, std::hypot(u.x, u.y)) / kDegree, std::atan2(u.y, u.x) / kDegree};
}
// The angle between two directions from the centre, accurate for small and large alike.
inline double AngleBetween(Vec3 a, Vec3 b) {
    return std::atan2(Length(Cross(a, b)), Dot(a, b));
}

// The unit vector along the ground at `u` heading `trackDeg` (clockwise from north).
inline Vec3 Heading(Vec3 u, double trackDeg) {
    const LatLon p = ToLatLon(u);
    const double lat = p.lat * kDegree, lon = p.lon * kDegree;
    const Vec3 east{-std::sin(lon), std::cos(lon), 0.0};
    const Vec3 north{-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
    const double t = trackDeg * kDegree;
    return std::cos(t) * north + std::sin(t) * east;
}

// Where a point heading `trackDeg` is after `distanceM` along its great circle.
inline LatLon MoveAlong(LatLon from, double trackDeg, double distanceM) {
    const Vec3 u = UnitVector(from);
    const double angle = distanceM / kEarthRadiusM;
    return ToLatLon(std::cos(angle) * u + std::sin(angle) * Heading(u, trackDeg));
}

}  // namespace sky
