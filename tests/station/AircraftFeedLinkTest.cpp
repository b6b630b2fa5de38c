// SPDX-License-Identifier: GPL-3.0-or-later
// A station on sim sound devices reading a real SBS-1 feed over the loopback from a peer
// that sends garbage, floods at 10,000 lines a second, stops in the middle of a line and is
// killed, then comes back: the receiver loses no block throughout, the picture says the
// feed is gone once, and it is read again when it returns.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "harness/SimForm.h"
#include "platform/posix/SbsFeed.h"
#include "support/ConfigDir.h"
#include "support/FeedPeer.h"

namespace sky {
namespace {

using test::FeedPeer;

const AircraftPathSetting kPath{"JO22AA", 0.0, "G4ABC", "IO91AA", 10.0};
const std::string kPosition =
    "MSG,3,1,1,40621D,1,2026/12/16,17:39:07.488,2026/12/16,17:39:07.515,,38000,,,52.25720,"
    "3.91937,,,,,,0\r\n";

struct Linked {
    test::ConfigDir dir{"PA0XYZ COM1 COM1\r\n"};
    FeedPeer peer;
    SimForm form{
        {.configDirectory = dir.path(),
         .openAircraftFeed = [](const FeedChoice& choice) -> std::unique_ptr<AircraftFeed> {
             HostPort peer;
             std::string why;
             if (!ParseHostPort(choice.where, peer, why)) return nullptr;
             return std::make_unique<SbsFeed>(peer);
         }}};
    Station& station = form.station();
    const AircraftPicture& picture = station.Aircraft();

    Linked() {
        station.FormActivate();
        station.SetAircraft("sbs 127.0.0.1:" + std::to_string(peer.Port()), kPath, 144.3);
    }
    // The station's ticks, 100 ms of virtual time for each 10 ms of real time, until `done`
    // or `seconds` of real time pass.
    template <typename Done>
    bool RunUntil(double seconds, Done done) {
        const auto until = FeedPeer::Until(seconds);
        while (std::chrono::steady_clock::now() < until) {
            form.clock.AdvanceMs(100);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    size_t NoticesWith(const std::string& words) const {
        size_t n = 0;
        for (const std::string& line : station.Notices().History())
            n += line.find(words) != std::string::npos;
        return n;
    }
};

TEST(AircraftFeedLink, GarbageFloodAndADeadPeerCostTheReceiverNothingAndTheFeedComesBack) {
    Linked s;
    ASSERT_TRUE(s.peer.WaitConnected(5));
    ASSERT_TRUE(s.RunUntil(5, [&] { return s.picture.feedUp; })) << s.picture.feedState;

    // Garbage, of every kind, around one good position.
    const std::string binary("\x01\xff\xfe\x00junk,,,", 11);
    ASSERT_TRUE(s.peer.Send(binary + "\r\nMSG,3,1,1,ZZZZZZ,1,,,,,,,,,,,,,,,,0\n" +
                            std::string(5000, 'x') + "\n" + kPosition + "MSG,9\n"));
    ASSERT_TRUE(s.RunUntil(5, [&] { return s.picture.aircraftKnown == 1; }));
    ASSERT_TRUE(s.RunUntil(5, [&] { return s.picture.malformed >= 4; })) << s.picture.malformed;

    // Two seconds of 10,000 lines a second, while the station ticks on.
    const AircraftWatch& watch = s.station.AircraftWatching();
    const uint64_t before = watch.LinesApplied() + watch.DroppedLines();
    std::atomic<bool> flooded{false};
    std::thread flood([&] {
        std::string burst;
        for (int i = 0; i < 100; ++i) burst += kPosition;
        for (int i = 0; i < 200; ++i) {
            s.peer.Send(burst);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        flooded = true;
    });
    const bool allTaken = s.RunUntil(20, [&] {
        return flooded && watch.LinesApplied() + watch.DroppedLines() - before >= 20000;
    });
    flood.join();
    EXPECT_TRUE(allTaken) << watch.LinesApplied() << " applied, " << watch.DroppedLines()
                          << " dropped";
    EXPECT_EQ(s.picture.aircraftKnown, 1u);

    // Cut off in the middle of a line, then gone.
    ASSERT_TRUE(s.peer.Send("MSG,3,1,1,4062"));
    s.peer.Stop();
    ASSERT_TRUE(s.RunUntil(10, [&] { return !s.picture.feedUp; }));
    ASSERT_TRUE(s.RunUntil(5, [&] { return s.NoticesWith("is gone") == 1; }));
    EXPECT_NE(s.picture.feedState.find("gone"), std::string::npos) << s.picture.feedState;
    s.RunUntil(2, [] { return false; });  // its retries are not said again
    EXPECT_EQ(s.NoticesWith("is gone"), 1u);

    s.peer.Restart();
    ASSERT_TRUE(s.RunUntil(20, [&] { return s.picture.feedUp && s.NoticesWith("is back") == 1; }))
        << s.picture.feedState;
    s.RunUntil(0.5, [] { return false; });
    EXPECT_EQ(s.picture.feedState.find("gone"), std::string::npos) << s.picture.feedState;

    EXPECT_EQ(s.station.InputLosses(), CaptureLosses{});
    EXPECT_GT(s.station.BlocksProcessed(), 0u);
}

}  // namespace
}  // namespace sky
