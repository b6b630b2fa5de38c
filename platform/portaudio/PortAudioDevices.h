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
// The output plays ahead: its callback copies each written block into a ring of its own
// (kPlayAheadSeconds long) as soon as there is room, and hands the block back then, not
// when it has been heard. So the refill is asked for a block about that much earlier,
// and a thread that writes late (a window busy for a second, a loaded machine) finds
// the sound still playing what was written before.
//
// A stream that dies (the sound server gone or hung, a codec reset) is told by Dead();
// from then on nothing calls into it but a close with a time limit (StreamHold.h), so no
// operation can hang on it; the owner closes and opens again.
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
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SoundDevice.h"
#include "platform/portaudio/BlockRing.h"
#include "platform/portaudio/CallbackStats.h"
#include "platform/portaudio/PortAudioSystem.h"
#include "platform/portaudio/StreamHold.h"

namespace sky {

// Latency asked of both streams: PortAudio's default low latency glitches under load.
// 0.1 s still let short gaps of silence into playback on a busy two-core machine (the
// callback waited up to 300 ms); 0.2 s played through the same load without a gap. The
// refill deadline is unchanged by it: a block still has a whole block time to be refilled.
constexpr double kPortAudioLatencySeconds = 0.2;

// Samples the input callback takes at a time (0.19 s at 11025 Hz, within that latency):
// left to the driver it came every 50 ms, waking the program 20 times a second.
constexpr unsigned long kInputFramesPerCallback = 2048;

// How much written audio the output holds beyond the driver's own buffer. The window
// thread may be held up for a second (a modal box, a slow repaint, a loaded machine);
// the refill's two blocks alone last 0.74 s.
constexpr double kPlayAheadSeconds = 1.5;

// A running stream with no callback for this long is taken for dead (the callbacks come
// every 0.2 s or so).
constexpr double kStallSeconds = 2.0;

// Whether a running stream has died: PortAudio ended it (its driver failed), or its last
// callback (or its start, lastNs) lies more than kStallSeconds before nowNs.
bool RunningStreamDead(void* stream, uint64_t lastNs, uint64_t nowNs);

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
    void SetBufferSignal(BufferSignal* signal) override { nextSignal_ = signal; }
    uint64_t LostSamples() const override { return stats_.Snapshot().idleSamples; }
    uint64_t Overflows() const override { return stats_.Snapshot().xruns; }
    // The running stream ended by itself or has had no callback for kStallSeconds.
    bool Dead() const override;

    // Counted since the last open.
    CallbackStatsSnapshot Stats() const { return stats_.Snapshot(); }

private:
    friend struct PortAudioTrampoline;
    // PortAudio's callback lands here. Driver thread.
    void OnCallback(const int16_t* in, unsigned long frames, bool overflow);
    // Hands the front buffer back to the client, and signals it.
    void CompleteFront();

    std::string deviceName_;
    std::string fallbackNotice_;
    StreamHold hold_;
    // Latched by Dead() until the close; no call goes into the stream meanwhile.
    mutable bool dead_ = false;
    uint64_t runningSinceNs_ = 0;
    Client* client_ = nullptr;
    bool open_ = false;
    bool running_ = false;
    BlockRing<int16_t> held_;
    int filled_ = 0;  // samples in the front buffer; the callback's while running
    BufferSignal* nextSignal_ = nullptr;
    BufferSignal* signal_ = nullptr;  // nextSignal_ as it was at the open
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
    // Callbacks that had nothing left to play, and underflows the driver reported.
    uint64_t Underruns() const override;
    // As for the input, while the stream runs (from the first write to a reset).
    bool Dead() const override;
    void SetBufferSignal(BufferSignal* signal) override { nextSignal_ = signal; }

    CallbackStatsSnapshot Stats() const { return stats_.Snapshot(); }
    // Samples written and not yet played, as the callback last left them (the driver's
    // own buffer not counted). Any thread.
    uint64_t AheadSamples() const { return aheadShown_.load(std::memory_order_relaxed); }

private:
    friend struct PortAudioTrampoline;
    // Driver thread.
    void OnCallback(int16_t* out, unsigned long frames, bool underflow);
    // Copies written blocks into the play-ahead ring while it has room, handing back each
    // block once whole in it. Driver thread; the number handed back.
    uint64_t TakeWritten();

    std::string deviceName_;
    std::string fallbackNotice_;
    StreamHold hold_;
    // Latched by Dead() until the close; no call goes into the stream meanwhile.
    mutable bool dead_ = false;
    uint64_t runningSinceNs_ = 0;
    Client* client_ = nullptr;
    bool open_ = false;
    bool running_ = false;
    BlockRing<const int16_t> queued_;
    int copied_ = 0;  // samples of the front block already in the ring; the callback's
    // The play-ahead ring, sized at the open; the callback's while running.
    std::vector<int16_t> ahead_;
    size_t aheadRead_ = 0;
    size_t aheadLevel_ = 0;
    std::atomic<uint64_t> aheadShown_{0};
    BufferSignal* nextSignal_ = nullptr;
    BufferSignal* signal_ = nullptr;  // nextSignal_ as it was at the open
    CallbackStats stats_;
};

}  // namespace sky
