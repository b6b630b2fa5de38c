// SPDX-License-Identifier: GPL-3.0-or-later
// The PortAudio devices against a private sound server whose null sink's monitor is the
// default source (scripts/sound-server): what the output plays comes back on the input
// bit for bit, so the whole chain can be checked sample by sample. Tests named
// *SoundServer* run one at a time after the rest (./test), so the round trip is not starved.
#include "platform/portaudio/PortAudioDevices.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"

namespace sky {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kRate = 11025;
constexpr int kBlock = 4096;
constexpr int kInputBuffers = 8;

#define REQUIRE_SOUND_SERVER()                                                              \
    if (std::getenv("SKYPRINT_SOUND_SERVER") == nullptr)                                    \
    GTEST_SKIP() << "no private sound server: SKYPRINT_SOUND_SERVER is not set (start one " \
                    "with scripts/sound-server and export what it prints)"

// Noise that names its own position: sample n of a signal is a hash of n (and of which
// signal), so any gap, repeat or shift shows up at once.
int16_t Pattern(uint32_t n, uint32_t signal = 0) {
    uint32_t x = (n + signal * 0x01000193u) * 0x9E3779B1u;
    x ^= x >> 15;
    x *= 0x85EBCA77u;
    x ^= x >> 13;
    return static_cast<int16_t>(x >> 16);
}

// Every completion as the client sees it. Runs on the driver thread, so fixed storage.
class CompletionLog {
public:
    struct Entry {
        int index = -1;
        bool onCaller = false;  // delivered on the test's own thread (by Stop/Reset/Close)
    };

    void Add(int index) {
        const bool onCaller = std::this_thread::get_id() == caller_;
        if (!onCaller) {
            const uint64_t n = skytest::AllocationsOnThisThread();
            if (n > driverAllocations_.load()) driverAllocations_.store(n);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (count_ < static_cast<int>(entries_.size()))
            entries_[static_cast<size_t>(count_)] = {index, onCaller};
        ++count_;
    }
    int Count() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }
    Entry At(int i) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_[static_cast<size_t>(i)];
    }
    // C++ allocations seen on the driver threads so far.
    uint64_t DriverAllocations() const { return driverAllocations_.load(); }

private:
    const std::thread::id caller_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    std::array<Entry, 4096> entries_{};
    int count_ = 0;
    std::atomic<uint64_t> driverAllocations_{0};
};

// What the device must hold, in order: every completion must name the oldest.
class HeldModel {
public:
    void HandOver(int index) {
        if (std::find(held_.begin(), held_.end(), index) == held_.end()) held_.push_back(index);
    }
    // The completions logged since the last call, each checked against the model.
    std::vector<CompletionLog::Entry> Take(const CompletionLog& log) {
        std::vector<CompletionLog::Entry> fresh;
        for (const int n = log.Count(); seen_ < n; ++seen_) {
            const CompletionLog::Entry e = log.At(seen_);
            EXPECT_FALSE(held_.empty()) << "completion of " << e.index << " for nothing held";
            if (!held_.empty()) {
                EXPECT_EQ(e.index, held_.front()) << "completion " << seen_ << " out of order";
                held_.pop_front();
            }
            fresh.push_back(e);
        }
        return fresh;
    }
    const std::deque<int>& Held() const { return held_; }

private:
    std::deque<int> held_;
    int seen_ = 0;
};

struct InputLog : SoundInput::Client, CompletionLog {
    void InputBufferDone(int index) override { Add(index); }
};
struct OutputLog : SoundOutput::Client, CompletionLog {
    void OutputBlockDone(int index) override { Add(index); }
};

// The capture side as the station runs it: eight buffers, each handed straight back
// once its completion has been seen and its samples copied.
struct Capture {
    InputLog log;  // before the device, which may report to it as it closes
    PortAudioInput device;
    HeldModel model;
    std::array<std::array<int16_t, kBlock>, kInputBuffers> buffers{};
    std::vector<int16_t> recording;

    void HandOver(int i) {
        model.HandOver(i);
        device.AddBuffer(i, buffers[static_cast<size_t>(i)].data(), kBlock);
    }
    // Copies and hands back what the driver filled; returns what came back.
    std::vector<CompletionLog::Entry> Pump(bool handBack = true) {
        std::vector<CompletionLog::Entry> done = model.Take(log);
        for (const auto& e : done) {
            if (e.onCaller) continue;  // returned by Stop/Reset: not a full recording
            const auto& b = buffers[static_cast<size_t>(e.index)];
            recording.insert(recording.end(), b.begin(), b.end());
            if (handBack) HandOver(e.index);
        }
        return done;
    }
    void PumpFor(Clock::duration d) {
        const Clock::time_point end = Clock::now() + d;
        while (Clock::now() < end) {
            Pump();
            std::this_thread::sleep_for(milliseconds(2));
        }
    }
};

