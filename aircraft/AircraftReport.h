// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one message of a position feed says about one aircraft: each part only when the
// message carried it, every value already checked to be one an aircraft can have.
#include <array>
#include <cstdint>
#include <string_view>

namespace sky {

constexpr double kFeetToMetres = 0.3048;
constexpr double kKnotsToMs = 1852.0 / 3600.0;
constexpr double kFeetPerMinuteToMs = 0.3048 / 60.0;

// The ranges a feed's values are held to; beyond them a message is malformed.
constexpr double kLowestAltitudeFt = -1500.0;
constexpr double kHighestAltitudeFt = 100000.0;
constexpr double kFastestKt = 2000.0;
constexpr double kSteepestFtMin = 30000.0;
constexpr int kFlightMax = 8;

struct AircraftReport {
    uint32_t icao = 0;  // the 24-bit address
    double time = 0.0;  // Unix seconds the report stands for
    bool hasFlight = false;
    std::array<char, kFlightMax + 1> flight{};  // letters and digits, NUL-terminated
    bool hasAltitude = false;
    double altitudeFt = 0.0;
    bool onGround = false;
    bool hasVelocity = false;
    double speedKt = 0.0;
    double trackDeg = 0.0;
    bool hasVerticalRate = false;
    double verticalFtMin = 0.0;
    bool hasPosition = false;
    double lat = 0.0, lon = 0.0;
};

// Six hexadecimal digits, in either case; false for anything else.
bool ParseIcao(std::string_view text, uint32_t& icao);
// A flight as the feeds pad it ("KLM1023 "): up to eight letters and digits once the
// spaces at either end are gone. Small letters are taken as capitals.
bool ParseFlight(std::string_view text, std::array<char, kFlightMax + 1>& flight);
// A track in degrees, 0 to 360 (360 kept as 0).
bool TrackInRange(double deg);

}  // namespace sky
