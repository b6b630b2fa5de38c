// SPDX-License-Identifier: GPL-3.0-or-later
// Devices chosen by name on the private sound server (scripts/sound-server): every device
// the listing offers opens as itself, a sink of the test's own carries what is played into
// it to its monitor and nowhere else, and a name that is not there opens the default with
// a notice naming it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/PrivateSink.h"
#include "platform/portaudio/PortAudioDevices.h"
#include "platform/portaudio/SoundDeviceList.h"

namespace sky {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 11025;
constexpr int kBlock = 4096;

#define REQUIRE_SOUND_SERVER() \
    if (!e2e::SoundServerPresent()) GTEST_SKIP() << e2e::kNoSoundServer

int16_t Pattern(uint32_t n) {
    uint32_t x = (n + 0x5EED) * 0x9E3779B1u;
    x ^= x >> 15;
    x *= 0x85EBCA77u;
    x ^= x >> 13;
    return static_cast<int16_t>(x >> 16);
}

// Records from a device through eight circulating buffers, as the station does.
class Recorder : public SoundInput::Client {
public:
    explicit Recorder(const std::string& name) { device_.SetDeviceName(name); }
    ~Recorder() override { device_.Close(); }

    bool Start() {
        if (!device_.Open(kRate, this)) return false;
        for (int i = 0; i < 8; ++i) device_.AddBuffer(i, buffers_[i].data(), kBlock);
        device_.Start();
        return true;
    }
    const PortAudioInput& Device() const { return device_; }
    // Copies the buffers filled so far and hands them back.
    void Pump() {
        std::vector<int> done;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done.swap(done_);
        }
        for (const int i : done) {
            recording.insert(recording.end(), buffers_[i].begin(), buffers_[i].end());
            device_.AddBuffer(i, buffers_[i].data(), kBlock);
        }
    }
    void InputBufferDone(int index) override {
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(index);
    }

    std::vector<int16_t> recording;

private:
    std::array<std::array<int16_t, kBlock>, 8> buffers_{};
    std::mutex mutex_;
    std::vector<int> done_;
    PortAudioInput device_;  // last: closed (in the destructor) while the rest still exists
};

struct BlockCounter : SoundOutput::Client {
    void OutputBlockDone(int) override { ++done; }
    std::atomic<int> done{0};
};

std::vector<int16_t> WithoutSilence(const std::vector<int16_t>& samples) {
    std::vector<int16_t> out;
    std::copy_if(samples.begin(), samples.end(), std::back_inserter(out),
                 [](int16_t s) { return s != 0; });
    return out;
}

TEST(NamedDevicesSoundServer, ListingStartsWithTheDefaultAndEveryEntryOpensAsItself) {
    REQUIRE_SOUND_SERVER();
    const std::vector<SoundDeviceEntry> devices = ListSoundDevices();
    ASSERT_GE(devices.size(), 4u);
    const auto firstOutput = std::find_if(devices.begin(), devices.end(), [](const auto& d) {
        return d.direction == SoundDirection::Output;
    });
    ASSERT_NE(firstOutput, devices.end());
    EXPECT_TRUE(std::all_of(firstOutput, devices.end(), [](const auto& d) {
        return d.direction == SoundDirection::Output;
    })) << "inputs first, then outputs";
    for (const auto& first : {devices.front(), *firstOutput}) {
        EXPECT_EQ(first.name, kDefaultSoundDevice);
        EXPECT_EQ(first.kind, SoundDeviceKind::Default);
    }
    const auto has = [&](SoundDirection direction, const char* name) {
        return std::any_of(devices.begin(), devices.end(), [&](const SoundDeviceEntry& d) {
            return d.direction == direction && d.name == name &&
                   d.kind == SoundDeviceKind::SoundServer;
        });
    };
    EXPECT_TRUE(has(SoundDirection::Input, "loop.monitor"));
    EXPECT_TRUE(has(SoundDirection::Output, "loop"));

    BlockCounter counter;
    for (const SoundDeviceEntry& d : devices) {
        SCOPED_TRACE(std::string(DirectionName(d.direction)) + " " + d.name);
        if (d.direction == SoundDirection::Input) {
            Recorder in(d.name);
            ASSERT_TRUE(in.Start());
            EXPECT_EQ(in.Device().FallbackNotice(), "");
        } else {
            PortAudioOutput out;
            out.SetDeviceName(d.name);
            ASSERT_TRUE(out.Open(kRate, &counter));
            EXPECT_EQ(out.FallbackNotice(), "");
        }
    }
}

