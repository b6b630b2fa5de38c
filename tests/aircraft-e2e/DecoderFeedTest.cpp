// SPDX-License-Identifier: GPL-3.0-or-later
// Scripted aircraft through a real ADS-B decoder: dump1090-mutability takes our frames and
// reports them, and skyprint-wav reads its reports as an operator's station would, over the
// SBS-1 port and from aircraft.json, and finds when each aircraft crosses the path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft-e2e/FlightFeed.h"
#include "aircraft-e2e/ScriptedFlight.h"
#include "e2e/ChildProcess.h"
#include "support/Dump1090.h"

namespace sky::test {
namespace {

using e2e::Dump1090;

// A path of about 530 km, from the Netherlands into Bavaria.
constexpr const char* kMyLocator = "JO22OA";
constexpr const char* kDxLocator = "JO60AA";

constexpr double kPositionToleranceM = 50.0;
constexpr double kHeightToleranceFt = 25.0;
constexpr double kCrossingToleranceS = 5.0;
// The decoder prints speed and track in whole units, and its track runs up to a degree
// high: a frame received from an aircraft on 182.9 degrees it reports as 184.
constexpr double kSpeedToleranceKt = 1.0;
constexpr double kTrackToleranceDeg = 1.5;

// Three airliners crossing the path at different places, angles, speeds and heights, the
// first 45 s after the script starts: near enough that the decoder's coarse track moves
// the predicted crossing by a second or two at most.
std::vector<ScriptedFlight> PathCrossers() {
    const LatLon a = LocatorCentre(kMyLocator), b = LocatorCentre(kDxLocator);
    return {CrossingFlight(0x4840D6, "KLM1023", a, b, 0.35, 45.0, 90.0, 450.0, 36000),
            CrossingFlight(0x3C6DD2, "DLH4TX", a, b, 0.5, 70.0, 60.0, 480.0, 38025),
            CrossingFlight(0x406B2E, "EZY82QN", a, b, 0.65, 95.0, 235.0, 420.0, 33975)};
}

std::string HexOf(uint32_t icao) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", icao);
    return text;
}

std::vector<std::string> Split(const std::string& line, char by) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, by);) fields.push_back(field);
    if (!line.empty() && line.back() == by) fields.emplace_back();
    return fields;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

double Number(const std::string& text) {
    if (text.empty()) return std::nan("");
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' ? v : std::nan("");
}

// A track difference folded into -180..180 degrees.
double TrackError(double a, double b) {
    return std::remainder(a - b, 360.0);
}

// The SBS-1 lines of one message type about one aircraft.
std::vector<std::vector<std::string>> SbsMessages(const std::vector<std::string>& lines,
                                                  const std::string& type, uint32_t icao) {
    std::vector<std::vector<std::string>> found;
    for (const std::string& line : lines) {
        const auto f = Split(line, ',');
        if (f.size() >= 22 && f[0] == "MSG" && f[1] == type && Upper(f[4]) == HexOf(icao))
            found.push_back(f);
    }
    return found;
}

// One aircraft's entry of dump1090's aircraft.json, read just as far as these checks need:
// the decoder writes each as a flat object on a line of its own.
struct JsonAircraft {
    std::string text;
    std::string Text(const std::string& key) const {
        const size_t at = text.find("\"" + key + "\":\"");
        if (at == std::string::npos) return "";
        const size_t from = at + key.size() + 4;
        return text.substr(from, text.find('"', from) - from);
    }
    double Value(const std::string& key) const {
        const size_t at = text.find("\"" + key + "\":");
        if (at == std::string::npos) return std::nan("");
        return std::strtod(text.c_str() + at + key.size() + 3, nullptr);
    }
};
std::optional<JsonAircraft> JsonEntry(const std::string& document, uint32_t icao) {
    std::string hex = HexOf(icao);
    for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t at = document.find("\"hex\":\"" + hex + "\"");
    if (at == std::string::npos) return std::nullopt;
    const size_t open = document.rfind('{', at), close = document.find('}', at);
    return JsonAircraft{document.substr(open, close - open + 1)};
}

// A position reported for a flight: the nearest sent position, and how far from it.
struct Match {
    size_t index = 0;
    double distanceM = 1e12;
};
Match NearestSent(const std::vector<SentPosition>& sent, LatLon p) {
    Match best;
    for (size_t i = 0; i < sent.size(); ++i) {
        const double d = DistanceM(sent[i].at, p);
        if (d < best.distanceM) best = {i, d};
    }
    return best;
}

