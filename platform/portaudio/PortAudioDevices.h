// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound card through PortAudio: an input and an output device, 16-bit mono, with the
// buffer semantics of platform/SoundDevice.h built over a callback stream. Each opens the
// system default unless a device was chosen by name (SoundDeviceList.h lists them); a
// chosen device that is not there at the open gives way to the default, and FallbackNotice
// says so for the owner to show.
//
// Threads: every operation is called from one thread (the window thread, or the
// command-line tool's main thread), never from inside a completion. Completions of
// filled or played blocks come from PortAudio's callback thread; those returned by
// Stop or Reset come on the calling thread, before Stop or Reset returns. The callback
// only copies samples and reports completions: it takes no lock and allocates nothing.
//
// Each open starts PortAudio (PortAudioSystem, about 60 ms) and each close stops it
// again, so an open after a sound server or card has come or gone sees the devices as
// they are now. The client must outlive the open device: Close (or the destructor)
// reports the buffers it still holds.
//
//   sky::PortAudioOutput out;                 // the station's OutputPlayback is a client
//   if (out.Open(11025, &client)) {
//       out.Write(0, block0, 4096);           // plays at once
//       out.Write(1, block1, 4096);           // right behind it
//       ...                                   // client.OutputBlockDone(i): refill, Write(i)
//       out.Close();                          // returns what is still queued
//   }
//   sky::PortAudioInput in;                   // CapturePipeline is a client
//   in.SetDeviceName("loop.monitor");         // "" (or "default"): the system default
//   if (in.Open(11025, &client)) {            // in.FallbackNotice(): shown when not empty
//       for (int i = 0; i < 8; ++i) in.AddBuffer(i, buf[i], 4096);
//       in.Start();                           // client.InputBufferDone(i): copy, AddBuffer(i)
//       in.Close();
//   }
#include <optional>
#include <string>

#include "platform/SoundDevice.h"
#include "platform/portaudio/BlockRing.h"
#include "platform/portaudio/CallbackStats.h"
#include "platform/portaudio/PortAudioSystem.h"

namespace sky {

// Latency asked of both streams: PortAudio's default low latency glitches under load.
// 0.1 s still let short gaps of silence into playback on a busy two-core machine (the
// callback waited up to 300 ms); 0.2 s played through the same load without a gap. The
// refill deadline is unchanged by it: a block still has a whole block time to be refilled.
constexpr double kPortAudioLatencySeconds = 0.2;

class PortAudioInput : public SoundInput {
public:
    PortAudioInput() = default;
    ~PortAudioInput() override;
    PortAudioInput(const PortAudioInput&) = delete;
    PortAudioInput& operator=(const PortAudioInput&) = delete;

    // The device the next Open uses, by a name from ListSoundDevices; "" or "default" is
    // the system default.
    void SetDeviceName(const std::string& name) override { deviceName_ = name; }
    const std::string& DeviceName() const { return deviceName_; }
    // After an Open: why the default was opened instead of the chosen device, naming it;
    // "" when the device opened as chosen.
    const std::string& FallbackNotice() const override { return fallbackNotice_; }

    // False when no input device can be opened (no card, no sound server) or when
    // already open.
    bool Open(int rate, Client* client) override;
    bool IsOpen() const override { return open_; }
    // Ignored when the device already holds buffer index, or holds 64 buffers.
    void AddBuffer(int index, int16_t* data, int samples) override;
    void Start() override;
    void Stop() override;
    void Reset() override;
    void Close() override;

    // Counted since the last open.
    CallbackStatsSnapshot Stats() const { return stats_.Snapshot(); }

private:
    friend struct PortAudioTrampoline;
    // PortAudio's callback lands here. Driver thread.
    void OnCallback(const int16_t* in, unsigned long frames, bool overflow);

    std::string deviceName_;
    std::string fallbackNotice_;
    std::optional<PortAudioSystem> system_;
    void* stream_ = nullptr;  // a PaStream
    Client* client_ = nullptr;
    bool open_ = false;
    bool running_ = false;
    BlockRing<int16_t> held_;
    int filled_ = 0;  // samples in the front buffer; the callback's while running
    CallbackStats stats_;
};

class PortAudioOutput : public SoundOutput {
public:
    PortAudioOutput() = default;
    ~PortAudioOutput() override;
    PortAudioOutput(const PortAudioOutput&) = delete;
    PortAudioOutput& operator=(const PortAudioOutput&) = delete;

    // As for the input.
    void SetDeviceName(const std::string& name) override { deviceName_ = name; }
    const std::string& DeviceName() const { return deviceName_; }
    const std::string& FallbackNotice() const override { return fallbackNotice_; }

    bool Open(int rate, Client* client) override;
    bool IsOpen() const override { return open_; }
    // Ignored when 64 blocks are already queued. The stream starts at the first write
    // after an open or a reset, so nothing but silence of its own plays before it.
    void Write(int index, const int16_t* data, int samples) override;
    void Reset() override;
    void Close() override;

    CallbackStatsSnapshot Stats() const { return stats_.Snapshot(); }

private:
    friend struct PortAudioTrampoline;
    // Driver thread.
    void OnCallback(int16_t* out, unsigned long frames, bool underflow);

    std::string deviceName_;
    std::string fallbackNotice_;
    std::optional<PortAudioSystem> system_;
    void* stream_ = nullptr;  // a PaStream
    Client* client_ = nullptr;
    bool open_ = false;
    bool running_ = false;
    BlockRing<const int16_t> queued_;
    int played_ = 0;  // samples of the front block already played; the callback's
    CallbackStats stats_;
};

}  // namespace sky
