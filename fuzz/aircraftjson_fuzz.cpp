// SPDX-License-Identifier: GPL-3.0-or-later
// aircraft.json from an untrusted decoder: a document is refused whole or read; every
// report read holds values an aircraft can have, no more are read than the limit, and the
// table they go into stays bounded and foretells crossings in finite numbers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "AircraftChecks.h"
#include "aircraft/AircraftJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr double kNow = 1797357600.0;
    const sky::AircraftJsonRead read = sky::ParseAircraftJson(text, kNow);
    if (!read.error.empty()) {
        CHECK(read.reports.empty());
        return 0;
    }
    CHECK(size <= sky::kAircraftJsonMax);
    CHECK(read.reports.size() + read.malformed <= sky::kAircraftJsonEntriesMax);
    sky::AircraftTable table;
    for (const sky::AircraftReport& report : read.reports) {
        sky::fuzz::CheckReport(report);
        table.Apply(report);
    }
    sky::fuzz::CheckTable(table, read.now + 10.0);
    return 0;
}
