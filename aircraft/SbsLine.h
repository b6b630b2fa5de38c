// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SBS-1 "BaseStation" lines, as ADS-B decoders serve them on port 30003: 22 comma-separated
// fields. Of the MSG lines, 1 (identification), 3 (airborne position) and 4 (airborne
// velocity) say what the path needs; the rest are well-formed but of no use here.
#include <cstddef>
#include <string_view>

#include "aircraft/AircraftReport.h"

namespace sky {

// Longer lines are no SBS-1 line (a full one is about 150 characters).
constexpr size_t kSbsLineMax = 512;

enum class LineVerdict { Used, Ignored, Malformed };

// Reads one line (its CR LF or LF may be there or not). `time` is when it came in: the
// dates and times in the line are the decoder's clock, checked but not trusted.
LineVerdict ParseSbsLine(std::string_view line, double time, AircraftReport& report);

}  // namespace sky
