// SPDX-License-Identifier: GPL-3.0-or-later
// The SBS-1 and aircraft.json readers on what decoders send, and on what they must refuse.
#include <gtest/gtest.h>

#include <string>

#include "aircraft/AircraftJson.h"
#include "aircraft/SbsLine.h"

namespace sky {
namespace {

// A MSG line with the given transmission type and fields 10 to 21 (callsign .. ground).
std::string Msg(int type, const std::string& hex, const std::string& rest) {
    // The text up to `rest` makes fields 0 to 9, so `rest` has to bring twelve more, which takes
    // eleven commas, for the 22 fields of a whole line. The cases marked 21 and 23 fields below
    // have one comma fewer and one more.
    return "MSG," + std::to_string(type) + ",1,1," + hex +
           ",1,2026/12/16,17:39:07.488,2026/12/16,17:39:07.515," + rest;
}

TEST(SbsLine, ReadsIdentificationPositionAndVelocity) {
    // The same report goes through each call of this test, so a flag left over from an earlier
    // line would fail the checks for absent values further down.
    AircraftReport r;
    ASSERT_EQ(
        ParseSbsLine("MSG,3,1,1,40621D,1,2026/12/16,17:39:07.488,2026/12/16,17:39:07.515,,38000,,,"
                     "52.25720,3.91937,,,,,,0\r\n",
                     1000.0, r),
        LineVerdict::Used);
    EXPECT_EQ(r.icao, 0x40621Du);
    EXPECT_TRUE(r.hasPosition && r.hasAltitude && !r.onGround && !r.hasVelocity);
    EXPECT_DOUBLE_EQ(r.lat, 52.25720);
    EXPECT_DOUBLE_EQ(r.lon, 3.91937);
    EXPECT_DOUBLE_EQ(r.altitudeFt, 38000);
    // The time is the one handed in by the caller; the dates and times inside the line do not
    // enter into it.
    EXPECT_DOUBLE_EQ(r.time, 1000.0);

    // Lower-case hex gives the same address, and the blank that pads the callsign is dropped, so
    // `flight` compares equal to the bare seven characters.
    ASSERT_EQ(ParseSbsLine(Msg(1, "4840d6", "KLM1023 ,,,,,,,,,,,"), 0, r), LineVerdict::Used);
    EXPECT_EQ(r.icao, 0x4840D6u);
    EXPECT_STREQ(r.flight.data(), "KLM1023");

    ASSERT_EQ(ParseSbsLine(Msg(4, "4840D6", ",,451,87.5,,,-640,,,,,0"), 0, r), LineVerdict::Used);
    // The first line set a position and the second a callsign. Both flags are clear here, so a
    // used line replaces the whole report instead of adding to it.
    EXPECT_TRUE(r.hasVelocity && r.hasVerticalRate && !r.hasPosition && !r.hasFlight);
    EXPECT_DOUBLE_EQ(r.speedKt, 451);
    EXPECT_DOUBLE_EQ(r.trackDeg, 87.5);
    EXPECT_DOUBLE_EQ(r.verticalFtMin, -640);

    // On the ground: decoders write -1 for a set flag.
    ASSERT_EQ(ParseSbsLine(Msg(3, "4840D6", ",,,,52.1,4.2,,,,,,-1"), 0, r), LineVerdict::Used);
    EXPECT_TRUE(r.onGround && !r.hasAltitude);

    // The height alone, as dump1090 sends it before it has placed the aircraft.
    ASSERT_EQ(ParseSbsLine("MSG,3,1,1,40621D,1,2026/12/18,00:36:25.394,2026/12/18,00:36:25.394,,"
                           "38000,,,,,,,,,,0",
                           0, r),
              LineVerdict::Used);
    EXPECT_TRUE(r.hasAltitude && !r.hasPosition);
    EXPECT_DOUBLE_EQ(r.altitudeFt, 38000);
}

TEST(SbsLine, RefusesWhatNoAircraftSays) {
    // Goes into field 17 of the last case, which still has 22 fields, so it is not the field count
    // that gets that line refused.
    const std::string longLine(600, '1');
    const struct {
        std::string line;
        // Ignored stands for a line in order but of no use here: another transmission type, STA or
        // AIR, a `~` address, or a type 3 with neither height nor place. Malformed stands for
        // broken ones: type 9, an address of five digits, latitude 91, speed without track, nine
        // characters of callsign.
        LineVerdict verdict;
    } cases[] = {
        {Msg(5, "4840D6", ",38000,,,,,,,0,0,0,0"), LineVerdict::Ignored},
        {Msg(8, "4840D6", ",,,,,,,,,,,"), LineVerdict::Ignored},
        {"STA,,1,1,4840D6,1,2026/12/16,17:39:07.488,2026/12/16,17:39:07.515,RM",
         LineVerdict::Ignored},
        {"AIR,,1,1,4840D6", LineVerdict::Ignored},
        {Msg(3, "~4840D6", ",38000,,,52.1,4.2,,,,,,0"), LineVerdict::Ignored},
        {"", LineVerdict::Malformed},
        {"garbage", LineVerdict::Malformed},
        {Msg(3, "4840D6", ",38000,,,52.1,4.2,,,,,"), LineVerdict::Malformed},     // 21 fields
        {Msg(3, "4840D6", ",38000,,,52.1,4.2,,,,,,0,"), LineVerdict::Malformed},  // 23 fields
        {Msg(9, "4840D6", ",,,,,,,,,,,"), LineVerdict::Malformed},
        {Msg(3, "4840G6", ",38000,,,52.1,4.2,,,,,,0"), LineVerdict::Malformed},
        {Msg(3, "4840D", ",38000,,,52.1,4.2,,,,,,0"), LineVerdict::Malformed},
        {Msg(3, "4840D6", ",38000,,,91.0,4.2,,,,,,0"), LineVerdict::Malformed},
        {Msg(3, "4840D6", ",38000,,,52.1,nan,,,,,,0"), LineVerdict::Malformed},
        {Msg(3, "4840D6", ",38000,,,52.1,,,,,,,0"), LineVerdict::Malformed},
        {Msg(3, "4840D6", ",38000,,,,4.2,,,,,,0"), LineVerdict::Malformed},
        {Msg(3, "4840D6", ",,,,,,,,,,,0"), LineVerdict::Ignored},
        {Msg(3, "4840D6", ",38000x,,,52.1,4.2,,,,,,0"), LineVerdict::Malformed},
        {Msg(3, "4840D6", ",1e9,,,52.1,4.2,,,,,,0"), LineVerdict::Malformed},
        {Msg(3, "4840D6", ",38000,,,52.1,4.2,,,,,,2"), LineVerdict::Malformed},
        {Msg(4, "4840D6", ",,451,400,,,0,,,,,0"), LineVerdict::Malformed},
        {Msg(4, "4840D6", ",,-5,90,,,0,,,,,0"), LineVerdict::Malformed},
        {Msg(4, "4840D6", ",,451,,,,0,,,,,0"), LineVerdict::Malformed},
        {Msg(1, "4840D6", "KL M,,,,,,,,,,,"), LineVerdict::Malformed},
        {Msg(1, "4840D6", "KLM10234X,,,,,,,,,,,"), LineVerdict::Malformed},
        {Msg(1, "4840D6", ",,,,,,,,,,,"), LineVerdict::Malformed},
        {"MSG,3,1,1,4840D6,1,2026/12/16,17:39:07.488,x,17:39:07.515,,38000,,,52.1,4.2,,,,,,0",
         LineVerdict::Malformed},
        {Msg(3, "4840D6", ",38000,,,52.1,4.2,," + longLine + ",,,,0"), LineVerdict::Malformed},
    };
    for (const auto& c : cases) {
        AircraftReport r;
        // A mark that occurs in no case's line. If the parser stored the address before it found
        // the fault, the check after the call would see 4840D6 instead. For the same reason a line
        // that is Used cannot go into this table.
        r.icao = 0xABCDEF;
        EXPECT_EQ(ParseSbsLine(c.line, 0, r), c.verdict) << c.line;
        EXPECT_EQ(r.icao, 0xABCDEFu) << "a refused line leaves the report alone: " << c.line;
    }
}

TEST(AircraftJson, ReadsBothDialects) {
    const std::string doc = R"({"now": 1766000000.5, "messages": 12345, "aircraft": [
        {"hex":"4840d6","flight":"KLM1023 ","alt_baro":37000,"alt_geom":37500,"gs":451.2,
         "track":87.5,"baro_rate":-640,"lat":52.25,"lon":3.9,"seen_pos":2.5,"seen":0.4},
        {"hex":"40621D","flight":"BAW12   ","altitude":38000,"speed":430,"track":270,
         "vert_rate":128,"lat":51.0,"lon":1.5,"seen_pos":0.0,"nucp":7},
        {"hex":"3c6444","alt_baro":"ground","gs":12,"track":10,"lat":50.03,"lon":8.55},
        {"hex":"a1b2c3","flight":"        ","altitude":12000,"seen":3},
        {"hex":"abcdef","geom_rate":1200,"gs":300,"track":0,"lat":48,"lon":2}
    ]})";
    // The document has its own `now`, so the 0.0 given as fallback must not turn up in `now` or in
    // the report times.
    const AircraftJsonRead read = ParseAircraftJson(doc, 0.0);
    ASSERT_EQ(read.error, "");
    EXPECT_DOUBLE_EQ(read.now, 1766000000.5);
    EXPECT_EQ(read.malformed, 0u);
    ASSERT_EQ(read.reports.size(), 5u);

    const AircraftReport& readsb = read.reports[0];
    EXPECT_EQ(readsb.icao, 0x4840D6u);
    EXPECT_STREQ(readsb.flight.data(), "KLM1023");
    EXPECT_DOUBLE_EQ(readsb.altitudeFt, 37000);  // barometric, as SBS-1 gives it
    EXPECT_DOUBLE_EQ(readsb.speedKt, 451.2);
    EXPECT_DOUBLE_EQ(readsb.verticalFtMin, -640);
    // `seen_pos` goes before `seen`: 2.5 s are taken off, giving 1765999998.0, and not the 0.4 s
    // of `seen`.
    EXPECT_DOUBLE_EQ(readsb.time, 1766000000.5 - 2.5);  // when the position was heard

    const AircraftReport& mutability = read.reports[1];
    EXPECT_EQ(mutability.icao, 0x40621Du);
    EXPECT_TRUE(mutability.hasAltitude && mutability.hasVelocity && mutability.hasPosition);
    EXPECT_DOUBLE_EQ(mutability.altitudeFt, 38000);
    EXPECT_DOUBLE_EQ(mutability.speedKt, 430);
    EXPECT_DOUBLE_EQ(mutability.verticalFtMin, 128);

    // The height may be the string "ground" in place of a number; it sets the flag and leaves no
    // height, not a height of zero.
    EXPECT_TRUE(read.reports[2].onGround);
    EXPECT_FALSE(read.reports[2].hasAltitude);
    EXPECT_FALSE(read.reports[3].hasFlight);
    EXPECT_FALSE(read.reports[3].hasPosition);
    // Without `seen_pos` the age comes from `seen`, here 3 s.
    EXPECT_DOUBLE_EQ(read.reports[3].time, 1766000000.5 - 3);
    EXPECT_TRUE(read.reports[4].hasVerticalRate);
}

