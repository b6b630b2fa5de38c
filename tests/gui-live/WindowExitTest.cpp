// SPDX-License-Identifier: GPL-3.0-or-later
// A polite kill ends the window within two seconds whatever its rig answers, and the raster
// is saved on the way out: a desktop logout or a service stop must not have to kill it hard.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "e2e/ChildProcess.h"
#include "platform/FakeRigctld.h"
#include "support/Rigctld.h"

namespace sky::e2e {
namespace {

using namespace std::chrono_literals;

const std::string kWindow = SKYPRINT_BINARY_DIR "/skyprint";

// Saved pictures under log/ and how many of them are empty.
std::pair<int, int> Pictures(const std::string& folder) {
    int all = 0, empty = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder + "/log", ec)) {
        if (e.path().extension() != ".png") continue;
        ++all;
        if (e.file_size() == 0) ++empty;
    }
    return {all, empty};
}

// The window started in dir, keyed through method; SIGTERM once it has run a while (and
// after the rig has gone wrong); how long it took to end, with what it said.
struct Ending {
    bool ended = false;
    double seconds = 0.0;
    int signal = 0;
    std::string said;
};

Ending SigtermAfterAWhile(const TempDir& dir, const std::string& method,
                          const std::function<void()>& goWrong) {
    std::ofstream(dir / "SKEDTONE.INI") << "PA0XYZ NONE NONE\r\n";
    std::ofstream(dir / "SKYPRINT.INI") << "ptt=" << method << "\n";
    ChildProcess window(
        {{kWindow}, dir.path(), {{"QT_QPA_PLATFORM", "offscreen"}}, "", dir / "window.err"});
    Ending e;
    if (!window.Started()) return e;
    // Up and receiving, with its PTT open.
    std::this_thread::sleep_for(4s);
    if (!window.Running()) return e;
    goWrong();
    const auto sent = std::chrono::steady_clock::now();
    window.Signal(SIGTERM);
    e.ended = window.WaitFor(10s);
    e.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    e.signal = window.TermSignal();
    e.said = ReadText(dir / "window.err");
    std::printf("[ figures  ] the window ended %.2f s after SIGTERM\n", e.seconds);
    return e;
}

TEST(WindowExitSoundServer, SigtermEndsItWithinTwoSecondsWithTheRasterSavedWhateverTheRigSays) {
    if (!SoundServerPresent()) GTEST_SKIP() << kNoSoundServer;
    if (!RigctldInstalled()) GTEST_SKIP() << kNoRigctld;
    {
        SCOPED_TRACE("rigctld gone");
        TempDir dir;
        auto daemon = std::make_unique<Rigctld>();
        ASSERT_TRUE(daemon->Listening()) << "rigctld did not start on port " << daemon->Port();
        // The daemon dies under the running station; the release at the end finds nobody.
        const Ending e = SigtermAfterAWhile(dir, daemon->Method(), [&] { daemon->Stop(); });
        ASSERT_TRUE(e.ended) << "still running 10 s after SIGTERM\n" << e.said;
        EXPECT_LT(e.seconds, 2.0) << e.said;
        EXPECT_EQ(e.signal, 0);
        const auto [pictures, empty] = Pictures(dir.path());
        EXPECT_GE(pictures, 1) << e.said;
        EXPECT_EQ(empty, 0);
    }
    {
        SCOPED_TRACE("a rig that refuses PTT");
        TempDir dir;
        // Answers everything, refuses every keying and release, and says it is keyed.
        test::FakeRigctld rig([](int, const std::string& line) {
            if (line == "\\chk_vfo") return test::FakeReply{"0\n"};
            if (line == "t") return test::FakeReply{"1\n"};
            return test::FakeReply{"RPRT -9\n"};
        });
        ASSERT_GT(rig.Port(), 0);
        const Ending e =
            SigtermAfterAWhile(dir, "rigctld:127.0.0.1:" + std::to_string(rig.Port()), [] {});
        ASSERT_TRUE(e.ended) << "still running 10 s after SIGTERM\n" << e.said;
        EXPECT_LT(e.seconds, 2.0) << e.said;
        EXPECT_EQ(e.signal, 0);
        // Said where someone can read it, with no box to hold the end up.
        EXPECT_NE(e.said.find("The PTT did not release"), std::string::npos) << e.said;
        const auto [pictures, empty] = Pictures(dir.path());
        EXPECT_GE(pictures, 1) << e.said;
        EXPECT_EQ(empty, 0);
    }
}

}  // namespace
}  // namespace sky::e2e
