// SPDX-License-Identifier: GPL-3.0-or-later
// What an aircraft feed costs whoever reads it: SBS-1 lines read into the table (a busy
// decoder sends a few hundred a second; a flood, tens of thousands), a whole aircraft.json
// of a busy receiver read, and the crossing table worked out for every aircraft, as the
// window does once a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "aircraft/AircraftJson.h"
#include "aircraft/AircraftTable.h"
#include "aircraft/CrossingList.h"
#include "aircraft/Locator.h"
#include "aircraft/SbsLine.h"

namespace sky {
namespace {

// Times the reading of feed text and the forecast of crossings on made-up traffic. The same 300
// aircraft are written as SBS-1 lines or as one JSON document before the timed loop starts, so
// making the text is not measured. Every parse is given the fixed time kNow, which keeps the runs
// independent of the wall clock.
constexpr double kNow = 1797357600.0;
constexpr int kAircraft = 300;

// Gives each aircraft two lines, a MSG,3 with altitude and position and a MSG,4 with speed and
// track, so 600 in all. Aircraft 1 is 400001 at 20050, 49.01 and 3.02.
std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    char line[200];
    for (int i = 0; i < kAircraft; ++i) {
        std::snprintf(line, sizeof line,
                      "MSG,3,1,1,%06X,1,2026/12/16,17:39:07.488,2026/12/16,17:39:07.515,,%d,,,"
                      "%.5f,%.5f,,,,,,0",
                      0x400000 + i, 20000 + 50 * i, 49.0 + i * 0.01, 3.0 + i * 0.02);
        lines.push_back(line);
        // 37 shares no factor with 360, so the 300 tracks all differ.
        std::snprintf(line, sizeof line,
                      "MSG,4,1,1,%06X,1,2026/12/16,17:39:07.488,2026/12/16,17:39:07.515,,,%d,%d,"
                      ",,0,,,,,0",
                      0x400000 + i, 300 + i, (i * 37) % 360);
        lines.push_back(line);
    }
    return lines;
}

ScatterPath Path() {
    ScatterPath p;
    // The result is dereferenced unchecked, so both literals must be locators that LocatorCentre
    // accepts.
    p.my.place = *LocatorCentre("JO22dp");
    p.dx.place = *LocatorCentre("JN58td");
    p.frequencyHz = 432.2e6;
    return p;
}

void BM_SbsLinesIntoTable(benchmark::State& state) {
    const std::vector<std::string> lines = Lines();
    // The table outlives the iterations, so every pass after the first applies the same reports
    // again.
    AircraftTable table;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            AircraftReport r;
            if (ParseSbsLine(line, kNow, r) == LineVerdict::Used) table.Apply(r);
        }
    }
    // An item here is one line, not one aircraft.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_SbsLinesIntoTable)->Unit(benchmark::kMicrosecond);

void BM_AircraftJsonRead(benchmark::State& state) {
    std::string doc = R"({"now":1797357600.0,"messages":1,"aircraft":[)";
    char entry[300];
    for (int i = 0; i < kAircraft; ++i) {
        // The first argument puts a comma before every entry but the first, as JSON needs.
        std::snprintf(
            entry, sizeof entry,
            R"(%s{"hex":"%06x","flight":"KLM%04d ","alt_baro":%d,"gs":%d,"track":%d,)"
            R"("baro_rate":0,"lat":%.5f,"lon":%.5f,"seen_pos":0.4,"seen":0.1,"rssi":-20})",
            i ? "," : "", 0x400000 + i, i, 20000 + 50 * i, 300 + i, (i * 37) % 360, 49.0 + i * 0.01,
            3.0 + i * 0.02);
        doc += entry;
    }
    doc += "]}";
    for (auto _ : state) {
        const AircraftJsonRead read = ParseAircraftJson(doc, kNow);
        // Keeps the compiler from dropping a parse whose result is otherwise unused.
        benchmark::DoNotOptimize(read.reports.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_AircraftJsonRead)->Unit(benchmark::kMicrosecond);

void BM_CrossingTable(benchmark::State& state) {
    AircraftTable table;
    // Filled ahead of the timed loop, so that only NextCrossings is measured.
    for (const std::string& line : Lines()) {
        AircraftReport r;
        if (ParseSbsLine(line, kNow, r) == LineVerdict::Used) table.Apply(r);
    }
    const ScatterPath path = Path();
    for (auto _ : state) {
        // Asks for the crossings five seconds after the time given to the reports, the same
        // instant in every iteration.
        const auto rows = NextCrossings(table, path, kNow + 5.0);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kAircraft);
}
BENCHMARK(BM_CrossingTable)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky
