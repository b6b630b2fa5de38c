// SPDX-License-Identifier: GPL-3.0-or-later
// The station watching the aircraft on a sim feed, in virtual time: one aircraft flown
// across the path while a tone is heard is shown coming, announced once a minute before,
// shown in the path with its Doppler shift (which the tone window follows when asked),
// marked as passed, written to the crossings file with the ink of its window, and named
// in the contact logged. The path and feed settings are checked and kept.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "aircraft/PathGeometry.h"
#include "harness/SimForm.h"
#include "platform/sim/SimWallClock.h"
#include "support/ConfigDir.h"
#include "support/ScriptedFlight.h"

namespace sky {
namespace {

using namespace std::chrono_literals;

const UtcTime kStart = std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} + 18h;
const AircraftPathSetting kPath{"JO22AA", 20.0, "G4ABC", "IO91AA", 10.0};
constexpr double kCrossAtS = 150.0;  // after kStart

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

AircraftMotion Flight(double secondsAfterStart) {
    return test::ScriptedFlight(kPath.myLocator, kPath.dxLocator, secondsAfterStart - kCrossAtS);
}

// What a decoder would send of it. Another aircraft may fly the same track `laterS` behind it.
void SendFlight(SimAircraftFeed& feed, double secondsAfterStart, const std::string& hex = "4CA123",
                const std::string& flight = "TEST123", double laterS = 0.0) {
    test::SendScriptedFlight(feed, Flight(secondsAfterStart - laterS), hex, flight);
}

struct Watching {
    VirtualClock clock;
    SimWallClock wall{clock, kStart};
    test::ConfigDir dir{"PA0XYZ COM1 COM1\r\n"};
    // A tone on the station's frequency while the aircraft is near the path.
    GeneratorSource tone{[](int64_t n) -> int16_t {
        if (n < 130 * kSampleRate || n >= 175 * kSampleRate) return 0;
        return static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 1000.0 * n / kSampleRate));
    }};
    SimForm form{{.configDirectory = dir.path(), .sharedClock = &clock, .wallClock = &wall}};
    Station& station = form.station();

    Watching() {
        form.input->source = &tone;
        station.FormActivate();
    }
    double Seconds() const { return UnixSeconds(wall.Now()) - UnixSeconds(kStart); }
    // On to `seconds` after the start, the decoder telling of the aircraft each second.
    void RunTo(double seconds) {
        while (Seconds() < seconds) {
            if (form.aircraftFeed != nullptr) SendFlight(*form.aircraftFeed, Seconds());
            clock.AdvanceMs(1000);
        }
    }
};

TEST(AircraftWatch, WithoutAFeedTheStationShowsNoAircraftAndOpensNone) {
    Watching w;
    w.RunTo(5);
    EXPECT_FALSE(w.station.Aircraft().enabled);
    EXPECT_TRUE(w.station.Aircraft().feedState.empty());
    EXPECT_TRUE(w.form.feedsOpened.empty());
    EXPECT_EQ(w.station.Receiving().Settings().ToneShiftX, 0);
}

TEST(AircraftWatch, AScriptedCrossingIsForetoldAnnouncedOnceFollowedRecordedAndLogged) {
    Watching w;
    w.station.SetEnhancedRaster(true);
    w.station.SetFollowDoppler(true);
    ASSERT_TRUE(w.station.SetAircraft("sbs", kPath, 432.2));
    ASSERT_EQ(w.form.feedsOpened.size(), 1u);
    EXPECT_EQ(w.form.feedsOpened[0], (FeedChoice{FeedChoice::Kind::Sbs, "127.0.0.1:30003"}));
    const AircraftPicture& p = w.station.Aircraft();
    EXPECT_TRUE(p.enabled);

    w.RunTo(70);
    ASSERT_EQ(p.next.size(), 1u);
    EXPECT_EQ(p.next[0].flight, "TEST123");
    EXPECT_EQ(p.next[0].icao, 0x4CA123u);
    EXPECT_NEAR(p.next[0].toCrossingS, 80.0, 3.0);
    EXPECT_NEAR(p.next[0].crossingAngleDeg, 60.0, 2.0);
    EXPECT_EQ(p.next[0].grade, 'A');
    EXPECT_EQ(p.aircraftKnown, 1u);
    EXPECT_TRUE(p.feedUp);
    EXPECT_NE(p.feedState.find("1 aircraft"), std::string::npos) << p.feedState;
    EXPECT_EQ(p.noticeCount, 0u);
    EXPECT_FALSE(p.inPath.has_value());

    w.RunTo(95);
    EXPECT_EQ(p.noticeCount, 1u);
    EXPECT_EQ(p.notice.rfind("Aircraft TEST123 crosses the path in 6", 0), 0u) << p.notice;
    EXPECT_NE(p.notice.find("(grade A, Doppler "), std::string::npos) << p.notice;

    w.RunTo(125);
    EXPECT_EQ(p.noticeCount, 1u);  // said once
    ASSERT_TRUE(p.inPath.has_value());
    EXPECT_EQ(p.inPath->flight, "TEST123");
    // At 432 MHz, 25 s before it crosses, 60 degrees off the path, the total path shortens
    // fast: the tone comes in higher, and the enhanced reading's window moves with it.
    const double doppler = p.inPath->dopplerHz;
    EXPECT_GT(doppler, 8.0);
    EXPECT_LT(doppler, 400.0);
    EXPECT_NE(w.station.Receiving().Settings().ToneShiftX, 0);
    EXPECT_EQ(w.station.Receiving().ToneShiftHz(), doppler);
    const Speed speed = w.station.ReceiveState().SpeedIndex;
    EXPECT_EQ(w.station.Receiving().Settings().ToneShiftX,
              MarkerFor(speed, 1000.0f + static_cast<float>(doppler)) - MarkerFor(speed, 1000.0f));
    w.station.SetFollowDoppler(false);
    EXPECT_EQ(w.station.Receiving().Settings().ToneShiftX, 0);
    w.station.SetFollowDoppler(true);

    w.RunTo(260);
    EXPECT_FALSE(p.inPath.has_value());
    EXPECT_EQ(w.station.Receiving().Settings().ToneShiftX, 0);  // back on the marker
    ASSERT_EQ(p.passed.size(), 1u);
    EXPECT_EQ(p.passed[0].flight, "TEST123");
    EXPECT_NEAR(p.passed[0].time - UnixSeconds(kStart), kCrossAtS, 3.0);

    // The crossing's record: its window held the tone, from 130 s on.
    const std::string csv = ReadAll(w.dir.path() + "/log/crossings-20261215.csv");
    std::istringstream lines(csv);
    std::string header, record, extra;
    std::getline(lines, header);
    std::getline(lines, record);
    EXPECT_FALSE(std::getline(lines, extra)) << csv;
    EXPECT_EQ(header.rfind("utc,icao,flight,", 0), 0u);
    EXPECT_EQ(record.rfind("2026-12-15T18:02:", 0), 0u) << record;
    EXPECT_NE(record.find(",4CA123,TEST123,"), std::string::npos) << record;
    EXPECT_NE(record.find(",yes,2026-12-15T18:02:1"), std::string::npos) << record;

    // The setup panel's OK with nothing changed keeps what the watch has seen.
    ASSERT_TRUE(w.station.SetAircraft("sbs 127.0.0.1:30003", kPath, 432.2));
    EXPECT_EQ(w.form.feedsOpened.size(), 1u);
    EXPECT_EQ(p.passed.size(), 1u);
    EXPECT_EQ(p.noticeCount, 1u);

    // The contact heard in that span is logged as carried by it.
    Contact c;
    c.call = "G4ABC";
    c.start = *w.station.Heard().First();
    c.end = *w.station.Heard().Last();
    c.frequencyMHz = 432.2;
    ASSERT_EQ(w.station.LogContact(c), "");
    const std::string adif = ReadAll(w.station.ContactLogPath());
    EXPECT_NE(adif.find("<PROP_MODE:2>AS"), std::string::npos) << adif;
    EXPECT_NE(adif.find("<APP_SKYPRINT_FLIGHTS:7>TEST123"), std::string::npos) << adif;
}

TEST(AircraftWatch, AContactHeardAwayFromAnyCrossingNamesNoFlight) {
    Watching w;
    ASSERT_TRUE(w.station.SetAircraft("sbs", kPath, 144.3));
    w.RunTo(260);
    Contact c;
    c.call = "G4ABC";
    c.start = kStart + 20s;  // long before the aircraft came
    c.end = kStart + 60s;
    c.frequencyMHz = 144.3;
    ASSERT_EQ(w.station.LogContact(c), "");
    EXPECT_EQ(ReadAll(w.station.ContactLogPath()).find("PROP_MODE"), std::string::npos);
}

TEST(AircraftWatch, FeedNoticesAreSaidAndShownAndAFloodIsBoundedPerTick) {
    Watching w;
    ASSERT_TRUE(w.station.SetAircraft("sbs 10.0.0.7:30003", kPath, 144.3));
    SimAircraftFeed& feed = *w.form.aircraftFeed;
    feed.up = false;
    feed.Notice("Aircraft feed 10.0.0.7:30003 is gone (refused); trying again");
    w.clock.AdvanceMs(100);
    const AircraftPicture& p = w.station.Aircraft();
    EXPECT_FALSE(p.feedUp);
    EXPECT_NE(p.feedState.find("gone (Aircraft feed 10.0.0.7:30003 is gone"), std::string::npos)
        << p.feedState;
    EXPECT_NE(w.station.Notices().History().back().find("is gone"), std::string::npos);

    feed.up = true;
    feed.Notice("Aircraft feed 10.0.0.7:30003 is back");
    for (int i = 0; i < 3 * static_cast<int>(AircraftWatch::kLinesPerTick); ++i)
        feed.Line(i % 2 ? "MSG,garbage" : "MSG,8,1,1,4CA123,1,,,,,,,,,,,,,,,,0");
    w.clock.AdvanceMs(100);
    const AircraftWatch& watch = w.station.AircraftWatching();
    EXPECT_EQ(watch.LinesApplied(), AircraftWatch::kLinesPerTick);
    EXPECT_EQ(watch.DroppedLines(), 2 * AircraftWatch::kLinesPerTick);
    EXPECT_TRUE(p.feedUp);
    EXPECT_EQ(p.malformed, AircraftWatch::kLinesPerTick / 2);
    EXPECT_NE(w.station.Notices().History().back().find("is back"), std::string::npos);
}

