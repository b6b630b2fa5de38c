// SPDX-License-Identifier: GPL-3.0-or-later
#include "aircraft/Locator.h"

namespace sky {

namespace {

int Upper(char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

}  // namespace

std::optional<LatLon> LocatorCentre(std::string_view locator) {
    // Checked first, since the characters below are indexed without further tests.
    if (locator.size() != 4 && locator.size() != 6) return std::nullopt;
    const int fieldLon = Upper(locator[0]) - 'A';
    const int fieldLat = Upper(locator[1]) - 'A';
    const int squareLon = locator[2] - '0';
    const int squareLat = locator[3] - '0';
    if (fieldLon < 0 || fieldLon > 17 || fieldLat < 0 || fieldLat > 17) return std::nullopt;
    if (squareLon < 0 || squareLon > 9 || squareLat < 0 || squareLat > 9) return std::nullopt;
    // Fields are 20 by 10 degrees and squares 2 by 1, longitude first. "JO22" gives J = 9 and O =
    // 14, so its south-west corner is 52 N, 4 E.
    double lon = -180.0 + 20.0 * fieldLon + 2.0 * squareLon;
    double lat = -90.0 + 10.0 * fieldLat + 1.0 * squareLat;
    // Half a square is added to reach the centre: 52.5 N, 5 E for "JO22".
    if (locator.size() == 4) return LatLon{lat + 0.5, lon + 1.0};
    const int subLon = Upper(locator[4]) - 'A';
    const int subLat = Upper(locator[5]) - 'A';
    if (subLon < 0 || subLon > 23 || subLat < 0 || subLat > 23) return std::nullopt;
    // A square splits into 24 by 24 parts. For "JO22dp", d = 3 and p = 15 give 4.2917 E, 52.6458
    // N, the half part included.
    lon += subLon * (2.0 / 24.0) + 1.0 / 24.0;
    lat += subLat * (1.0 / 24.0) + 0.5 / 24.0;
    return LatLon{lat, lon};
}

}  // namespace sky