TEST(DecoderFeed, DecoderReportsTheScriptedFlights) {
    if (!e2e::Dump1090Installed()) GTEST_SKIP() << e2e::kNoDump1090;
    Dump1090 decoder;
    ASSERT_TRUE(decoder.Listening()) << decoder.Log();
    FlightFeed feed(decoder, PathCrossers());
    ASSERT_TRUE(feed.Run(6.0)) << decoder.Log();
    decoder.Collect(std::chrono::milliseconds(1500));  // the lines in flight, a fresh json
    const std::string json = e2e::ReadText(decoder.JsonFile());

    for (size_t i = 0; i < feed.Flights().size(); ++i) {
        const ScriptedFlight& f = feed.Flights()[i];
        const auto& sent = feed.Sent(i);
        SCOPED_TRACE(f.flight);

        // Each position the decoder reports is one we sent, in the order sent; it reports
        // all but the first, which has no partner of the other format yet.
        size_t reported = 0, last = 0;
        for (const auto& m : SbsMessages(decoder.SbsLines(), "3", f.icao)) {
            EXPECT_NEAR(Number(m[11]), f.altitudeFt, kHeightToleranceFt);
            if (m[14].empty()) continue;
            const Match match = NearestSent(sent, {Number(m[14]), Number(m[15])});
            EXPECT_LE(match.distanceM, kPositionToleranceM) << m[14] << "," << m[15];
            EXPECT_TRUE(reported == 0 || match.index > last) << "out of order: " << match.index;
            last = match.index;
            ++reported;
        }
        EXPECT_GE(reported + 1, sent.size());

        const auto ids = SbsMessages(decoder.SbsLines(), "1", f.icao);
        ASSERT_FALSE(ids.empty());
        for (const auto& m : ids) EXPECT_EQ(Trimmed(m[10]), f.flight);
        const auto velocities = SbsMessages(decoder.SbsLines(), "4", f.icao);
        ASSERT_FALSE(velocities.empty());
        for (const auto& m : velocities) {
            EXPECT_NEAR(Number(m[12]), f.speedKt, kSpeedToleranceKt);
            EXPECT_NEAR(TrackError(Number(m[13]), f.TrackDeg(sent.back().t)), 0.0,
                        kTrackToleranceDeg);
        }

        // aircraft.json: the latest of everything.
        const auto entry = JsonEntry(json, f.icao);
        ASSERT_TRUE(entry.has_value()) << json;
        EXPECT_EQ(Trimmed(entry->Text("flight")), f.flight);
        EXPECT_NEAR(entry->Value("altitude"), f.altitudeFt, kHeightToleranceFt);
        EXPECT_LE(DistanceM({entry->Value("lat"), entry->Value("lon")}, sent.back().at),
                  kPositionToleranceM);
        EXPECT_NEAR(entry->Value("speed"), f.speedKt, kSpeedToleranceKt);
        EXPECT_NEAR(TrackError(entry->Value("track"), f.TrackDeg(sent.back().t)), 0.0,
                    kTrackToleranceDeg);
    }
}

// --- skyprint-wav aircraft on the decoder's outputs ---

const std::string kTool = SKYPRINT_BINARY_DIR "/skyprint-wav";

// The rows of a crossing table by aircraft address; where the table was printed more than
// once, each aircraft's last row.
std::map<std::string, std::map<std::string, std::string>> LastRows(const std::string& out) {
    std::map<std::string, std::map<std::string, std::string>> rows;
    std::vector<std::string> header;
    std::stringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const auto cells = Split(line, '\t');
        if (std::find(cells.begin(), cells.end(), "hex") != cells.end() &&
            std::find(cells.begin(), cells.end(), "flight") != cells.end()) {
            header = cells;
            continue;
        }
        if (header.empty() || cells.size() < header.size()) continue;
        std::map<std::string, std::string> row;
        for (size_t c = 0; c < header.size(); ++c) row[header[c]] = cells[c];
        rows[Upper(Trimmed(row["hex"]))] = row;
    }
    return rows;
}

// "2026-12-16T18:03:07Z" in Unix seconds; NaN for anything else.
double IsoUtc(const std::string& text) {
    std::tm tm{};
    char zone = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &zone) != 7 ||
        zone != 'Z')
        return std::nan("");
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<double>(timegm(&tm));
}