struct Playback {
    OutputLog log;
    PortAudioOutput device;
    HeldModel model;
    std::array<std::array<int16_t, kBlock>, 2> blocks{};

    // Block i gets samples first..first+4096 of a signal.
    void Write(int i, uint32_t first, uint32_t signal) {
        auto& b = blocks[static_cast<size_t>(i)];
        for (int k = 0; k < kBlock; ++k) b[static_cast<size_t>(k)] = Pattern(first + k, signal);
        model.HandOver(i);
        device.Write(i, b.data(), kBlock);
    }
};

// Where the samples first..first+n of a signal begin in the recording; -1 when nowhere.
long Find(const std::vector<int16_t>& rec, uint32_t first, uint32_t signal, int n = 32) {
    for (size_t j = 0; j + static_cast<size_t>(n) <= rec.size(); ++j) {
        int k = 0;
        while (k < n && rec[j + static_cast<size_t>(k)] == Pattern(first + k, signal)) ++k;
        if (k == n) return static_cast<long>(j);
    }
    return -1;
}

// Follows the signal through the recording from offset: each sample must be the next
// one of the signal, except for silence slipped in, which is skipped and counted.
struct Walk {
    uint32_t matched = 0;  // signal samples found, in order
    size_t end = 0;        // where in the recording the walk stopped
    long gaps = 0;         // stretches of slipped-in silence
    long silence = 0;      // their samples
};
Walk WalkSignal(const std::vector<int16_t>& rec, size_t offset, uint32_t count, uint32_t signal) {
    Walk w;
    size_t j = offset;
    bool inGap = false;
    while (w.matched < count && j < rec.size()) {
        if (rec[j] == Pattern(w.matched, signal)) {
            ++w.matched;
            inGap = false;
        } else if (rec[j] == 0) {
            if (!inGap) ++w.gaps;
            inGap = true;
            ++w.silence;
        } else {
            break;
        }
        ++j;
    }
    w.end = j;
    return w;
}

void Report(const char* name, const CallbackStatsSnapshot& s) {
    const double blocks = static_cast<double>(s.frames) / kBlock;
    std::printf(
        "[ stats    ] %s: %llu callbacks, %.0f samples each; callback work %.2f us per %d-sample "
        "block (mean %.2f us, max %.2f us per callback); longest wait between callbacks %.1f ms; "
        "%llu xruns, %llu idle samples\n",
        name, static_cast<unsigned long long>(s.callbacks),
        s.callbacks ? static_cast<double>(s.frames) / static_cast<double>(s.callbacks) : 0.0,
        blocks > 0 ? static_cast<double>(s.busyNs) / 1000.0 / blocks : 0.0, kBlock,
        s.callbacks ? static_cast<double>(s.busyNs) / 1000.0 / static_cast<double>(s.callbacks)
                    : 0.0,
        static_cast<double>(s.maxBusyNs) / 1000.0, static_cast<double>(s.maxGapNs) / 1e6,
        static_cast<unsigned long long>(s.xruns), static_cast<unsigned long long>(s.idleSamples));
}

// Counts the wake-ups a device gives: one for each completion, on whichever thread.
struct CountingSignal : BufferSignal {
    void Notify() override { ++count; }
    std::atomic<int> count{0};
};

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

TEST(PortAudioDevices, DoNothingWhileNotOpen) {
    InputLog inLog;
    OutputLog outLog;
    std::array<int16_t, kBlock> buffer{};
    PortAudioInput input;
    PortAudioOutput output;
    input.AddBuffer(0, buffer.data(), kBlock);
    input.Start();
    input.Stop();
    input.Reset();
    input.Close();
    output.Write(0, buffer.data(), kBlock);
    output.Reset();
    output.Close();
    EXPECT_FALSE(input.IsOpen());
    EXPECT_FALSE(output.IsOpen());
    EXPECT_EQ(inLog.Count() + outLog.Count(), 0);
}

