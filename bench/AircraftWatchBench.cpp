// SPDX-License-Identifier: GPL-3.0-or-later
// What the aircraft cost the station's analysis tick: a feed flooding at 10,000 lines a
// second hands over a thousand lines each 100 ms tick, and a feed left unread for two
// seconds its whole queue, of which a tick reads kLinesPerTick and counts the rest as
// dropped; once a second the tick also foretells the crossings of every aircraft known.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sim/SimAircraftFeed.h"
#include "platform/sim/SimControls.h"
#include "station/AircraftWatch.h"

namespace sky {
namespace {

constexpr double kNow = 1797357600.0;

std::vector<std::string> FloodLines(int count, int aircraft) {
    std::vector<std::string> lines;
    char line[200];
    for (int i = 0; i < count; ++i) {
        const int a = i % aircraft;
        std::snprintf(line, sizeof line,
                      "MSG,3,1,1,%06X,1,2026/12/16,17:39:07.488,2026/12/16,17:39:07.515,,%d,,,"
                      "%.5f,%.5f,,,,,,0",
                      0x400000 + a, 20000 + 5 * a, 50.0 + (a % 60) * 0.05, (a / 60) * 0.1);
        lines.push_back(line);
    }
    return lines;
}

struct Bench {
    SystemWallClock clock;
    SimLabel label{"", 0};
    SimMessageSink sink;
    NoticeBoard notices{clock, label, sink};
    SimAircraftFeed* feed = nullptr;
    AircraftWatch watch{[this](const FeedChoice&) {
                            auto f = std::make_unique<SimAircraftFeed>();
                            feed = f.get();
                            return f;
                        },
                        notices, sink, "/nonexistent"};
    Bench() {
        watch.Configure({FeedChoice::Kind::Sbs, "127.0.0.1:30003"},
                        {"JO22AA", 0, "", "IO91AA", 10});
    }
};

// One tick's worth of lines; `foretell` ticks are a second apart, so each also works out
// the crossings.
void RunTicks(benchmark::State& state, int linesPerTick, int aircraft, bool foretell) {
    Bench b;
    const std::vector<std::string> lines = FloodLines(linesPerTick, aircraft);
    double now = kNow;
    // Every aircraft known before the ticks are timed.
    const std::vector<std::string> all = FloodLines(aircraft, aircraft);
    for (size_t i = 0; i < all.size(); i += AircraftWatch::kLinesPerTick) {
        for (size_t j = i; j < std::min(all.size(), i + AircraftWatch::kLinesPerTick); ++j)
            b.feed->Line(all[j]);
        b.watch.Tick(now, 144.3e6, nullptr);
    }
    size_t next = 0;  // a table larger than a tick's lines is told of in turns
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < lines.size(); ++i)
            b.feed->Line(aircraft > linesPerTick ? all[next++ % all.size()] : lines[i]);
        now += foretell ? 1.0 : 0.1;
        state.ResumeTiming();
        b.watch.Tick(now, 144.3e6, nullptr);
    }
    state.counters["applied"] = static_cast<double>(b.watch.LinesApplied());
    state.counters["dropped"] = static_cast<double>(b.watch.DroppedLines());
    state.counters["aircraft"] = static_cast<double>(b.watch.Picture().aircraftKnown);
}

// 10,000 lines a second: 1,000 a tick, all read.
void BM_WatchTickFlood(benchmark::State& state) {
    RunTicks(state, 1000, 300, false);
}
BENCHMARK(BM_WatchTickFlood)->Unit(benchmark::kMillisecond);

// A full feed queue at once (20,000 lines): kLinesPerTick read, the rest dropped.
void BM_WatchTickBacklog(benchmark::State& state) {
    RunTicks(state, 20000, 300, false);
}
BENCHMARK(BM_WatchTickBacklog)->Unit(benchmark::kMillisecond);

// The once-a-second tick with the table full: a tick of the flood's lines and the
// crossings of 4,000 aircraft.
void BM_WatchTickForetellFullTable(benchmark::State& state) {
    RunTicks(state, 2000, 4000, true);
}
BENCHMARK(BM_WatchTickForetellFullTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky
