// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two 4096-sample blocks circulating between the station and the output device.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "base/Constants.h"
#include "base/OnceNotice.h"
#include "platform/Controls.h"
#include "platform/SoundDevice.h"
#include "tx/TextFeeder.h"
#include "tx/TransmitSettings.h"
#include "tx/TxQueue.h"

namespace sky {

class OutputPlayback : public SoundOutput::Client {
public:
    static constexpr int kBlockSamples = sky::kBlockSamples;
    static constexpr uint32_t kTopUpLevel = 24576;

    OutputPlayback(const TransmitSettings& settings, TxQueue& queue, SoundOutput& device,
                   MessageSink& messages, Timer& refillTimer, TextFeeder& feeder);

    void OpenAudioOutput(int rate);
    void PrimeOutputBuffers();
    void CloseAudioOutput();
    // The device callback: driver thread.
    void WaveOutProc(int blockIndex);
    void OutputBlockDone(int index) override { WaveOutProc(index); }
    void RefillTick();
    void FillOutputBlock();
    // Both BlockDone flags false, CurrentOutputBlock 0.
    void ResetBlocks();
    // The tuning tone starts again from phase 0.
    void RestartTune() { tunePhase_ = 0.0; }

    int CurrentOutputBlock() const { return current_; }
    double TunePhase() const { return tunePhase_; }
    // Lets tests start the tone far into a long tuning run.
    void SetTunePhase(double phase) { tunePhase_ = phase; }
    bool BlockDone(int i) const { return blockDone_[static_cast<std::size_t>(i)].load(); }
    bool IsOpen() const { return open_; }
    // The open output has died (SoundOutput::Dead).
    bool Dead() const { return open_ && device_.Dead(); }
    // Times the device ran dry and let silence out, over every open since the station
    // started.
    uint64_t Underruns() const { return underrunsBefore_ + (open_ ? device_.Underruns() : 0); }

private:
    const TransmitSettings& settings_;
    TxQueue& queue_;
    SoundOutput& device_;
    MessageSink& messages_;
    Timer& refillTimer_;
    TextFeeder& feeder_;
    std::array<std::array<int16_t, kBlockSamples>, 2> blocks_{};
    std::array<std::atomic<bool>, 2> blockDone_{};
    int current_ = 0;
    // Counts tuning-tone samples; a double keeps counting exactly far past 2^24.
    double tunePhase_ = 0.0;
    bool open_ = false;
    uint64_t underrunsBefore_ = 0;  // the device's count over the opens before this one
    OnceNotice fallback_;
};

}  // namespace sky
