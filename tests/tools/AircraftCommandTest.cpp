// SPDX-License-Identifier: GPL-3.0-or-later
// skyprint-wav aircraft as an operator runs it: a saved aircraft.json played back, a live
// SBS-1 feed from a decoder of the test's own, a feed that is not there, and bad arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FeedPeer.h"
#include "tools/ToolRun.h"

namespace sky {
namespace {

std::vector<std::string> Split(const std::string& line, char by) {
    std::vector<std::string> parts;
    std::stringstream in(line);
    for (std::string part; std::getline(in, part, by);) parts.push_back(part);
    return parts;
}

// The rows of the tables printed, each by its column names.
std::vector<std::map<std::string, std::string>> Rows(const std::string& out) {
    const std::vector<std::string> lines = Split(out, '\n');
    std::vector<std::map<std::string, std::string>> rows;
    if (lines.empty()) return rows;
    const std::vector<std::string> header = Split(lines[0], '\t');
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::vector<std::string> cells = Split(lines[i], '\t');
        EXPECT_EQ(cells.size(), header.size()) << lines[i];
        std::map<std::string, std::string> row;
        for (size_t c = 0; c < cells.size() && c < header.size(); ++c) row[header[c]] = cells[c];
        rows.push_back(row);
    }
    return rows;
}

double Number(const std::map<std::string, std::string>& row, const std::string& column) {
    return std::strtod(row.at(column).c_str(), nullptr);
}

// An aircraft list as dump1090-mutability writes it at 2026-12-15T18:00:00Z: one aircraft
// bound across the JO22dp - JN58td path, one flying away from it from the same place, one
// on the ground, one with no velocity yet, and an entry that is refused.
constexpr const char* kList = R"({"now": 1797357600.0, "messages": 100, "aircraft": [
 {"hex":"4840d6","flight":"KLM1023 ","altitude":37000,"speed":450,"track":170,"vert_rate":0,
  "lat":51.6,"lon":7.5,"seen_pos":1.0,"seen":0.2},
 {"hex":"40621d","flight":"BAW12","alt_baro":36000,"gs":430,"track":350,"baro_rate":0,
  "lat":51.6,"lon":7.5,"seen_pos":0.5},
 {"hex":"abcdef","alt_baro":"ground","gs":10,"track":170,"lat":51.6,"lon":7.5},
 {"hex":"a00001","alt_baro":30000,"lat":51.6,"lon":7.5},
 {"hex":"zzzzzz","lat":51.6,"lon":7.5}
]})";

const std::vector<std::string> kPath = {"--my-locator", "JO22dp",     "--dx-locator",
                                        "JN58td",       "--freq-mhz", "432.2"};

std::vector<std::string> Args(std::vector<std::string> head) {
    head.insert(head.end(), kPath.begin(), kPath.end());
    return head;
}

