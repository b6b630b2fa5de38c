// SPDX-License-Identifier: GPL-3.0-or-later
// A record per crossing: an aircraft flown across the path second by second is recorded
// once, after its window, with the ink the raster printed in that window; one that turns
// away before it comes is not recorded at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "aircraft/CrossingRecord.h"

namespace sky {
namespace {

constexpr double kStart = 1797357600.0;  // 2026-12-15T18:00:00Z

// The path runs along the equator, so an aircraft's distance from it depends on latitude alone and
// a track of 0 crosses it at 90 degrees.
ScatterPath EquatorPath() {
    ScatterPath p;
    p.my.place = {0, 0};
    p.dx.place = {0, 5};
    p.frequencyHz = 144.3e6;
    return p;
}

// Turns the motion's metres and metres per second back into the feet and knots a report carries:
// 10000 m becomes about 32808 ft.
AircraftReport Report(uint32_t icao, const AircraftMotion& m, double time) {
    AircraftReport r;
    r.icao = icao;
    r.time = time;
    r.hasFlight = true;
    r.flight = {'K', 'L', 'M', '6', '0', '1'};
    r.hasPosition = r.hasAltitude = r.hasVelocity = true;
    r.lat = m.place.lat;
    r.lon = m.place.lon;
    r.altitudeFt = m.altitudeM / 0.3048;
    r.speedKt = m.speedMs / (1852.0 / 3600.0);
    r.trackDeg = m.trackDeg;
    return r;
}

TEST(CrossingRecord, AnAircraftFlownAcrossIsRecordedOnceAfterItsWindowWithItsInk) {
    const ScatterPath path = EquatorPath();
    // 30 km south of the path, flying north at 230 m/s: crosses after about 130 s and
    // spends about 87 s within 10 km of the path.
    const AircraftMotion start{
        {-30000.0 / 6371000.0 * 180 / 3.14159265358979, 2.0}, 10000, 230, 0, 0};
    const double heardFrom = kStart + 100, heardTo = kStart + 150;
    int asked = 0;
    // Stands in for the raster, trimming the heard stretch to the window asked for. That window
    // runs from about second 87 to 174, so seconds 100 to 150 come back whole.
    const InkLookup ink = [&](double from, double to) {
        ++asked;
        InkSpan span;
        if (to < heardFrom || from > heardTo) return span;
        span.heard = true;
        span.first = std::max(from, heardFrom);
        span.last = std::min(to, heardTo);
        span.peakDb = -12.5;
        return span;
    };
    AircraftTable table;
    CrossingRecorder recorder;
    std::vector<CrossingRecord> records;
    // Runs far past the window's end near second 174, so a second record of the same crossing
    // would turn up in `records`.
    for (int second = 0; second <= 400; ++second) {
        const double now = kStart + second;
        table.Apply(Report(0x4840D6, FlyFor(start, second), now));
        // From about second 130 the aircraft is flying away from the path, so the recorder has to
        // hold the crossing itself until the window closes.
        recorder.Update(NextCrossings(table, path, now), path, now);
        for (CrossingRecord& r : recorder.TakeClosed(now, ink)) {
            EXPECT_GE(now, r.windowEnd);
            EXPECT_LT(now, r.windowEnd + 1.0);  // closed as soon as its window is over
            records.push_back(r);
        }
    }
    ASSERT_EQ(records.size(), 1u);
    // One lookup serves the whole crossing, although TakeClosed runs every second.
    EXPECT_EQ(asked, 1);
    const CrossingRecord& r = records[0];
    EXPECT_EQ(r.icao, 0x4840D6u);
    EXPECT_EQ(r.flight, "KLM601");
    EXPECT_NEAR(r.crossingTime, kStart + 30000.0 / 230.0, 0.5);
    EXPECT_NEAR(r.windowEnd - r.windowStart, 20000.0 / 230.0, 0.5);
    EXPECT_NEAR(r.angleDeg, 90, 0.01);
    EXPECT_NEAR(r.altitudeFt, 10000 / 0.3048, 1);
    // Coming in the shift is up, going out as far down.
    EXPECT_GT(r.dopplerStartHz, 1.0);
    // Flying square to the path, the aircraft is equally far from both stations at equal times
    // before and after crossing, so the shifts mirror each other.
    EXPECT_NEAR(r.dopplerEndHz, -r.dopplerStartHz, 0.01 * r.dopplerStartHz);
    EXPECT_TRUE(r.ink.heard);
    EXPECT_DOUBLE_EQ(r.ink.first, heardFrom);
    EXPECT_DOUBLE_EQ(r.ink.last, heardTo);
    EXPECT_EQ(recorder.Pending(), 0u);

    const std::string line = CrossingCsvLine(r);
    // Searching from position 0 only makes this a prefix check. Seconds 86.96 and 173.91 are
    // expected rounded, as 18:01:27 and 18:02:54.
    EXPECT_EQ(line.rfind("2026-12-15T18:02:10Z,4840D6,KLM601,32808,90.0,2026-12-15T18:01:27Z,"
                         "2026-12-15T18:02:54Z,",
                         0),
              0u)
        << line;
    EXPECT_NE(line.find(",yes,2026-12-15T18:01:40Z,2026-12-15T18:02:30Z,-12.5\n"),
              std::string::npos)
        << line;
    const std::string header = CrossingCsvHeader();
    EXPECT_EQ(std::count(line.begin(), line.end(), ','),
              std::count(header.begin(), header.end(), ','));
}

TEST(CrossingRecord, AnAircraftThatTurnsAwayBeforeItsWindowIsNotRecorded) {
    const ScatterPath path = EquatorPath();
    // Half a degree is about 55.6 km, so the window would open near second 198, long after the
    // turn at second 10.
    const AircraftMotion coming{{-0.5, 2.0}, 10000, 230, 0, 0};
    AircraftTable table;
    CrossingRecorder recorder;
    table.Apply(Report(1, coming, kStart));
    recorder.Update(NextCrossings(table, path, kStart), path, kStart);
    EXPECT_EQ(recorder.Pending(), 1u);
    AircraftMotion away = FlyFor(coming, 10);
    away.trackDeg = 180;
    table.Apply(Report(1, away, kStart + 10));
    recorder.Update(NextCrossings(table, path, kStart + 10), path, kStart + 10);
    EXPECT_EQ(recorder.Pending(), 0u);
    EXPECT_TRUE(recorder.TakeClosed(kStart + 1000, nullptr).empty());
    // With no ink heard, the three ink columns stay empty but keep their commas, so the column
    // count holds.
    const CrossingRecord none{};
    EXPECT_NE(CrossingCsvLine(none).find(",no,,,\n"), std::string::npos);
}

TEST(CrossingRecord, TheLogFileIsNamedForTheUtcDay) {
    const double lastSecond = 1797465599.0;  // 2026-12-16T23:59:59Z
    EXPECT_EQ(UtcText(lastSecond), "2026-12-16T23:59:59Z");
    EXPECT_EQ(CrossingLogName(lastSecond), "log/crossings-20261216.csv");
    // The fraction must be dropped here: rounding 23:59:59.9 up would name the next day's file.
    EXPECT_EQ(CrossingLogName(lastSecond + 0.9), "log/crossings-20261216.csv");
    EXPECT_EQ(CrossingLogName(lastSecond + 1), "log/crossings-20261217.csv");
    // 2000 is a leap year because it divides by 400, despite being a century.
    EXPECT_EQ(UtcText(951782400.0), "2000-02-29T00:00:00Z");
}

}  // namespace
}  // namespace sky
