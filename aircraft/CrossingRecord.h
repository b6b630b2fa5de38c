// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A record per crossing of the path, for log/crossings-YYYYMMDD.csv: which aircraft, when,
// how high and at what angle, the window in which it was due to serve the path and the
// Doppler shift foretold at its edges, and whether the raster printed ink in that window.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "aircraft/CrossingList.h"

namespace sky {

// What the raster printed between two times: whether any ink, from when to when, and the
// strongest level in it.
struct InkSpan {
    bool heard = false;
    double first = 0.0, last = 0.0;  // Unix seconds
    double peakDb = 0.0;
};
using InkLookup = std::function<InkSpan(double from, double to)>;

struct CrossingRecord {
    double crossingTime = 0.0;  // Unix seconds
    uint32_t icao = 0;
    std::string flight;
    double altitudeFt = 0.0;
    double angleDeg = 0.0;
    double windowStart = 0.0, windowEnd = 0.0;  // inside the band along the path
    double dopplerStartHz = 0.0, dopplerEndHz = 0.0;
    InkSpan ink;
};

// "log/crossings-20261216.csv" for a time on that UTC day.
std::string CrossingLogName(double unixTime);
// "2026-12-16T18:03:07Z", to the nearest second.
std::string UtcText(double unixTime);
std::string CrossingCsvHeader();
std::string CrossingCsvLine(const CrossingRecord& record);

// Follows the crossings foreseen second by second and closes each once its window is over.
class CrossingRecorder {
public:
    // The crossings now foreseen (NextCrossings). A crossing no longer foreseen is dropped
    // unless its window has begun: an aircraft that turned away never served the path.
    void Update(const std::vector<CrossingRow>& rows, const ScatterPath& path, double now);
    // The crossings whose window ended by `now`, with what the raster printed in it.
    std::vector<CrossingRecord> TakeClosed(double now, const InkLookup& ink);
    size_t Pending() const { return pending_.size(); }

private:
    std::unordered_map<uint32_t, CrossingRecord> pending_;
    std::unordered_map<uint32_t, double> closed_;  // crossing times recorded lately
};

}  // namespace sky
