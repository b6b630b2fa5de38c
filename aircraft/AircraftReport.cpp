// SPDX-License-Identifier: GPL-3.0-or-later
#include "aircraft/AircraftReport.h"

#include <cmath>

namespace sky {

// Writes `icao` only on success, so the caller's value survives a refusal.
bool ParseIcao(std::string_view text, uint32_t& icao) {
    if (text.size() != 6) return false;
    uint32_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // Each digit moves the earlier ones up four bits: "4CA" gives 4, then 0x4C, then 0x4CA.
        // Six digits fill 24 bits and cannot overflow.
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    icao = value;
    return true;
}

bool ParseFlight(std::string_view text, std::array<char, kFlightMax + 1>& flight) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty() || text.size() > static_cast<size_t>(kFlightMax)) return false;
    // Zeroed throughout and one longer than the longest flight, so a NUL follows even eight
    // characters.
    std::array<char, kFlightMax + 1> out{};
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // A space between characters fails here, since only the ends were trimmed.
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
        out[i] = c;
    }
    flight = out;
    return true;
}

bool TrackInRange(double deg) {
    // Both ends are included, so 360 passes as well as 0.
    return std::isfinite(deg) && deg >= 0.0 && deg <= 360.0;
}

}  // namespace sky
