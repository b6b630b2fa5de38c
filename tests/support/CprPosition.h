// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Compact Position Reporting for airborne positions (17 bits a coordinate): the encoding an
// aircraft sends in its even and odd position squitters, and the global decode of a pair,
// which the frame tests use to check the encoding without trusting a decoder of others.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace sky::test {

constexpr int kCprZones = 15;           // NZ: latitude zones in a hemisphere's quarter
constexpr double kCprScale = 131072.0;  // 2^17

// The positive remainder of x / y.
inline double CprMod(double x, double y) {
    return x - y * std::floor(x / y);
}

// NL: the number of longitude zones at a latitude, from 59 at the equator to 1 at the poles.
inline int CprLongitudeZones(double lat) {
    const double a = std::fabs(lat);
    if (a == 0.0) return 59;
    if (a == 87.0) return 2;
    if (a > 87.0) return 1;
    const double pi = std::acos(-1.0);
    const double c = std::cos(pi / 180.0 * a);
    const double t = 1.0 - (1.0 - std::cos(pi / (2.0 * kCprZones))) / (c * c);
    return static_cast<int>(std::floor(2.0 * pi / std::acos(t)));
}

inline double CprLatitudeZone(bool odd) {
    return 360.0 / (4 * kCprZones - (odd ? 1 : 0));
}

struct CprCode {
    uint32_t lat = 0, lon = 0;  // YZ and XZ, 17 bits each
};

inline CprCode CprEncode(double lat, double lon, bool odd) {
    const int i = odd ? 1 : 0;
    const double dLat = CprLatitudeZone(odd);
    const double yz = std::floor(kCprScale * CprMod(lat, dLat) / dLat + 0.5);
    // The longitude zones follow the latitude as the receiver will decode it.
    const double rLat = dLat * (yz / kCprScale + std::floor(lat / dLat));
    const double dLon = 360.0 / std::max(CprLongitudeZones(rLat) - i, 1);
    const double xz = std::floor(kCprScale * CprMod(lon, dLon) / dLon + 0.5);
    return {static_cast<uint32_t>(CprMod(yz, kCprScale)),
            static_cast<uint32_t>(CprMod(xz, kCprScale))};
}

struct LatLon {
    double lat = 0.0, lon = 0.0;
};

// The position of the later frame of an even/odd pair; nothing when the two lie in different
// longitude zone counts (the aircraft crossed a zone edge between them).
inline std::optional<LatLon> CprGlobalDecode(CprCode even, CprCode odd, bool oddIsLater) {
    const double yz0 = even.lat, yz1 = odd.lat, xz0 = even.lon, xz1 = odd.lon;
    const double j = std::floor((59.0 * yz0 - 60.0 * yz1) / kCprScale + 0.5);
    double lat0 = CprLatitudeZone(false) * (CprMod(j, 60.0) + yz0 / kCprScale);
    double lat1 = CprLatitudeZone(true) * (CprMod(j, 59.0) + yz1 / kCprScale);
    if (lat0 >= 270.0) lat0 -= 360.0;
    if (lat1 >= 270.0) lat1 -= 360.0;
    const int nl = CprLongitudeZones(lat0);
    if (nl != CprLongitudeZones(lat1)) return std::nullopt;
    const double m = std::floor((xz0 * (nl - 1) - xz1 * nl) / kCprScale + 0.5);
    const int zones = std::max(nl - (oddIsLater ? 1 : 0), 1);
    const double xz = oddIsLater ? xz1 : xz0;
    double lon = 360.0 / zones * (CprMod(m, zones) + xz / kCprScale);
    if (lon >= 180.0) lon -= 360.0;
    return LatLon{oddIsLater ? lat1 : lat0, lon};
}

}  // namespace sky::test
