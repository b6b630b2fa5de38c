// SPDX-License-Identifier: GPL-3.0-or-later
// The Mode S frames the decoder tests feed: checked against frames real aircraft sent, and
// the CPR encoding against a global decode of our own.
#include <gtest/gtest.h>

#include <string>

#include "aircraft-e2e/ScriptedFlight.h"
#include "support/CprPosition.h"
#include "support/ModeSFrame.h"

namespace sky::test {
namespace {

ModeSFrame FromHex(const std::string& hex) {
    ModeSFrame frame;
    for (size_t i = 0; i < frame.bytes.size(); ++i)
        frame.bytes[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return frame;
}

TEST(ModeSFrame, IdentificationIsTheReceivedFrameBitForBit) {
    EXPECT_EQ(IdentificationFrame(0x4840D6, "KLM1023").Hex(), "8D4840D6202CC371C32CE0576098");
}

TEST(ModeSFrame, AnySingleFlippedBitBreaksTheParity) {
    for (const char* hex : {"8D4840D6202CC371C32CE0576098", "8D40621D58C382D690C8AC2863A7"}) {
        const ModeSFrame received = FromHex(hex);
        ASSERT_TRUE(ParityHolds(received)) << hex;
        for (int bit = 0; bit < 112; ++bit) {
            ModeSFrame hit = received;
            hit.Put(bit, 1, hit.Get(bit, 1) ^ 1);
            EXPECT_FALSE(ParityHolds(hit)) << hex << " bit " << bit;
        }
    }
}

TEST(ModeSFrame, AltitudeAndVelocityFieldsAsAircraftSendThem) {
    // An aircraft at 38000 ft, and one at 8 kt west, 159 kt south, sinking 832 ft/min.
    const ModeSFrame position = FromHex("8D40621D58C382D690C8AC2863A7");
    EXPECT_EQ(AltitudeCode(38000), position.Get(40, 12));
    const ModeSFrame received = FromHex("8D485020994409940838175B284F");
    const ModeSFrame made = AirborneVelocityFrame(0x485020, -8.0, -159.0, -832.0);
    EXPECT_EQ(made.Get(0, 40), received.Get(0, 40));  // head, type code, subtype
    // Direction bits, both components and the vertical rate; the IFR and GNSS bits differ.
    EXPECT_EQ(made.Get(45, 33), received.Get(45, 33));
    EXPECT_TRUE(ParityHolds(made));
}

TEST(Cpr, DecodesAReceivedPairToItsPublishedPosition) {
    const ModeSFrame even = FromHex("8D40621D58C382D690C8AC2863A7");
    const ModeSFrame odd = FromHex("8D40621D58C386435CC412692AD6");
    const auto at = CprGlobalDecode(
        {static_cast<uint32_t>(even.Get(54, 17)), static_cast<uint32_t>(even.Get(71, 17))},
        {static_cast<uint32_t>(odd.Get(54, 17)), static_cast<uint32_t>(odd.Get(71, 17))}, false);
    ASSERT_TRUE(at.has_value());
    EXPECT_NEAR(at->lat, 52.25720, 1e-5);
    EXPECT_NEAR(at->lon, 3.91937, 1e-5);
}

TEST(Cpr, EncodedPairDecodesWithinAFewMetres) {
    struct Case {
        double lat, lon, trackDeg;
    };
    // Both hemispheres and sides of Greenwich, near a latitude zone edge (6 degrees), near
    // the date line and high up where few longitude zones remain.
    const Case cases[] = {{52.0, 5.2, 110.0}, {-33.9, 151.2, 45.0}, {40.6, -73.8, 270.0},
                          {6.0001, 0.0, 0.0}, {0.01, -0.01, 200.0}, {64.1, -179.99, 90.0},
                          {78.2, 15.6, 300.0}};
    for (const Case& c : cases) {
        const LatLon first{c.lat, c.lon};
        const LatLon second = Destination(first, c.trackDeg, 120.0);  // half a second on
        const CprCode even = CprEncode(first.lat, first.lon, false);
        const CprCode odd = CprEncode(second.lat, second.lon, true);
        const auto later = CprGlobalDecode(even, odd, true);
        ASSERT_TRUE(later.has_value()) << c.lat << "," << c.lon;
        EXPECT_LT(DistanceM(*later, second), 6.0) << c.lat << "," << c.lon;
        const auto earlier = CprGlobalDecode(even, odd, false);
        ASSERT_TRUE(earlier.has_value()) << c.lat << "," << c.lon;
        EXPECT_LT(DistanceM(*earlier, first), 6.0) << c.lat << "," << c.lon;
    }
}

TEST(ModeSFrame, PositionFrameCarriesItsFields) {
    const ModeSFrame odd = AirbornePositionFrame(0xABC123, 50.5, 8.25, 36000, true);
    EXPECT_TRUE(ParityHolds(odd));
    EXPECT_EQ(odd.Get(8, 24), 0xABC123u);
    EXPECT_EQ(odd.Get(32, 5), 11u);
    EXPECT_EQ(odd.Get(53, 1), 1u);
    const uint64_t code = odd.Get(40, 12);
    EXPECT_EQ((code >> 4) & 1, 1u);  // Q: 25 ft steps
    EXPECT_EQ((((code >> 5) << 4) | (code & 15)) * 25 - 1000, 36000u);
    const CprCode cpr = CprEncode(50.5, 8.25, true);
    EXPECT_EQ(odd.Get(54, 17), cpr.lat);
    EXPECT_EQ(odd.Get(71, 17), cpr.lon);
}

}  // namespace
}  // namespace sky::test