TEST(AircraftJson, CountsBadEntriesAndKeepsTheRest) {
    const char* bad[] = {
        R"(42)",
        R"({"hex":4840})",
        R"({"hex":"4840d"})",
        R"({"hex":"4840d6","lat":91,"lon":3})",
        R"({"hex":"4840d6","lat":52})",
        R"({"hex":"4840d6","lat":"52","lon":3})",
        R"({"hex":"4840d6","altitude":"high"})",
        R"({"hex":"4840d6","alt_baro":true})",
        R"({"hex":"4840d6","gs":-1,"track":0})",
        R"({"hex":"4840d6","track":361})",
        R"({"hex":"4840d6","flight":"KLM/1023"})",
        R"({"hex":"4840d6","flight":["KLM"]})",
        R"({"hex":"4840d6","seen_pos":-1,"lat":1,"lon":1})",
        R"({"hex":"4840d6","vert_rate":1e300})",
    };
    for (const char* entry : bad) {
        // The bad entry comes first and a good one after it, so the reader has to get past the
        // fault: one malformed, one kept, and the address ABCDEF tells which.
        const std::string doc = std::string(R"({"now":100,"aircraft":[)") + entry +
                                R"(,{"hex":"abcdef","lat":1,"lon":2}]})";
        const AircraftJsonRead read = ParseAircraftJson(doc, 0.0);
        EXPECT_EQ(read.error, "") << entry;
        EXPECT_EQ(read.malformed, 1u) << entry;
        ASSERT_EQ(read.reports.size(), 1u) << entry;
        EXPECT_EQ(read.reports[0].icao, 0xABCDEFu) << entry;
    }
    // Not an aircraft's own address: left out, not counted as a fault.
    const AircraftJsonRead tisb =
        ParseAircraftJson(R"({"now":1,"aircraft":[{"hex":"~4840d6","lat":1,"lon":2}]})", 0);
    EXPECT_EQ(tisb.skipped, 1u);
    EXPECT_EQ(tisb.malformed, 0u);
    EXPECT_TRUE(tisb.reports.empty());
    // Without "now" the list stands for the time given.
    const AircraftJsonRead noNow =
        ParseAircraftJson(R"({"aircraft":[{"hex":"4840d6","lat":1,"lon":2,"seen_pos":1}]})", 50);
    ASSERT_EQ(noNow.reports.size(), 1u);
    EXPECT_DOUBLE_EQ(noNow.reports[0].time, 49);
}

TEST(AircraftJson, RefusesDocumentsThatAreNoList) {
    // Blanks are legal between JSON tokens, so apart from its length this is a good empty list;
    // the limit alone has to refuse it.
    const std::string huge = R"({"now":1,"aircraft":[)" + std::string(kAircraftJsonMax, ' ') + "]}";
    // A reader that calls itself for each level could run out of stack on nesting this deep; it
    // has to come back with an error instead.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // A fault at the top level, such as a `now` that is a string or an `aircraft` that is no
    // array, refuses the whole document, where a bad entry costs only itself.
    for (const std::string& doc :
         {std::string(""), std::string("{"), std::string("[]"), std::string(R"({"now":1})"),
          std::string(R"({"now":"x","aircraft":[]})"), std::string(R"({"aircraft":{}})"),
          std::string(R"({"now":1,"aircraft":[]} trailing)"), huge, deep}) {
        const AircraftJsonRead read = ParseAircraftJson(doc, 0);
        EXPECT_NE(read.error, "") << doc.substr(0, 40);
        EXPECT_TRUE(read.reports.empty());
    }
}

}  // namespace
}  // namespace sky
