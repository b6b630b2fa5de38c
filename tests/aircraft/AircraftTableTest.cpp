// SPDX-License-Identifier: GPL-3.0-or-later
// The aircraft table: messages merged per aircraft, positions carried forward to the time
// asked for, aircraft forgotten, and the table bounded whatever a feed sends.
#include <gtest/gtest.h>

#include <cmath>

#include "aircraft/AircraftTable.h"
#include "aircraft/CrossingList.h"
#include "aircraft/SbsLine.h"

namespace sky {
namespace {

AircraftReport Position(uint32_t icao, double time, double lat, double lon, double feet) {
    AircraftReport r;
    r.icao = icao;
    r.time = time;
    r.hasPosition = r.hasAltitude = true;
    r.lat = lat;
    r.lon = lon;
    r.altitudeFt = feet;
    return r;
}

AircraftReport Velocity(uint32_t icao, double time, double kt, double track, double ftMin) {
    AircraftReport r;
    r.icao = icao;
    r.time = time;
    r.hasVelocity = r.hasVerticalRate = true;
    r.speedKt = kt;
    r.trackDeg = track;
    r.verticalFtMin = ftMin;
    return r;
}

TEST(AircraftTable, MergesMessagesAndCarriesThePositionForward) {
    AircraftTable table;
    AircraftReport id;
    ASSERT_EQ(ParseSbsLine("MSG,1,1,1,4840D6,1,,,,,KLM1023,,,,,,,,,,,", 100, id),
              LineVerdict::Used);
    table.Apply(id);
    table.Apply(Position(0x4840D6, 100, 0.0, 10.0, 30000));
    table.Apply(Velocity(0x4840D6, 101, 360, 90, 600));
    // A position heard before the one held does not move it back.
    table.Apply(Position(0x4840D6, 90, 5.0, 5.0, 20000));
    ASSERT_EQ(table.Size(), 1u);

    const auto now = table.At(160);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_STREQ(now[0].flight.data(), "KLM1023");
    // 60 s east along the equator at 360 kt: 6 nautical miles, a tenth of a degree.
    EXPECT_NEAR(now[0].lat, 0.0, 1e-9);
    EXPECT_NEAR(now[0].lon, 10.0 + 6 * 1852.0 / 6371000.0 * 180 / M_PI, 1e-6);
    EXPECT_NEAR(now[0].altitudeFt, 30600, 1e-6);
    EXPECT_DOUBLE_EQ(now[0].positionTime, 160);

    // A height heard alone later counts from when it was heard.
    AircraftReport height;
    height.icao = 0x4840D6;
    height.time = 130;
    height.hasAltitude = true;
    height.altitudeFt = 31000;
    table.Apply(height);
    EXPECT_NEAR(table.At(160)[0].altitudeFt, 31300, 1e-6);
    EXPECT_NEAR(table.At(160)[0].lon, now[0].lon, 1e-12);
}

TEST(AircraftTable, ForgetsAnAircraftFiveMinutesAfterItsLastPosition) {
    AircraftTable table;
    table.Apply(Position(1, 100, 50, 5, 30000));
    AircraftReport late = Velocity(1, 350, 400, 0, 0);  // no position since 100
    table.Apply(late);
    AircraftReport idOnly;
    idOnly.icao = 2;
    idOnly.time = 200;
    table.Apply(idOnly);
    EXPECT_EQ(table.At(400).size(), 2u);
    EXPECT_EQ(table.At(401).size(), 1u);  // aircraft 1 is no longer shown ...
    table.Forget(401);
    EXPECT_EQ(table.Size(), 1u);  // ... and gone once forgotten
    table.Forget(501);
    EXPECT_EQ(table.Size(), 0u);
}

TEST(AircraftTable, StaysBoundedUnderAFloodOfAddresses) {
    AircraftTable table;
    for (uint32_t i = 0; i < 10000; ++i) table.Apply(Position(i, 1000 + i * 0.001, 50, 5, 30000));
    EXPECT_LE(table.Size(), AircraftTable::kCapacity);
    EXPECT_GE(table.Size(), AircraftTable::kCapacity * 7 / 8);
    EXPECT_EQ(table.Evicted(), 10000 - table.Size());
    // The newest stay, the longest silent went.
    const auto list = table.At(1010);
    ASSERT_EQ(list.size(), table.Size());
    EXPECT_EQ(list.front().icao, 10000 - table.Size());
    EXPECT_EQ(list.back().icao, 9999u);
}

TEST(CrossingList, ListsAirborneAircraftBoundForThePathSoonestFirst) {
    ScatterPath path;
    path.my.place = {0, 0};
    path.dx.place = {0, 5};
    AircraftTable table;
    const double t = 1000;
    const double km = 1000.0 / 6371000.0 * 180 / M_PI;  // a kilometre in degrees
    table.Apply(Position(1, t, -60 * km, 2, 35000));    // crosses in about 4 minutes
    table.Apply(Velocity(1, t, 450, 0, 0));
    table.Apply(Position(2, t, -20 * km, 3, 35000));  // in about 1.5 minutes
    table.Apply(Velocity(2, t, 450, 0, 0));
    table.Apply(Position(3, t, -20 * km, 3, 35000));  // flying away
    table.Apply(Velocity(3, t, 450, 180, 0));
    table.Apply(Position(4, t, -20 * km, 3, 35000));  // no velocity: no prediction
    AircraftReport ground = Position(5, t, -20 * km, 3, 0);
    ground.onGround = true;
    table.Apply(ground);
    table.Apply(Velocity(5, t, 20, 0, 0));

    const auto rows = NextCrossings(table, path, t + 10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].aircraft.icao, 2u);
    EXPECT_EQ(rows[1].aircraft.icao, 1u);
    EXPECT_NEAR(rows[0].crossingTime, t + 20000 / (450 * 1852.0 / 3600), 0.5);
    EXPECT_NEAR(rows[0].crossing.pathDistanceM, 20000 - 10 * 450 * 1852.0 / 3600, 5);
}

}  // namespace
}  // namespace sky
