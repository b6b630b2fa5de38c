// SPDX-License-Identifier: GPL-3.0-or-later
// With no sound server to reach (and no card), the live commands say so and end with
// status 1, leaving no file behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "e2e/ChildProcess.h"

namespace sky::e2e {
namespace {

using namespace std::chrono_literals;

const std::string kTool = SKYPRINT_BINARY_DIR "/skyprint-wav";

TEST(SoundServerMissing, LiveCommandsReportTheDeviceAndWriteNothing) {
    if (!SoundServerPresent())
        GTEST_SKIP() << kNoSoundServer << " (without it a sound card of this machine might answer)";
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"receive", "--speed", "2", "--seconds", "5", "--raster", "R.png", "--waterfall", "W.png",
          "--record", "rec.wav"},
         "cannot open the audio input device"},
        {{"transmit", "--live", "--speed", "2", "--freq", "1000", "--text", "CQ", "--seconds", "5"},
         "Cannot Open Audio Output Device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        TempDir work, nowhere("skyprint-nopulse"), logs;
        ASSERT_FALSE(work.path().empty() || nowhere.path().empty() || logs.path().empty());
        ChildCommand command{{kTool}, work.path(), {}, "", ""};
        command.argv.insert(command.argv.end(), c.args.begin(), c.args.end());
        // Only the child loses the server: a socket that is not there, an empty runtime
        // folder with no server of its own to find.
        command.env = {{"PULSE_SERVER", "unix:" + (nowhere / "native")},
                       {"PULSE_RUNTIME_PATH", nowhere.path()},
                       {"PULSE_COOKIE", nowhere / "cookie"}};
        const RunResult r = RunToEnd(command, logs / "tool", 30s);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 1) << r.err;  // -1 would be a crash
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(work.path()));
    }
}

}  // namespace
}  // namespace sky::e2e
