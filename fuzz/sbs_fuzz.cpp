// SPDX-License-Identifier: GPL-3.0-or-later
// SBS-1 lines from an untrusted decoder port: the input is cut at its newlines, as the feed
// cuts the stream, and each piece read; every report let through holds values an aircraft
// can have, and the table they go into stays bounded and foretells crossings in finite
// numbers. The input whole is read as one line too: beyond the length limit it is refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "AircraftChecks.h"
#include "aircraft/SbsLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    sky::AircraftTable table;
    constexpr double kNow = 1797357600.0;
    size_t start = 0;
    for (int i = 0; start <= text.size(); ++i) {
        const size_t end = std::min(text.find('\n', start), text.size());
        sky::AircraftReport report;
        const sky::LineVerdict verdict =
            sky::ParseSbsLine(text.substr(start, end - start), kNow + i * 0.1, report);
        if (verdict == sky::LineVerdict::Used) {
            sky::fuzz::CheckReport(report);
            table.Apply(report);
        }
        start = end + 1;
    }
    sky::AircraftReport whole;
    if (sky::ParseSbsLine(text, kNow, whole) == sky::LineVerdict::Used) {
        CHECK(text.size() <= sky::kSbsLineMax + 2);  // the line end may follow
        sky::fuzz::CheckReport(whole);
    }
    sky::fuzz::CheckTable(table, kNow + 30.0);
    return 0;
}
