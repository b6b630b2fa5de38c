// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Maidenhead locators, as operators give their stations' places.
#include <optional>
#include <string_view>

namespace sky {

struct LatLon {
    double lat = 0.0;  // degrees, north positive
    double lon = 0.0;  // degrees, east positive
};

// The centre of a 4- or 6-character locator ("JO22", "JO22dp"), in either case; nullopt
// for anything else. Six characters place a station within about 2.5 by 5 km.
std::optional<LatLon> LocatorCentre(std::string_view locator);

}  // namespace sky
