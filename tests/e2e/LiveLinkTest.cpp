// SPDX-License-Identifier: GPL-3.0-or-later
// Two processes on one sound server: `receive` listens on the null sink's monitor while
// `transmit --live` plays into the sink. What the receiver prints must be what the same
// transmission, simulated and decoded offline, prints.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <string>

#include "e2e/BandFrames.h"
#include "e2e/ChildProcess.h"

namespace sky::e2e {
namespace {

using namespace std::chrono_literals;

const std::string kTool = SKYPRINT_BINARY_DIR "/skyprint-wav";
constexpr const char* kText = "CQ CQ DE PA3XYZ";
// At speed 2 the tone of "CQ CQ" ends 18.5 s after the output opens and "D" starts at
// 22.0 s: both transmissions end in the silence of the space between, so audio that
// comes through up to 3 s late (underruns on a busy machine) still shows all of it.
constexpr const char* kTransmitSeconds = "21.5";
constexpr const char* kReceiveSeconds = "28";
constexpr double kFrameSeconds = 256.0 / 11025.0;  // speed 2: 16 frames a block
constexpr int kMostLate = 130;                     // frames, 3 s

TEST(SoundServerLink, ReceiverPrintsWhatTheLiveTransmitterSends) {
    if (!SoundServerPresent()) GTEST_SKIP() << kNoSoundServer;
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());

    ChildProcess receiver(
        {{kTool, "receive", "--speed", "2", "--seconds", kReceiveSeconds, "--raster", "R.png"},
         dir.path(),
         {},
         "",
         dir / "receive.err"});
    ASSERT_TRUE(receiver.Started());
    // On the air only once the receiver records, so the whole transmission is heard.
    ASSERT_TRUE(PollUntil([&] { return !ServerStreams("source-outputs", dir / "pactl").empty(); },
                          10s, 50ms))
        << ReadText(dir / "receive.err");

    const auto onAir = std::chrono::steady_clock::now();
    const RunResult live = RunToEnd({{kTool, "transmit", "--live", "--speed", "2", "--freq", "1000",
                                      "--text", kText, "--seconds", kTransmitSeconds},
                                     dir.path(),
                                     {},
                                     "",
                                     ""},
                                    dir / "live", 40s);
    const double liveSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - onAir).count();
    ASSERT_TRUE(live.finished);
    EXPECT_EQ(live.exitCode, 0) << live.err;
    EXPECT_GT(liveSeconds, 21.0);

    ASSERT_TRUE(receiver.WaitFor(40s));
    const std::string received = ReadText(dir / "receive.err");
    ASSERT_EQ(receiver.ExitCode(), 0) << received;
    EXPECT_NE(received.find("received"), std::string::npos) << received;

    const RunResult sim = RunToEnd({{kTool, "transmit", "--speed", "2", "--freq", "1000", "--text",
                                     kText, "--seconds", kTransmitSeconds, "sim.wav"},
                                    dir.path(),
                                    {},
                                    "",
                                    ""},
                                   dir / "sim");
    ASSERT_EQ(sim.exitCode, 0) << sim.err;
    const RunResult decoded = RunToEnd(
        {{kTool, "decode", "--speed", "2", "sim.wav", "--raster", "S.png"}, dir.path(), {}, "", ""},
        dir / "decode");
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;

    const std::vector<int> got = BandLevels(QImage(QString::fromStdString(dir / "R.png")));
    const std::vector<int> want = BandLevels(QImage(QString::fromStdString(dir / "S.png")));
    ASSERT_FALSE(got.empty()) << "R.png is not a raster";
    ASSERT_FALSE(want.empty()) << "S.png is not a raster";

    // Any shift along the whole band: the two runs started their displays at other moments.
    const BandComparison bands(want, got);
    const Alignment a = bands.Align(static_cast<int>(want.size()), kMostLate);
    // "CQ CQ" and more: far more than a stray trace.
    ASSERT_GT(a.referenceDark, 300);
    std::printf(
        "[ figures  ] shift %d frames (%.2f s, %.1f glyph columns), %d slip(s); "
        "%d glyph frames: %d right with edges within a frame (%.1f %%), %d exactly "
        "(%.1f %%)\n",
        a.shift, a.shift * kFrameSeconds, a.shift / 28.0, a.slips, a.glyph, a.right,
        100.0 * a.Match(), a.exact, 100.0 * a.ExactMatch());
    ::testing::Test::RecordProperty("shift_frames", a.shift);
    ::testing::Test::RecordProperty("slips", a.slips);
    ::testing::Test::RecordProperty("match_permille", static_cast<int>(1000 * a.Match()));
    ::testing::Test::RecordProperty("exact_permille", static_cast<int>(1000 * a.ExactMatch()));
    EXPECT_GE(a.Match(), 0.95) << "simulated|received per frame, a glyph column a line:\n"
                               << bands.Picture(a);
}

}  // namespace
}  // namespace sky::e2e