TEST(NamedDevicesSoundServer, ChosenSinkCarriesThePlaybackToItsMonitorOnly) {
    REQUIRE_SOUND_SERVER();
    e2e::PrivateSink sink;
    ASSERT_TRUE(sink.Loaded()) << "pactl could not load a null sink";

    Recorder chosen(sink.Monitor());
    Recorder fallback("");  // the server's default source, the monitor of `loop`
    ASSERT_TRUE(chosen.Start());
    ASSERT_TRUE(fallback.Start());
    ASSERT_EQ(chosen.Device().FallbackNotice(), "");

    constexpr int kBlocks = 8;  // 3 s
    std::vector<int16_t> played(static_cast<size_t>(kBlocks) * kBlock);
    for (size_t n = 0; n < played.size(); ++n) played[n] = Pattern(static_cast<uint32_t>(n));
    BlockCounter counter;
    PortAudioOutput out;
    out.SetDeviceName(sink.Sink());
    ASSERT_TRUE(out.Open(kRate, &counter));
    ASSERT_EQ(out.FallbackNotice(), "");
    for (int i = 0; i < kBlocks; ++i) out.Write(i, played.data() + i * kBlock, kBlock);

    const auto end = std::chrono::steady_clock::now() + 15s;
    while (counter.done < kBlocks && std::chrono::steady_clock::now() < end) {
        chosen.Pump();
        fallback.Pump();
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(counter.done, kBlocks) << "playback did not finish";
    // The blocks came back as they went into the play-ahead ring: it plays out first.
    while (out.AheadSamples() > 0 && std::chrono::steady_clock::now() < end) {
        chosen.Pump();
        fallback.Pump();
        std::this_thread::sleep_for(5ms);
    }
    // The tail through the server.
    for (const auto tail = std::chrono::steady_clock::now() + 1s;
         std::chrono::steady_clock::now() < tail; std::this_thread::sleep_for(5ms)) {
        chosen.Pump();
        fallback.Pump();
    }
    out.Close();

    // Bit for bit, with any silence a busy machine slips in left aside.
    const std::vector<int16_t> want = WithoutSilence(played);
    const std::vector<int16_t> got = WithoutSilence(chosen.recording);
    EXPECT_NE(std::search(got.begin(), got.end(), want.begin(), want.end()), got.end())
        << "the chosen monitor did not record what was played (" << got.size()
        << " non-zero samples recorded)";
    EXPECT_GT(fallback.recording.size(), static_cast<size_t>(kRate));
    EXPECT_TRUE(WithoutSilence(fallback.recording).empty()) << "the default sink heard it too";
}

TEST(NamedDevicesSoundServer, NameNotThereOpensTheDefaultAndSaysSo) {
    REQUIRE_SOUND_SERVER();
    struct Case {
        SoundDirection direction;
        const char* name;
    };
    const Case cases[] = {
        {SoundDirection::Input, "skyprint-no-such-device"},
        {SoundDirection::Output, "skyprint-no-such-device"},
        {SoundDirection::Output, "loop.monitor"},  // a source, not an output
    };
    BlockCounter counter;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(DirectionName(c.direction)) + " " + c.name);
        std::string notice;
        if (c.direction == SoundDirection::Input) {
            Recorder in(c.name);
            ASSERT_TRUE(in.Start());
            notice = in.Device().FallbackNotice();
        } else {
            PortAudioOutput out;
            out.SetDeviceName(c.name);
            ASSERT_TRUE(out.Open(kRate, &counter));
            notice = out.FallbackNotice();
            out.Close();
            // The next open with the default chosen says nothing more.
            out.SetDeviceName("");
            ASSERT_TRUE(out.Open(kRate, &counter));
            EXPECT_EQ(out.FallbackNotice(), "");
        }
        EXPECT_NE(notice.find(std::string("\"") + c.name + "\""), std::string::npos) << notice;
        EXPECT_NE(notice.find("default"), std::string::npos) << notice;
    }
}

}  // namespace
}  // namespace sky
