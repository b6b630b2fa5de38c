// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+C or a polite kill ends a live transmission at once and cleanly: exit status 0,
// "stopped" on stderr, and the stream gone from the sound server.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "e2e/ChildProcess.h"

namespace sky::e2e {
namespace {

using namespace std::chrono_literals;

const std::string kTool = SKYPRINT_BINARY_DIR "/skyprint-wav";

TEST(SoundServerLiveStop, SignalEndsTheTransmissionWithinASecond) {
    if (!SoundServerPresent()) GTEST_SKIP() << kNoSoundServer;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir dir;
        ASSERT_FALSE(dir.path().empty());
        ChildProcess live({{kTool, "transmit", "--live", "--speed", "2", "--freq", "1000", "--text",
                            "CQ CQ", "--seconds", "30"},
                           dir.path(),
                           {},
                           "",
                           dir / "live.err"});
        ASSERT_TRUE(live.Started());
        const auto start = std::chrono::steady_clock::now();
        // Playing, not failed at the open: the server holds its stream.
        ASSERT_TRUE(PollUntil([&] { return !ServerStreams("sink-inputs", dir / "pactl").empty(); },
                              10s, 50ms))
            << ReadText(dir / "live.err");
        std::this_thread::sleep_until(start + 2500ms);
        ASSERT_TRUE(live.Running()) << ReadText(dir / "live.err");

        const auto sent = std::chrono::steady_clock::now();
        live.Signal(sig);
        ASSERT_TRUE(live.WaitFor(5s)) << "still running 5 s after the signal";
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        EXPECT_LT(took, 1.5);
        const std::string err = ReadText(dir / "live.err");
        EXPECT_EQ(live.TermSignal(), 0);
        EXPECT_EQ(live.ExitCode(), 0) << err;
        EXPECT_NE(err.find("stopped"), std::string::npos) << err;
        EXPECT_TRUE(ServerStreams("sink-inputs", dir / "pactl").empty());
    }
}

}  // namespace
}  // namespace sky::e2e