TEST(AircraftCommand, ASavedListPlayedBackGivesTheCrossingTable) {
    test::ToolFolder folder;
    std::ofstream(folder.Path("aircraft.json")) << kList;
    const test::ToolResult r =
        folder.Run(Args({"aircraft", "--json", "aircraft.json", "--at", "2026-12-15T18:00:00Z"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("flight\thex\tcrossing_utc\tto_crossing_s\tpath_distance_km\t"
                          "height_margin_m\tcrossing_angle_deg\tdoppler_hz\tdoppler_rate_hz_s\t"
                          "grade\tlat\tlon\taltitude_ft\t",
                          0),
              0u)
        << r.out;
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 1u) << r.out;
    const auto& klm = rows[0];
    EXPECT_EQ(klm.at("flight"), "KLM1023");
    EXPECT_EQ(klm.at("hex"), "4840D6");
    EXPECT_EQ(klm.at("table_utc"), "2026-12-15T18:00:00Z");
    // The position heard a second before the table, carried a second along its track
    // (450 kt heading 170: 231.5 m, 228 of them south).
    EXPECT_NEAR(Number(klm, "lat"), 51.6 - 228.0 / 111195.0, 2e-5);
    EXPECT_GT(Number(klm, "lon"), 7.5);
    EXPECT_EQ(klm.at("altitude_ft"), "37000");
    // The crossing time said both ways agrees.
    const double toCrossing = Number(klm, "to_crossing_s");
    EXPECT_GT(toCrossing, 0);
    struct tm parts {};
    ASSERT_NE(strptime(klm.at("crossing_utc").c_str(), "%Y-%m-%dT%H:%M:%SZ", &parts), nullptr);
    EXPECT_NEAR(static_cast<double>(timegm(&parts)), 1797357600.0 + toCrossing, 0.51);
    // Coming closer to both stations: the tone comes in high.
    EXPECT_GT(Number(klm, "doppler_hz"), 0);
    EXPECT_NE(r.err.find("1 entries malformed"), std::string::npos) << r.err;

    // Half an hour later it has long crossed, and its position is too old to keep.
    const test::ToolResult late =
        folder.Run(Args({"aircraft", "--json", "aircraft.json", "--at", "2026-12-15T18:30:00Z"}));
    EXPECT_EQ(late.code, 0);
    EXPECT_TRUE(Rows(late.out).empty()) << late.out;
}

TEST(AircraftCommand, ALiveSbsFeedIsReadEachSecond) {
    test::FeedPeer peer;
    // A decoder that sends one aircraft's identification, velocity and position every
    // 200 ms, the position where the aircraft is at the time of sending.
    std::atomic<bool> stop{false};
    std::thread decoder([&] {
        if (!peer.WaitConnected(10)) return;
        const auto start = std::chrono::system_clock::now();
        while (!stop) {
            const double t =
                std::chrono::duration<double>(std::chrono::system_clock::now() - start).count();
            // Due south at 480 kt towards a path along 52.5 N, some 25 km away.
            const double lat = 52.75 - 480 * 1852.0 / 3600 * t / 111195.0;
            char position[200];
            std::snprintf(position, sizeof position,
                          "MSG,3,1,1,4CA123,1,,,,,,35000,,,%.6f,6.000000,,,,,,0\r\n", lat);
            if (!peer.Send("MSG,1,1,1,4CA123,1,,,,,EIN55,,,,,,,,,,,\r\n"
                           "MSG,4,1,1,4CA123,1,,,,,,,480,180.0,,,0,,,,,0\r\n" +
                           std::string(position)))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    test::ToolFolder folder;
    const test::ToolResult r =
        folder.Run({"aircraft", "--sbs", "127.0.0.1:" + std::to_string(peer.Port()), "--my-locator",
                    "JO22", "--dx-locator", "JO62", "--freq-mhz", "144.3", "--seconds", "3"});
    stop = true;
    decoder.join();
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_GE(rows.size(), 2u) << r.out;  // a table a second, once the aircraft is known
    for (const auto& row : rows) {
        EXPECT_EQ(row.at("flight"), "EIN55");
        EXPECT_EQ(row.at("hex"), "4CA123");
        // Each table says the same crossing time, to within the feed's timing.
        struct tm parts {};
        ASSERT_NE(strptime(row.at("crossing_utc").c_str(), "%Y-%m-%dT%H:%M:%SZ", &parts), nullptr);
        struct tm first {};
        strptime(rows[0].at("crossing_utc").c_str(), "%Y-%m-%dT%H:%M:%SZ", &first);
        EXPECT_NEAR(timegm(&parts), timegm(&first), 1);
        // The path runs a little north of east there, the aircraft due south.
        EXPECT_NEAR(Number(row, "crossing_angle_deg"), 87.5, 1.5);
        EXPECT_NEAR(Number(row, "lon"), 6.0, 1e-4);
    }
}

TEST(AircraftCommand, AFeedThatIsNotThereIsSaidOnceAndFailsTheRun) {
    test::FeedPeer gone;
    const int port = gone.Port();
    gone.Stop();
    test::ToolFolder folder;
    const test::ToolResult r = folder.Run(
        Args({"aircraft", "--sbs", "127.0.0.1:" + std::to_string(port), "--seconds", "4"}));
    EXPECT_EQ(r.code, 1);
    size_t said = 0;
    for (size_t at = 0; (at = r.err.find("is gone", at)) != std::string::npos; ++at) ++said;
    EXPECT_EQ(said, 1u) << r.err;
    EXPECT_EQ(Rows(r.out).size(), 0u);
}

TEST(AircraftCommand, BadArgumentsAreRefusedWithTheirReason) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"aircraft", "--my-locator", "JO22dp", "--dx-locator", "JN58td", "--freq-mhz", "432"},
         "--sbs or --json"},
        {Args({"aircraft", "--sbs", "h:1", "--json", "f"}), "--sbs or --json"},
        {{"aircraft", "--sbs", "h:1", "--dx-locator", "JN58td", "--freq-mhz", "432"},
         "--my-locator is required"},
        {{"aircraft", "--sbs", "h:1", "--my-locator", "JO22dp", "--dx-locator", "JN58td"},
         "--freq-mhz is required"},
        {{"aircraft", "--sbs", "h:1", "--my-locator", "JZ22dp", "--dx-locator", "JN58td",
          "--freq-mhz", "432"},
         "--my-locator must be"},
        {{"aircraft", "--sbs", "h:1", "--my-locator", "JO22dp", "--dx-locator", "jo22DP",
          "--freq-mhz", "432"},
         "same place"},
        {Args({"aircraft", "--sbs", "nohostport"}), "not HOST:PORT"},
        {Args({"aircraft", "--sbs", "h:70000"}), "1 to 65535"},
        {Args({"aircraft", "--json", "https://h/a.json"}), "only http://"},
        {Args({"aircraft", "--json", "f", "--seconds", "0"}), "--seconds"},
        {Args({"aircraft", "--json", "f", "--my-height", "abc"}), "--my-height"},
        {Args({"aircraft", "--json", "f", "--at", "yesterday"}), "--at must be"},
        {Args({"aircraft", "--json", "f", "stray"}), "unexpected 'stray'"},
    };
    test::ToolFolder folder;
    for (const auto& c : cases) {
        const test::ToolResult r = folder.Run(c.args);
        EXPECT_EQ(r.code, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.says;
    }
}

}  // namespace
}  // namespace sky
