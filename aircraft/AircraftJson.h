// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// aircraft.json, the list an ADS-B decoder rewrites every second, in both its dialects:
// readsb's (alt_baro, gs, baro_rate / geom_rate) and dump1090-mutability's (altitude,
// speed, vert_rate).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft/AircraftReport.h"

namespace sky {

// A busy receiver's list is well under a megabyte.
constexpr size_t kAircraftJsonMax = 4u << 20;
// Entries past this many are not read.
constexpr size_t kAircraftJsonEntriesMax = 10000;

struct AircraftJsonRead {
    std::string error;  // why the document as a whole was refused; empty when read
    double now = 0.0;   // the decoder's time of the list, Unix seconds
    std::vector<AircraftReport> reports;
    size_t malformed = 0;  // entries refused for a field out of range or of the wrong kind
    size_t skipped = 0;    // entries left out whole: not an aircraft's own address, or too many
};

// `fallbackNow` stands for the list's time when it carries none.
AircraftJsonRead ParseAircraftJson(std::string_view document, double fallbackNow);

}  // namespace sky
