// SPDX-License-Identifier: GPL-3.0-or-later
// A polite kill ends the window within two seconds whatever its rig answers, and the raster
// is saved on the way out: a desktop logout or a service stop must not have to kill it hard.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "e2e/ChildProcess.h"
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

TEST(WindowExitSoundServer, SigtermEndsItWithinTwoSecondsWithTheRasterSavedWhenRigctldIsGone) {
    if (!SoundServerPresent()) GTEST_SKIP() << kNoSoundServer;
    if (!RigctldInstalled()) GTEST_SKIP() << kNoRigctld;
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    auto daemon = std::make_unique<Rigctld>();
    ASSERT_TRUE(daemon->Listening()) << "rigctld did not start on port " << daemon->Port();
    std::ofstream(dir / "SKEDTONE.INI") << "PA0XYZ NONE NONE\r\n";
    std::ofstream(dir / "SKYPRINT.INI") << "ptt=" << daemon->Method() << "\n";

    ChildProcess window(
        {{kWindow}, dir.path(), {{"QT_QPA_PLATFORM", "offscreen"}}, "", dir / "window.err"});
    ASSERT_TRUE(window.Started());
    // Up and receiving, with its PTT open on the daemon.
    std::this_thread::sleep_for(4s);
    ASSERT_TRUE(window.Running()) << ReadText(dir / "window.err");

    // The daemon dies under the running station; the release at the end finds nobody.
    daemon->Stop();
    const auto sent = std::chrono::steady_clock::now();
    window.Signal(SIGTERM);
    ASSERT_TRUE(window.WaitFor(10s)) << "still running 10 s after SIGTERM";
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_LT(took, 2.0) << ReadText(dir / "window.err");
    EXPECT_EQ(window.TermSignal(), 0);
    const auto [pictures, empty] = Pictures(dir.path());
    EXPECT_GE(pictures, 1) << ReadText(dir / "window.err");
    EXPECT_EQ(empty, 0);
}

}  // namespace
}  // namespace sky::e2e
