// SPDX-License-Identifier: GPL-3.0-or-later
#include "tx/OutputPlayback.h"

#include <cmath>

#include "base/ProgramInfo.h"

namespace sky {

OutputPlayback::OutputPlayback(const TransmitSettings& settings, TxQueue& queue,
                               SoundOutput& device, MessageSink& messages, Timer& refillTimer,
                               TextFeeder& feeder)
    : settings_(settings),
      queue_(queue),
      device_(device),
      messages_(messages),
      refillTimer_(refillTimer),
      feeder_(feeder) {}

void OutputPlayback::OpenAudioOutput(int rate) {
    if (open_) return;
    if (!device_.Open(rate, this)) {
        messages_.Warning("Cannot Open Audio Output Device", kProgramTitle);
        return;
    }
    open_ = true;
    PrimeOutputBuffers();
    // After the priming, so the blocks play while the operator reads it.
    const std::string text = fallback_.Take(device_.FallbackNotice());
    if (!text.empty()) messages_.Warning(text, kProgramTitle);
}

void OutputPlayback::PrimeOutputBuffers() {
    for (int i = 0; i < 2; ++i) {
        auto& block = blocks_[static_cast<size_t>(i)];
        block.fill(0);
        device_.Write(i, block.data(), kBlockSamples);
    }
}

void OutputPlayback::CloseAudioOutput() {
    if (!open_) return;
    device_.Reset();
    underrunsBefore_ += device_.Underruns();
    device_.Close();
    open_ = false;
}

void OutputPlayback::WaveOutProc(int blockIndex) {
    if (!settings_.TxActive.load()) return;
    if (blockIndex == 0 || blockIndex == 1) blockDone_[static_cast<size_t>(blockIndex)] = true;
}

void OutputPlayback::ResetBlocks() {
    blockDone_[0] = false;
    blockDone_[1] = false;
    current_ = 0;
}

void OutputPlayback::RefillTick() {
    // With no device open there are no blocks to fill, whatever a flag says.
    if (!open_) return;
    if (!blockDone_[static_cast<size_t>(current_)].load()) return;
    refillTimer_.SetEnabled(false);
    FillOutputBlock();
}

void OutputPlayback::FillOutputBlock() {
    const int b = current_;
    auto& block = blocks_[static_cast<size_t>(b)];
    if (settings_.TuneActive) {
        const double step = settings_.PhaseIncrement;
        for (int16_t& s : block) {
            const double t = tunePhase_;
            tunePhase_ = t + 1.0;
            s = static_cast<int16_t>(std::sin(t * step) * kToneAmplitude);
        }
    } else {
        const uint32_t level = queue_.Level();
        // Never read past what was written: a part block is padded with silence.
        const int take = level >= kBlockSamples ? kBlockSamples : static_cast<int>(level);
        for (int i = 0; i < take; ++i) block[static_cast<size_t>(i)] = queue_.Take();
        for (int i = take; i < kBlockSamples; ++i) block[static_cast<size_t>(i)] = 0;
    }
    // Cleared before the write: a device with room hands the block back at once, from
    // its own thread, and that done must not be overwritten here.
    blockDone_[static_cast<size_t>(b)] = false;
    device_.Write(b, block.data(), kBlockSamples);
    if (queue_.Level() <= kTopUpLevel) feeder_.FeedNextCharacter();
    current_ = b + 1 == 2 ? 0 : b + 1;
    refillTimer_.SetEnabled(true);
}

}  // namespace sky