TEST(DecoderFeed, CommandFindsTheCrossingsOverSbsAndJson) {
    if (!e2e::Dump1090Installed()) GTEST_SKIP() << e2e::kNoDump1090;
    e2e::TempDir scratch("skyprint-aircraft");
    Dump1090 decoder;
    ASSERT_TRUE(decoder.Listening()) << decoder.Log();

    const LatLon a = LocatorCentre(kMyLocator), b = LocatorCentre(kDxLocator);
    const std::vector<std::string> path = {"--my-locator", kMyLocator, "--dx-locator", kDxLocator,
                                           "--freq-mhz",   "144.3",    "--seconds",    "12"};
    struct Reader {
        std::string name;
        std::vector<std::string> source;
    };
    const Reader readers[] = {{"sbs", {"--sbs", "127.0.0.1:" + std::to_string(decoder.SbsPort())}},
                              {"json", {"--json", decoder.JsonFile()}}};

    FlightFeed feed(decoder, PathCrossers());
    std::vector<std::unique_ptr<e2e::ChildProcess>> commands;
    for (const Reader& r : readers) {
        std::vector<std::string> argv = {kTool, "aircraft"};
        argv.insert(argv.end(), r.source.begin(), r.source.end());
        argv.insert(argv.end(), path.begin(), path.end());
        commands.push_back(std::make_unique<e2e::ChildProcess>(e2e::ChildCommand{
            argv, scratch.path(), {}, scratch / (r.name + ".out"), scratch / (r.name + ".err")}));
    }
    // The commands go on for a few seconds after the last frame, so that their last tables
    // hold the last positions sent.
    ASSERT_TRUE(feed.Run(8.0)) << decoder.Log();
    for (auto& c : commands) EXPECT_TRUE(c->WaitFor(std::chrono::seconds(15)));

    for (size_t k = 0; k < std::size(readers); ++k) {
        const std::string out = e2e::ReadText(scratch / (readers[k].name + ".out"));
        SCOPED_TRACE(readers[k].name + ":\n" + out +
                     e2e::ReadText(scratch / (readers[k].name + ".err")));
        EXPECT_EQ(commands[k]->ExitCode(), 0);
        const auto rows = LastRows(out);
        for (size_t i = 0; i < feed.Flights().size(); ++i) {
            const ScriptedFlight& f = feed.Flights()[i];
            SCOPED_TRACE(f.flight);
            const auto found = rows.find(HexOf(f.icao));
            ASSERT_NE(found, rows.end());
            auto row = found->second;
            EXPECT_EQ(Upper(Trimmed(row["flight"])), f.flight);
            EXPECT_NEAR(Number(row["altitude_ft"]), f.altitudeFt, kHeightToleranceFt);

            // Where the table places it: where the last frame sent for it put it or, should
            // the table move aircraft on to its own time, on the script's track at that time.
            // That time is crossing_utc less to_crossing_s, good to a second and a half with
            // the first in whole seconds.
            const LatLon at{Number(row["lat"]), Number(row["lon"])};
            const auto& sent = feed.Sent(i);
            const Match reported = NearestSent(sent, at);
            const double tableTime =
                feed.ScriptTime(IsoUtc(row["crossing_utc"]) - Number(row["to_crossing_s"]));
            const NearestPoint movedOn = NearestOnTrack(f, at, tableTime - 1.5, tableTime + 1.5);
            EXPECT_TRUE(
                (reported.index + 1 == sent.size() && reported.distanceM <= kPositionToleranceM) ||
                movedOn.distanceM <= kPositionToleranceM)
                << row["lat"] << "," << row["lon"] << " lies " << reported.distanceM
                << " m from position " << reported.index + 1 << " of " << sent.size()
                << " sent, and " << movedOn.distanceM << " m from the track at the table's time";

            // The script's own crossing, where its great circle meets the path's.
            const double crossing = CrossingTimeS(f, a, b, 600.0);
            ASSERT_FALSE(std::isnan(crossing));
            EXPECT_NEAR(IsoUtc(row["crossing_utc"]), feed.UnixTime(crossing), kCrossingToleranceS)
                << row["crossing_utc"];
        }
    }
}

}  // namespace
}  // namespace sky::test