// With no sound server and no card PortAudio finds no device: both opens fail quietly.
// In a child process, so that its environment cannot leak into the other tests.
TEST(PortAudioSoundServer, OpenFailsWithoutAnyServer) {
    if (std::filesystem::exists("/dev/snd") && !std::filesystem::is_empty("/dev/snd"))
        GTEST_SKIP() << "this machine has a sound card, so a device would open";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            char dir[] = "/tmp/skyprint-nosound-XXXXXX";
            if (mkdtemp(dir) == nullptr) std::_Exit(10);
            const std::string empty = dir;
            setenv("PULSE_RUNTIME_PATH", empty.c_str(), 1);
            setenv("PULSE_SERVER", ("unix:" + empty + "/native").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", empty.c_str(), 1);
            InputLog inLog;
            OutputLog outLog;
            PortAudioInput input;
            PortAudioOutput output;
            const bool in = input.Open(kRate, &inLog);
            const bool out = output.Open(kRate, &outLog);
            input.Close();
            output.Close();
            rmdir(dir);
            std::_Exit((in ? 1 : 0) | (out ? 2 : 0));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PortAudioSoundServer, RoundTripThroughTheNullSinkIsWholeAndKeepsTheBufferRules) {
    REQUIRE_SOUND_SERVER();
    Capture cap;
    Playback play;
    cap.recording.reserve(static_cast<size_t>(kRate) * 45);
    CountingSignal capWakes, playWakes;
    cap.device.SetBufferSignal(&capWakes);
    play.device.SetBufferSignal(&playWakes);

    ASSERT_TRUE(cap.device.Open(kRate, &cap.log)) << "cannot open the input";
    EXPECT_FALSE(cap.device.Open(kRate, &cap.log)) << "already open";
    ASSERT_TRUE(play.device.Open(kRate, &play.log)) << "cannot open the output";
    for (int i = 0; i < kInputBuffers; ++i) cap.HandOver(i);
    cap.device.Start();
    cap.PumpFor(milliseconds(300));

    // Output reset: both blocks are back, in order, by the time Reset returns (the callback
    // takes each into its play-ahead ring as soon as it fits, and hands it back then), and
    // what the device had not yet played never reaches the air.
    constexpr uint32_t kResetSignal = 7;
    const Clock::time_point firstWrite = Clock::now();
    play.Write(0, 0, kResetSignal);
    play.Write(1, kBlock, kResetSignal);
    cap.PumpFor(milliseconds(50));
    Clock::time_point t = Clock::now();
    play.device.Reset();
    const double resetMs = MsSince(t);
    // Before then the callback cannot have reached the end of the first block, even with
    // the stream's latency taken ahead: only a device that played on could put it on air.
    const bool resetInTime = MsSince(firstWrite) < 200;
    {
        const auto back = play.model.Take(play.log);
        ASSERT_EQ(back.size(), 2u);
        EXPECT_TRUE(play.model.Held().empty());
        EXPECT_EQ(play.device.AheadSamples(), 0u) << "the reset left audio to play";
    }

    // 30 s of signal in two circulating blocks, written back as each one finishes, as
    // the station's refill does; the input records into eight circulating buffers.
    constexpr uint32_t kSignal = 1;
    constexpr int kBlocksToPlay = 81;  // 30.1 s
    int written = 0, current = 0;
    std::array<bool, 2> free{false, false};
    play.Write(0, 0, kSignal);
    play.Write(1, kBlock, kSignal);
    written = 2;
    const Clock::time_point roundTripStart = Clock::now();
    while (!play.model.Held().empty() && MsSince(roundTripStart) < 60000) {
        cap.Pump();
        for (const auto& e : play.model.Take(play.log)) {
            EXPECT_FALSE(e.onCaller) << "a played block is reported from the driver thread";
            free[static_cast<size_t>(e.index)] = true;
        }
        if (written < kBlocksToPlay && free[static_cast<size_t>(current)]) {
            free[static_cast<size_t>(current)] = false;
            play.Write(current, static_cast<uint32_t>(written) * kBlock, kSignal);
            ++written;
            current ^= 1;
        }
        std::this_thread::sleep_for(milliseconds(2));
    }
    ASSERT_EQ(written, kBlocksToPlay);
    ASSERT_TRUE(play.model.Held().empty()) << "playback did not finish";
    // The last blocks came back as they went into the play-ahead ring: it plays out first.
    while (play.device.AheadSamples() > 0 && MsSince(roundTripStart) < 60000)
        cap.PumpFor(milliseconds(20));
    cap.PumpFor(milliseconds(800));  // the tail through the server
    const CallbackStatsSnapshot outStats = play.device.Stats();

    // Input stop: the buffer being filled comes back before Stop returns; the others stay,
    // in order, and nothing is filled until the restart.
    cap.Pump();
    t = Clock::now();
    cap.device.Stop();
    const double stopMs = MsSince(t);
    {
        const auto back = cap.Pump(false);
        ASSERT_FALSE(back.empty());
        EXPECT_TRUE(back.back().onCaller) << "the stop's completion comes before Stop returns";
        for (size_t i = 0; i + 1 < back.size(); ++i) EXPECT_FALSE(back[i].onCaller);
        EXPECT_EQ(cap.model.Held().size(), static_cast<size_t>(kInputBuffers) - back.size());
        for (const auto& e : back) cap.HandOver(e.index);
    }
    const int front = cap.model.Held().front();
    cap.HandOver(front);  // still held: stays queued once
    const int beforeIdle = cap.log.Count();
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_EQ(cap.log.Count(), beforeIdle) << "a stopped input filled a buffer";
    cap.device.Start();
    const int beforeRun = cap.log.Count();
    while (cap.log.Count() - beforeRun < kInputBuffers + 1 && MsSince(t) < 10000)
        cap.PumpFor(milliseconds(20));
    EXPECT_GE(cap.log.Count() - beforeRun, kInputBuffers + 1) << "the restarted input stalled";

    // Input reset while recording: every buffer held comes back, in order, before it returns.
    cap.Pump();
    cap.device.Reset();
    {
        const auto back = cap.Pump(false);
        ASSERT_FALSE(back.empty());
        EXPECT_TRUE(back.back().onCaller);
        EXPECT_TRUE(cap.model.Held().empty());
    }
    const CallbackStatsSnapshot inStats = cap.device.Stats();

    // Close while recording and while playing: all comes back, then never anything more.
    for (int i = 0; i < kInputBuffers; ++i) cap.HandOver(i);
    cap.device.Start();
    cap.PumpFor(milliseconds(450));
    play.Write(0, 0, kSignal);
    play.Write(1, kBlock, kSignal);
    cap.device.Close();
    play.device.Close();
    cap.Pump(false);
    play.model.Take(play.log);
    EXPECT_TRUE(cap.model.Held().empty());
    EXPECT_TRUE(play.model.Held().empty());
    const int inAfterClose = cap.log.Count(), outAfterClose = play.log.Count();
    std::this_thread::sleep_for(milliseconds(400));
    EXPECT_EQ(cap.log.Count(), inAfterClose) << "input completion after Close";
    EXPECT_EQ(play.log.Count(), outAfterClose) << "output completion after Close";

    EXPECT_EQ(capWakes.count.load(), cap.log.Count()) << "a wake-up for each input completion";
    EXPECT_EQ(playWakes.count.load(), play.log.Count()) << "a wake-up for each output completion";
    EXPECT_EQ(cap.log.DriverAllocations(), 0u) << "the input callback allocated";
    EXPECT_EQ(play.log.DriverAllocations(), 0u) << "the output callback allocated";

    // The signal came back whole: from where it starts, every played block follows the
    // one before without gap, repeat or changed sample. Only when PortAudio reported that
    // the system ran late (an underrun) may silence have been slipped in, one stretch per
    // report; even then no sample may be lost, repeated or changed.
    const std::vector<int16_t>& rec = cap.recording;
    const long offset = Find(rec, 0, kSignal);
    ASSERT_GE(offset, 0) << "the played signal is nowhere in " << rec.size() << " recorded samples";
    const uint32_t played = static_cast<uint32_t>(kBlocksToPlay) * kBlock;
    const Walk walk = WalkSignal(rec, static_cast<size_t>(offset), played, kSignal);
    if (walk.matched < played) {
        const long found = Find(rec, walk.matched, kSignal);
        ADD_FAILURE() << "signal sample " << walk.matched << " (block " << walk.matched / kBlock
                      << ") did not come back where it belonged but "
                      << (found < 0 ? std::string("nowhere")
                                    : "shifted by " +
                                          std::to_string(found - static_cast<long>(walk.end)) +
                                          " samples")
                      << (walk.end >= rec.size() ? " (the recording ended)" : "");
    }
    const uint64_t underruns = outStats.xruns + inStats.xruns;
    EXPECT_LE(static_cast<uint64_t>(walk.gaps), underruns)
        << walk.silence << " samples of silence slipped in";
    if (resetInTime) {
        EXPECT_EQ(Find(rec, kBlock - 32, kResetSignal), -1) << "the reset block played on";
        EXPECT_EQ(Find(rec, kBlock, kResetSignal), -1) << "the block queued behind it played";
    } else {
        std::printf("[ note     ] this thread ran too late to check that Reset stops playback\n");
    }

    const long resetHead = Find(rec, 0, kResetSignal);
    if (resetHead >= 0)
        std::printf(
            "[ stats    ] output Reset: the first block sounded for at most %ld of its "
            "%d samples\n",
            offset - resetHead, kBlock);
    Report("input ", inStats);
    Report("output", outStats);
    std::printf(
        "[ stats    ] round trip: %d blocks (%.1f s), %s at offset %ld, %s; %ld stretches of "
        "silence (%ld samples) slipped in by %llu reported underruns; output Reset %.1f ms, input "
        "Stop %.1f ms\n",
        kBlocksToPlay, static_cast<double>(played) / kRate,
        walk.matched == played ? "whole" : "NOT WHOLE", offset,
        walk.matched == played && walk.gaps == 0 ? "bit-exact" : "not bit-exact", walk.gaps,
        walk.silence, static_cast<unsigned long long>(underruns), resetMs, stopMs);
}

}  // namespace
}  // namespace sky
