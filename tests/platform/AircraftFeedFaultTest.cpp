// SPDX-License-Identifier: GPL-3.0-or-later
// The aircraft feeds against a decoder that misbehaves: garbage, a line cut off as the
// decoder goes, a flood, a decoder killed and started again, a web server that never
// answers. The feed must hand over whole lines only, stay within its bounds, say each loss
// once and come back by itself.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/posix/JsonFeed.h"
#include "platform/posix/SbsFeed.h"
#include "support/FeedPeer.h"

namespace sky {
namespace {

using test::FeedPeer;

// Exercises SbsFeed, which takes lines over TCP, and JsonFeed, which takes a whole document over
// HTTP or from a file, against a scripted local peer. Each feed works in the background once
// constructed, and a test collects its lines, document, loss counts and notices through Take,
// usually by way of TakeUntil. Tests wait for the connection before sending, and mostly poll
// against a deadline rather than expect a result at a fixed moment. The last test covers only the
// address parsers and opens no connection.
const std::string kLine =
    "MSG,3,1,1,40621D,1,2026/12/16,17:39:07.488,2026/12/16,17:39:07.515,,38000,,,52.25720,"
    "3.91937,,,,,,0";

// Takes from the feed until `done` holds of all taken so far, or `seconds` pass.
template <typename Done>
FeedIntake TakeUntil(AircraftFeed& feed, double seconds, Done done) {
    // One intake is passed to every Take, so results build up across rounds. A condition that is
    // never true makes this collect for the full time, which is how tests show that no second
    // notice follows.
    FeedIntake all;
    const auto until = FeedPeer::Until(seconds);
    while (std::chrono::steady_clock::now() < until) {
        feed.Take(all);
        if (done(all)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return all;
}

size_t Count(const FeedIntake& in, const std::string& word) {
    size_t n = 0;
    // Each comparison adds 0 or 1, so a notice that holds the word twice still counts once.
    for (const std::string& notice : in.notices) n += notice.find(word) != std::string::npos;
    return n;
}

TEST(SbsFeedFault, GarbageGoesThroughAsLinesAndOverlongLinesAreDropped) {
    FeedPeer peer;
    SbsFeed feed({"127.0.0.1", peer.Port()});
    ASSERT_TRUE(peer.WaitConnected(5));
    // The explicit length of 11 keeps the zero byte: 4 control bytes, 4 of junk and 3 commas.
    // Without it the string would end after the first three bytes.
    const std::string binary("\x01\xff\xfe\x00junk,,,", 11);
    // Four line ends go out but only two lines may come back: the 5000-byte run is over the limit
    // and the last line is empty. The overlong run lies between the two good lines, so waiting for
    // the second also covers its count.
    ASSERT_TRUE(peer.Send(binary + "\r\n" + std::string(5000, 'x') + "\n" + kLine + "\r\n\n"));
    const FeedIntake in =
        TakeUntil(feed, 5, [](const FeedIntake& i) { return i.lines.size() >= 2; });
    ASSERT_EQ(in.lines.size(), 2u);
    EXPECT_EQ(in.lines[0], binary);  // the reader judges content; the feed keeps bytes whole
    EXPECT_EQ(in.lines[1], kLine);   // CR LF gone, the empty line skipped
    EXPECT_EQ(in.overlongLines, 1u);
    EXPECT_TRUE(in.notices.empty());
    EXPECT_TRUE(feed.Up());
}

TEST(SbsFeedFault, ALineCutOffAsTheDecoderStopsIsCountedAndTheLossSaidOnce) {
    auto peer = std::make_unique<FeedPeer>();
    SbsFeed feed({"127.0.0.1", peer->Port()});
    ASSERT_TRUE(peer->WaitConnected(5));
    // The second piece has no line end and breaks off inside the time field, at 17:39:07.4, so it
    // must never appear as a line.
    ASSERT_TRUE(peer->Send(kLine + "\n" + kLine.substr(0, 40)));
    // Gives the feed time to read both pieces before the connection goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    peer->Stop();
    // Long enough for the feed to try again twice (after 1 s, then 2 s), refused each time.
    const FeedIntake in = TakeUntil(feed, 4.5, [](const FeedIntake&) { return false; });
    ASSERT_EQ(in.lines.size(), 1u);
    EXPECT_EQ(in.lines[0], kLine);
    EXPECT_EQ(in.cutLines, 1u);
    ASSERT_EQ(in.notices.size(), 1u);
    EXPECT_NE(in.notices[0].find("127.0.0.1:" + std::to_string(peer->Port()) + " is gone"),
              std::string::npos)
        << in.notices[0];
    EXPECT_FALSE(feed.Up());
}

TEST(SbsFeedFault, AFloodStaysWithinTheQueueAndEveryLineIsAccountedFor) {
    FeedPeer peer;
    SbsFeedLimits limits;
    // About 10,000 lines arrive between two takes, so a full queue hands over at most 4000 and
    // some 6000 must be counted as dropped.
    limits.queueMax = 4000;
    SbsFeed feed({"127.0.0.1", peer.Port()}, limits);
    ASSERT_TRUE(peer.WaitConnected(5));
    // 10,000 lines a second for three seconds, in bursts of 100 every 10 ms, while the
    // reader takes once a second.
    std::atomic<int> sent{0};
    std::thread flood([&] {
        auto next = std::chrono::steady_clock::now();
        // 300 bursts of 100 lines make the 30,000 that the totals below are checked against.
        for (int burst = 0; burst < 300; ++burst) {
            std::string bytes;
            for (int i = 0; i < 100; ++i) bytes += kLine + "\n";
            if (!peer.Send(bytes)) return;
            sent += 100;
            // The schedule is absolute, so time spent in sending does not add up and slow the
            // flood.
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    });
    uint64_t taken = 0, dropped = 0;
    size_t largest = 0;
    const auto until = FeedPeer::Until(6);
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // A fresh intake each round makes its counts those of this take alone, so they can be
        // summed and the line count compared with the queue limit.
        FeedIntake in;
        feed.Take(in);
        largest = std::max(largest, in.lines.size());
        taken += in.lines.size();
        dropped += in.droppedLines;
        for (const std::string& line : in.lines) ASSERT_EQ(line, kLine);
        if (taken + dropped == 30000u) break;
    }
    // The thread uses the peer and the counter by reference, and the total is final only once it
    // has ended.
    flood.join();
    EXPECT_EQ(sent, 30000);
    EXPECT_LE(largest, limits.queueMax);
    EXPECT_GT(dropped, 0u);  // the reader fell behind, and the oldest gave way
    EXPECT_EQ(taken + dropped, 30000u);
}

TEST(SbsFeedFault, ADecoderKilledAndStartedAgainIsSaidOnceEachWayAndReadAgain) {
    FeedPeer peer;
    SbsFeed feed({"127.0.0.1", peer.Port()});
    ASSERT_TRUE(peer.WaitConnected(5));
    ASSERT_TRUE(peer.Send(kLine + "\n"));
    FeedIntake in = TakeUntil(feed, 5, [](const FeedIntake& i) { return !i.lines.empty(); });
    ASSERT_EQ(in.lines.size(), 1u);

    peer.Stop();
    // Nothing is taken during the outage, so both notices wait in the feed for the next take.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));  // refused on each retry
    peer.Restart();
    // The wait between tries grows, so the next try may come seconds after the restart.
    ASSERT_TRUE(peer.WaitConnected(10));
    ASSERT_TRUE(peer.Send(kLine + "\n"));
    in = TakeUntil(feed, 5, [](const FeedIntake& i) { return !i.lines.empty(); });
    EXPECT_EQ(in.lines.size(), 1u);
    EXPECT_EQ(Count(in, "is gone"), 1u);
    EXPECT_EQ(Count(in, "is back"), 1u);
    EXPECT_EQ(in.notices.size(), 2u);
    EXPECT_TRUE(feed.Up());
}

TEST(SbsFeedFault, NobodyListeningIsSaidOnceAndTheFeedStopsAtOnce) {
    // Starting a peer and stopping it yields a port number on which nobody listens.
    FeedPeer gone;
    const int port = gone.Port();
    gone.Stop();
    auto feed = std::make_unique<SbsFeed>(HostPort{"127.0.0.1", port});
    const FeedIntake in = TakeUntil(*feed, 3.5, [](const FeedIntake&) { return false; });
    EXPECT_EQ(in.notices.size(), 1u);
    EXPECT_EQ(Count(in, "refused"), 1u);
    const auto before = std::chrono::steady_clock::now();
    feed.reset();  // in the middle of a wait between tries
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

std::string HttpReply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(JsonFeedFault, AServerThatNeverAnswersIsSaidOnceAndTakenBackWhenItDoes) {
    FeedPeer peer;
    JsonSource source;
    std::string why;
    ASSERT_TRUE(ParseJsonSource(
        "http://127.0.0.1:" + std::to_string(peer.Port()) + "/data/aircraft.json", source, why));
    JsonFeedLimits limits;
    limits.answerS = 1.0;
    JsonFeed feed(source, limits);
    // Taken, and left without a word: the feed gives up on it and tries again.
    FeedIntake in = TakeUntil(feed, 5, [](const FeedIntake& i) { return !i.notices.empty(); });
    ASSERT_EQ(in.notices.size(), 1u);
    EXPECT_NE(in.notices[0].find("no answer"), std::string::npos) << in.notices[0];
    EXPECT_FALSE(in.hasDocument);

    const std::string body = R"({"now":1,"aircraft":[]})";
    peer.AnswerWith(HttpReply(body));
    const FeedIntake later = TakeUntil(feed, 10, [](const FeedIntake& i) { return i.hasDocument; });
    ASSERT_TRUE(later.hasDocument);
    EXPECT_EQ(later.document, body);
    // The loss may be told in either intake, so both are counted: a repeat after the first take
    // would make the sum 2.
    EXPECT_EQ(Count(in, "is gone") + Count(later, "is gone"), 1u);
    EXPECT_EQ(Count(later, "is back"), 1u);
}

TEST(JsonFeedFault, RepliesThatAreNoListAreRefusedAndSaidOnce) {
    // In turn: a status other than 200, 7 bytes of a promised 100, no status line, and 300 bytes
    // against the limit of 200 set below.
    const std::string cases[] = {
        "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"now\":",  // cut short
        "garbage with no headers",
        "HTTP/1.1 200 OK\r\n\r\n" + std::string(300, 'x'),  // beyond the size limit
    };
    for (const std::string& reply : cases) {
        FeedPeer peer;
        JsonSource source;
        std::string why;
        ASSERT_TRUE(ParseJsonSource("http://127.0.0.1:" + std::to_string(peer.Port()) + "/a.json",
                                    source, why));
        JsonFeedLimits limits;
        limits.documentMax = 200;
        // Set before the feed exists, so that its first request already gets this reply.
        peer.AnswerWith(reply);
        JsonFeed feed(source, limits);
        const FeedIntake in =
            TakeUntil(feed, 3, [](const FeedIntake& i) { return !i.notices.empty(); });
        EXPECT_FALSE(in.hasDocument) << reply.substr(0, 30);
        EXPECT_EQ(Count(in, "is gone"), 1u) << reply.substr(0, 30);
    }
}

TEST(JsonFeedFault, AFileThatAppearsLaterIsReadOnceThere) {
    // The process id keeps test runs at the same time off each other's file.
    const std::string path = std::filesystem::temp_directory_path() /
                             ("skyprint-aircraft-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(path);
    JsonSource source;
    std::string why;
    ASSERT_TRUE(ParseJsonSource(path, source, why));
    EXPECT_FALSE(source.http);
    JsonFeed feed(source);
    FeedIntake in = TakeUntil(feed, 3, [](const FeedIntake& i) { return !i.notices.empty(); });
    ASSERT_EQ(in.notices.size(), 1u);
    EXPECT_NE(in.notices[0].find("No such file"), std::string::npos) << in.notices[0];
    // The temporary stream closes at the end of the statement, which flushes the text to disk.
    std::ofstream(path) << R"({"now":5,"aircraft":[]})";
    in = TakeUntil(feed, 5, [](const FeedIntake& i) { return i.hasDocument; });
    // Removed before the assertion, which would otherwise leave the file behind when it fails.
    std::filesystem::remove(path);
    ASSERT_TRUE(in.hasDocument);
    EXPECT_EQ(in.document, R"({"now":5,"aircraft":[]})");
    EXPECT_EQ(Count(in, "is back"), 1u);
}

TEST(FeedAddresses, HostPortAndUrlsAreCheckedBeforeAnyConnection) {
    HostPort hp;
    std::string why;
    ASSERT_TRUE(ParseHostPort("127.0.0.1:30003", hp, why));
    EXPECT_EQ(hp.host, "127.0.0.1");
    EXPECT_EQ(hp.port, 30003);
    ASSERT_TRUE(ParseHostPort("[::1]:8080", hp, why));
    EXPECT_EQ(hp.host, "::1");
    // Ports run from 1 to 65535 with digits only, and an IPv6 address needs brackets, since its
    // own colons hide where the port starts.
    for (const char* bad :
         {"", "host", "host:", ":30003", "host:0", "host:65536", "host:3x", "::1:30003"})
        EXPECT_FALSE(ParseHostPort(bad, hp, why)) << bad;

    JsonSource s;
    ASSERT_TRUE(ParseJsonSource("http://localhost/dump1090/data/aircraft.json", s, why));
    EXPECT_TRUE(s.http);
    EXPECT_EQ(s.server.host, "localhost");
    EXPECT_EQ(s.server.port, 80);
    EXPECT_EQ(s.path, "/dump1090/data/aircraft.json");
    // The scheme is matched in either case, and a missing path becomes "/".
    ASSERT_TRUE(ParseJsonSource("HTTP://[::1]:8080", s, why));
    EXPECT_EQ(s.server.host, "::1");
    EXPECT_EQ(s.server.port, 8080);
    EXPECT_EQ(s.path, "/");
    for (const char* bad : {"", "https://host/a.json", "http://host:99999/a", "http://host/a b"})
        EXPECT_FALSE(ParseJsonSource(bad, s, why)) << bad;
}

}  // namespace
}  // namespace sky
