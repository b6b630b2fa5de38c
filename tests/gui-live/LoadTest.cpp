// SPDX-License-Identifier: GPL-3.0-or-later
// The window transmits for a minute on a machine made busy on purpose: stress-ng keeps both
// cores at work and the window thread itself is held up for a second, twice. What reaches
// the sink's monitor must be the offline transmission sample for sample, with no gap.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "e2e/ChildProcess.h"
#include "gui-live/LiveRig.h"
#include "gui-live/SoundSpan.h"

namespace sky::live {
namespace {

using namespace std::chrono_literals;
using e2e::ChildProcess;
using e2e::ReadText;
using e2e::RunResult;
using e2e::RunToEnd;
using e2e::ServerStreams;
using e2e::SoundServerPresent;
using e2e::TempDir;

const std::string kTool = SKYPRINT_BINARY_DIR "/skyprint-wav";
// Longer than the minute takes to send, so that the tone runs to the end.
constexpr const char* kText =
    "CQ CQ DE PA3XYZ PA3XYZ TEST TEST CQ CQ DE PA3XYZ PA3XYZ TEST TEST CQ CQ DE PA3XYZ "
    "PA3XYZ TEST TEST CQ CQ DE PA3XYZ PA3XYZ TEST TEST";
constexpr int kSeconds = 60;

std::vector<int16_t> Samples(const std::string& bytes, size_t from) {
    std::vector<int16_t> s(from < bytes.size() ? (bytes.size() - from) / 2 : 0);
    if (!s.empty()) std::memcpy(s.data(), bytes.data() + from, s.size() * 2);
    return s;
}

// The samples of a 16-bit mono WAV file's data chunk.
std::vector<int16_t> WavSamples(const std::string& path) {
    const std::string bytes = ReadText(path);
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0)
            return Samples(bytes.substr(0, at + 8 + size), at + 8);
        at += 8 + size + (size & 1);
    }
    return {};
}

TEST(GuiLiveLoadSoundServer, AMinuteOfTransmitUnderLoadAndAHeldWindowHasNoGap) {
    if (!SoundServerPresent()) GTEST_SKIP() << "no private sound server";
#ifdef SKYPRINT_SANITIZED_BUILD
    // Two busy cores, a held window and a window thread three times slower than shipped
    // make a load no operator's machine carries: the gap then says nothing of the program.
    GTEST_SKIP() << "timing under load is checked in the normal build";
#endif
    TempDir scratch("skyprint-load");
    ASSERT_FALSE(scratch.path().empty());
    const RunResult sim =
        RunToEnd({{kTool, "transmit", "--speed", "0", "--freq", "1000", "--text", kText,
                   "--seconds", std::to_string(kSeconds), scratch / "sim.wav"},
                  "",
                  {},
                  "",
                  ""},
                 scratch / "sim");
    ASSERT_EQ(sim.exitCode, 0) << sim.err;
    const std::vector<int16_t> want = WavSamples(scratch / "sim.wav");
    ASSERT_GT(want.size(), 50u * 11025);

    LiveRig rig;
    ASSERT_TRUE(rig.Start());
    QTest::keyClicks(rig.f().SendBox, kText);
    ChildProcess parec({{"parec", "--raw", "--format=s16le", "--rate=11025", "--channels=1",
                         "--latency-msec=100", "-d", "loop.monitor"},
                        "",
                        {},
                        scratch / "monitor.raw",
                        scratch / "parec.err"});
    ASSERT_TRUE(parec.Started());
    ASSERT_TRUE(WaitUntil(
        [&] { return ServerStreams("source-outputs", scratch / "pactl").size() >= 2; }, 10000));
    ChildProcess stress({{"stress-ng", "--cpu", "2", "--timeout", std::to_string(kSeconds + 10)},
                         "",
                         {},
                         "",
                         scratch / "stress.err"});
    QTest::qWait(500);
    const bool loaded = stress.Running();

    // The window thread is held up twice for a second, as by a slow dialog or repaint.
    for (const int at : {15000, 35000})
        QTimer::singleShot(at, [] { std::this_thread::sleep_for(1s); });
    rig.Click(rig.f().TransmitButton);
    ASSERT_EQ(rig.f().TransmitButton->Caption(), "Tx OFF");
    // The margin the output had left at its lowest, once the play-ahead had filled: read
    // beside the window thread, so that the held seconds are seen too.
    std::atomic<bool> sampling{true};
    std::atomic<uint64_t> leastAhead{UINT64_MAX};
    std::thread sampler([&] {
        std::this_thread::sleep_for(5s);
        while (sampling.load()) {
            const uint64_t ahead = rig.output.AheadSamples();
            if (ahead < leastAhead.load()) leastAhead.store(ahead);
            std::this_thread::sleep_for(5ms);
        }
    });
    QTest::qWait(kSeconds * 1000);
    sampling.store(false);
    sampler.join();
    const CallbackStatsSnapshot played = rig.output.Stats();
    const uint64_t underruns = rig.station().Underruns();
    const std::string notice = rig.f().NoticeLine->Caption();
    rig.Click(rig.f().TransmitButton);
    stress.Signal(SIGTERM);
    QTest::qWait(800);  // the tail through the server
    parec.Signal(SIGTERM);
    ASSERT_TRUE(parec.WaitFor(5s));

    const std::vector<int16_t> got = Samples(ReadText(scratch / "monitor.raw"), 0);
    const size_t wantStart = FirstSound(want), gotStart = FirstSound(got);
    ASSERT_LT(wantStart, want.size());
    ASSERT_LT(gotStart, got.size()) << "nothing came back";
    // Whatever the window put out before Tx OFF cut it, from its first sound on, is the
    // offline transmission; a gap would shift or silence the rest.
    const size_t n = std::min(want.size() - wantStart, EndOfSound(got) - gotStart);
    size_t same = 0;
    while (same < n && got[gotStart + same] == want[wantStart + same]) ++same;
    std::printf(
        "[ figures  ] %s; %zu of %zu samples (%.1f s) came back as sent; %llu underruns "
        "(%llu times nothing left to play, %llu the driver's); least play-ahead %.2f s; "
        "longest time between output callbacks %.0f ms\n",
        loaded ? "stress-ng on both cores" : "stress-ng missing: no extra load", same, n,
        static_cast<double>(same) / 11025, static_cast<unsigned long long>(underruns),
        static_cast<unsigned long long>(played.starved),
        static_cast<unsigned long long>(played.xruns),
        static_cast<double>(leastAhead.load()) / 11025, static_cast<double>(played.maxGapNs) / 1e6);
    EXPECT_GT(n, 45u * 11025) << "the transmission was cut short";
    EXPECT_EQ(same, n) << "the recording departs from the transmission at "
                       << static_cast<double>(same) / 11025 << " s";
    EXPECT_EQ(underruns, 0u);
    EXPECT_EQ(notice, "");
}

}  // namespace
}  // namespace sky::live
