// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the private sound server: it records from start-up, sends what is typed
// as a 1000 Hz Hell tone that comes back on the sink's monitor, and records again after
// transmit off. Without a server it warns, and everything else keeps working.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/ChildProcess.h"
#include "gui-live/LiveRig.h"
#include "support/SentText.h"

namespace sky::live {
namespace {

using namespace std::chrono_literals;
using e2e::ChildCommand;
using e2e::ChildProcess;
using e2e::ReadText;
using e2e::ServerStreams;
using e2e::SoundServerPresent;
using e2e::TempDir;

constexpr const char* kSkipMessage =
    "no private sound server: run through ./test, or start scripts/sound-server and set "
    "SKYPRINT_SOUND_SERVER=1";
constexpr const char* kInputWarning = "Cannot Open Audio Input Device";
constexpr const char* kOutputWarning = "Cannot Open Audio Output Device";

std::vector<int16_t> ReadRaw16(const std::string& path) {
    const std::string bytes = ReadText(path);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Amplitude of the f Hz component of a Hann-weighted stretch at 11025 samples/s.
double ToneAmplitude(const int16_t* x, int n, double f) {
    const double w = 2.0 * M_PI * f / 11025.0;
    double re = 0, im = 0, gain = 0;
    for (int i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / n);
        re += hann * x[i] * std::cos(w * i);
        im -= hann * x[i] * std::sin(w * i);
        gain += hann;
    }
    return 2.0 * std::hypot(re, im) / gain;
}

struct ToneCount {
    int windows = 0;  // 256-sample stretches looked at
    int tone = 0;     // of which carry a strong 1000 Hz tone and little else
    double loudest = 0;
};

// Hell is a keyed tone: the recording must hold stretches of a strong 1000 Hz tone
// whose neighbours, a few hundred hertz away, stay far below it.
ToneCount CountToneWindows(const std::vector<int16_t>& s) {
    constexpr int kWindow = 256;
    ToneCount c;
    for (size_t at = 0; at + kWindow <= s.size(); at += kWindow) {
        ++c.windows;
        const double tone = ToneAmplitude(&s[at], kWindow, 1000.0);
        c.loudest = std::max(c.loudest, tone);
        double other = 0;
        for (const double f : {500.0, 700.0, 1300.0, 1500.0, 2000.0})
            other = std::max(other, ToneAmplitude(&s[at], kWindow, f));
        if (tone > 10000.0 && tone > 10.0 * other) ++c.tone;
    }
    return c;
}

TEST(GuiLiveSoundServer, WindowRecordsSendsTheToneAndRecordsAgain) {
    if (!SoundServerPresent()) GTEST_SKIP() << kSkipMessage;
    TempDir scratch("skyprint-gui-live");
    ASSERT_FALSE(scratch.path().empty());
    LiveRig rig;
    ASSERT_TRUE(rig.Start());
    EXPECT_TRUE(rig.messages.messages.empty());
    ASSERT_TRUE(rig.input.IsOpen());
    rig.f().SpeedGroup->item(2)->click();  // speed 2: many glyph pixels in a short time
    ASSERT_EQ(ItemOf(rig.station().ReceiveState().SpeedIndex), 2);
    ASSERT_TRUE(WaitUntil([&] { return rig.Captured() >= 3; }, 5000))
        << "blocks captured: " << rig.Captured();
    EXPECT_GE(rig.input.Stats().completions, 3u);

    QTest::keyClicks(rig.f().SendBox, "cq cq");
    ASSERT_EQ(rig.f().SendBox->Text(), "CQ CQ");

    // A second listener on the monitor, beside the window's own input.
    const std::string recording = scratch / "monitor.raw";
    ChildProcess parec(
        {{"parec", "--raw", "--format=s16le", "--rate=11025", "--channels=1", "-d", "loop.monitor"},
         "",
         {},
         recording,
         scratch / "parec.err"});
    ASSERT_TRUE(parec.Started());
    ASSERT_TRUE(WaitUntil(
        [&] { return ServerStreams("source-outputs", scratch / "pactl").size() >= 2; }, 10000))
        << ReadText(scratch / "parec.err");

    rig.Click(rig.f().TransmitButton);
    ASSERT_EQ(rig.f().TransmitButton->Caption(), "Tx OFF");
    EXPECT_FALSE(rig.input.IsOpen());
    ASSERT_TRUE(rig.output.IsOpen());
    QTest::qWait(7000);
    // The blocks circulate, and the feeder has moved what was typed to the sent box.
    const CallbackStatsSnapshot played = rig.output.Stats();
    EXPECT_GE(played.completions, 12u) << "7 s is about 19 blocks";
    EXPECT_EQ(test::SentText(*rig.f().SentBox).substr(0, 2), "CQ");
    EXPECT_TRUE(rig.messages.messages.empty());

    const uint32_t before = rig.Captured();
    rig.Click(rig.f().TransmitButton);
    EXPECT_EQ(rig.f().TransmitButton->Caption(), "Tx ON");
    EXPECT_FALSE(rig.output.IsOpen());
    ASSERT_TRUE(rig.input.IsOpen());
    EXPECT_TRUE(WaitUntil([&] { return rig.Captured() >= before + 3; }, 5000))
        << "blocks captured since transmit off: " << rig.Captured() - before;
    EXPECT_TRUE(rig.messages.messages.empty());

    parec.Signal(SIGTERM);
    ASSERT_TRUE(parec.WaitFor(5s));
    const std::vector<int16_t> heard = ReadRaw16(recording);
    ASSERT_GT(heard.size(), 8u * 11025) << ReadText(scratch / "parec.err");
    const ToneCount c = CountToneWindows(heard);
    std::printf(
        "[ figures  ] monitor: %.1f s, %d of %d windows with the 1000 Hz tone, "
        "loudest %.0f; output blocks played %llu, idle samples %llu\n",
        heard.size() / 11025.0, c.tone, c.windows, c.loudest,
        static_cast<unsigned long long>(played.completions),
        static_cast<unsigned long long>(played.idleSamples));
    // Speed 2 keys about a third of the time; well over a second of tone in all.
    EXPECT_GT(c.tone, 50);
    EXPECT_GT(c.loudest, 20000.0);
}

// The child: this binary with no server to reach; run by the test after it.
TEST(GuiLiveNoServerChild, WindowWarnsAndKeepsWorking) {
    LiveRig rig;
    ASSERT_TRUE(rig.Start());
    ASSERT_EQ(rig.messages.Count(kInputWarning), 1);
    EXPECT_TRUE(rig.messages.messages[0].notice);  // on the notice line, not in a box
    EXPECT_FALSE(rig.input.IsOpen());
    QTest::qWait(800);
    EXPECT_EQ(rig.Captured(), 0u);

    // With no output there is nothing to send: the key goes off again at once and the
    // station stays in receive, with what was typed kept for the next try.
    QTest::keyClicks(rig.f().SendBox, "cq");
    rig.Click(rig.f().TransmitButton);
    EXPECT_EQ(rig.f().TransmitButton->Caption(), "Tx ON");
    EXPECT_FALSE(rig.f().TxSign->Visible());
    EXPECT_EQ(rig.messages.Count(kOutputWarning), 1);
    EXPECT_FALSE(rig.output.IsOpen());
    QTest::qWait(800);
    EXPECT_EQ(rig.f().SendBox->Text(), "CQ");
    EXPECT_EQ(rig.f().SentBox->Text(), "");
    EXPECT_TRUE(rig.f().SpeedGroup->isEnabled());
    EXPECT_GE(rig.messages.Count(kInputWarning), 2) << "each return to receive tries again";

    rig.f().SpeedGroup->item(1)->click();
    EXPECT_EQ(ItemOf(rig.station().ReceiveState().SpeedIndex), 1);
    rig.Click(rig.f().BeaconButton);
    EXPECT_EQ(rig.f().BeaconButton->Caption(), "Beacon OFF");
    EXPECT_TRUE(rig.f().BeaconSign->Visible());
}

TEST(GuiLiveSoundServer, WithoutAServerTheWindowWarnsAndKeepsWorking) {
    if (!SoundServerPresent())
        GTEST_SKIP() << kSkipMessage << " (without it a sound card of this machine might answer)";
    TempDir nowhere("skyprint-nopulse"), logs("skyprint-gui-live");
    ASSERT_FALSE(nowhere.path().empty() || logs.path().empty());
    // This binary again, where PortAudio has never run, with no server to find.
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    ChildCommand command{{std::string(self, static_cast<size_t>(n))},
                         "",
                         {},
                         logs / "child.out",
                         logs / "child.err"};
    command.env = {{kRoleVariable, kNoServerRole},
                   {"PULSE_SERVER", "unix:" + (nowhere / "native")},
                   {"PULSE_RUNTIME_PATH", nowhere.path()},
                   {"PULSE_COOKIE", nowhere / "cookie"}};
    ChildProcess child(command);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitFor(60s));
    const std::string out = ReadText(logs / "child.out") + ReadText(logs / "child.err");
    EXPECT_EQ(child.ExitCode(), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace
}  // namespace sky::live