TEST(AircraftWatch, AFailedWriteOfTheCrossingsIsSaidOnceAndTheWatchGoesOn) {
    test::ConfigDir dir;
    std::ofstream(dir.path() + "/log") << "a file where the folder should be";
    VirtualClock clock;
    SimWallClock wall{clock, kStart};
    SimLabel line{"", 0};
    SimMessageSink sink;
    NoticeBoard notices{wall, line, sink};
    SimAircraftFeed* feed = nullptr;
    AircraftWatch watch(
        [&](const FeedChoice&) {
            auto made = std::make_unique<SimAircraftFeed>();
            feed = made.get();
            return made;
        },
        notices, sink, dir.path());
    watch.Configure({FeedChoice::Kind::Sbs, "192.0.2.1:30003"}, kPath);
    ASSERT_NE(feed, nullptr);
    // Two aircraft on the same track, two minutes apart: two records, neither written.
    for (int t = 0; t <= 400; ++t) {
        SendFlight(*feed, t);
        SendFlight(*feed, t, "4CA124", "TEST124", 120.0);
        watch.Tick(UnixSeconds(kStart) + t, 144.3e6, nullptr);
    }
    ASSERT_EQ(watch.Picture().passed.size(), 2u);
    EXPECT_EQ(watch.Picture().passed[1].flight, "TEST124");
    size_t said = 0;
    for (const auto& m : sink.messages)
        said += m.text.find("The crossings could not be written") != std::string::npos;
    EXPECT_EQ(said, 1u);
    EXPECT_EQ(watch.FlightsBetween(UnixSeconds(kStart) + 140, UnixSeconds(kStart) + 160),
              (std::vector<std::string>{"TEST123"}));
}

TEST(AircraftWatch, SettingsAreCheckedBeforeTheyAreTakenAndKeptInTheFile) {
    test::ConfigDir dir{"PA0XYZ COM1 COM1\r\n"};
    {
        SimForm form{{.configDirectory = dir.path(), .rememberSettings = true}};
        Station& s = form.station();
        s.FormActivate();
        const struct {
            const char* feed;
            AircraftPathSetting path;
            double mhz;
        } refused[] = {
            {"tcp 1.2.3.4:5", kPath, 144.0},
            {"sbs host:0", kPath, 144.0},
            {"json https://example.org/a.json", kPath, 144.0},
            {"sbs", {"JO22A", 0, "", "IO91AA", 10}, 144.0},
            {"sbs", {"JO22AA", 0, "", "JO22AA", 10}, 144.0},
            {"sbs", {"JO22AA", 9500, "", "IO91AA", 10}, 144.0},
            {"sbs", kPath, 0.5},
        };
        for (const auto& r : refused) {
            const size_t warnings = form.messages.messages.size();
            EXPECT_FALSE(s.SetAircraft(r.feed, r.path, r.mhz)) << r.feed;
            EXPECT_EQ(form.messages.messages.size(), warnings + 1) << r.feed;
        }
        EXPECT_TRUE(form.feedsOpened.empty());
        EXPECT_EQ(s.AircraftFeedWritten(), "");
        // An open path with a feed is taken: the panel says what is missing.
        ASSERT_TRUE(s.SetAircraft("json /tmp/aircraft.json", {"", 0, "", "", 10}, 144.0));
        EXPECT_FALSE(s.Aircraft().enabled);
        EXPECT_NE(s.Aircraft().feedState.find("no path"), std::string::npos);
        ASSERT_TRUE(s.SetAircraft(" sbs  192.0.2.1:30003 ", kPath, 432.2));
        s.SetFollowDoppler(true);
        s.SetAircraftSound(false);
    }
    SimForm again{{.configDirectory = dir.path(), .rememberSettings = true}};
    Station& s = again.station();
    s.FormActivate();
    EXPECT_EQ(s.AircraftFeedWritten(), "sbs 192.0.2.1:30003");
    EXPECT_EQ(s.AircraftPath(), kPath);
    EXPECT_EQ(s.AircraftFrequencyHz(), 432.2e6);
    EXPECT_TRUE(s.FollowDoppler());
    EXPECT_FALSE(s.AircraftSound());
    ASSERT_EQ(again.feedsOpened.size(), 1u);
    EXPECT_EQ(again.feedsOpened[0].where, "192.0.2.1:30003");
    EXPECT_TRUE(s.Aircraft().enabled);
}

}  // namespace
}  // namespace sky
