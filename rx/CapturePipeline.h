// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records the sound input without pause into a ring of eight 4096-sample blocks.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "base/Constants.h"
#include "base/OnceNotice.h"
#include "platform/Controls.h"
#include "platform/SoundDevice.h"
#include "rx/CompletedQueue.h"

namespace sky {

// What went missing between the device and the pipeline, since the station started.
struct CaptureLosses {
    uint64_t lostSamples = 0;  // came while the device held no buffer
    uint64_t overflows = 0;    // the driver dropped input before the device saw it
    uint32_t dropped = 0;      // filled buffers the completed queue had no room for
    // Blocks the pump reached only when kLateBacklog filled buffers were waiting: the
    // device was that close to running out of buffers and losing audio.
    uint32_t late = 0;
    // Blocks written over in the ring before the analysis read them (counted there).
    uint32_t overwritten = 0;
    bool operator==(const CaptureLosses&) const = default;
};

class CapturePipeline : public SoundInput::Client {
public:
    static constexpr int kBuffers = 8;
    static constexpr int kBlockSamples = sky::kBlockSamples;
    static constexpr int kLateBacklog = kBuffers / 2;

    CapturePipeline(SoundInput& device, MessageSink& messages, Timer& captureTimer);

    void OpenAudioInput(int rate);
    // Opens and starts the input as OpenAudioInput does, but says nothing when it cannot:
    // the station's tries to get a lost device back. False when it did not open.
    bool TryOpenAudioInput(int rate);
    void CloseAudioInput();
    void QueueInputBuffers();
    void ClearCompletedQueue();
    // The stop and start around a speed setting (nothing when the input is not open). A
    // dead input is not started: the station closes it and opens it anew.
    void StopInput();
    void StartInput();
    // The capture pump, on CaptureTimer.
    void CaptureTick();
    // The device callback: driver thread.
    void TakeCapturedBuffer(int bufferIndex);
    void InputBufferDone(int index) override { TakeCapturedBuffer(index); }

    // Set by the first filled buffer since the last speed setting.
    bool CaptureStarted() const { return captureStarted_.load(); }
    void ClearCaptureStarted() { captureStarted_ = false; }
    void ResetBlocksCaptured() { blocksCaptured_ = 0; }
    uint32_t BlocksCaptured() const { return blocksCaptured_; }
    // Block k since the last speed setting lies in slot k mod 8.
    const int16_t* Slot(uint32_t block) const { return ring_[block % kBuffers].data(); }
    CompletedQueue& Completed() { return completed_; }
    const CompletedQueue& Completed() const { return completed_; }
    bool IsOpen() const { return open_; }
    // The open input has died (SoundInput::Dead).
    bool Dead() const { return open_ && device_.Dead(); }

    // Buffers the device has handed back (driver thread), buffers the pump has taken and
    // buffers a ClearCompletedQueue let go, since the station started: Completions is the
    // sum of those, of those waiting and of those dropped.
    uint32_t Completions() const { return completions_.load(); }
    uint32_t BlocksPumped() const { return blocksPumped_; }
    uint32_t Cleared() const { return cleared_; }
    CaptureLosses Losses() const;

private:
    SoundInput& device_;
    MessageSink& messages_;
    Timer& captureTimer_;
    CompletedQueue completed_;
    std::array<std::array<int16_t, kBlockSamples>, kBuffers> ring_{};
    // The device buffers: one fixed 65536-byte block cut into eight, so an open can
    // never fail to allocate.
    std::array<int16_t, kBuffers * kBlockSamples> deviceBlock_{};
    // Written by the input callback on the driver thread.
    std::atomic<bool> captureStarted_{false};
    std::atomic<uint32_t> completions_{0};
    std::atomic<uint32_t> dropped_{0};
    uint32_t blocksCaptured_ = 0;
    uint32_t blocksPumped_ = 0;
    uint32_t cleared_ = 0;
    uint32_t late_ = 0;
    // The device's counts over the opens before this one.
    uint64_t lostBefore_ = 0;
    uint64_t overflowsBefore_ = 0;
    bool open_ = false;
    OnceNotice fallback_;
    void WarnOfFallback();
};

}  // namespace sky
