// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns captured blocks into spectra and drives both receive displays.
#include <array>
#include <cstdint>

#include "platform/Controls.h"
#include "rx/CapturePipeline.h"
#include "rx/CharacterReader.h"
#include "rx/ComplexFft.h"
#include "rx/HellRaster.h"
#include "rx/ReceiveSettings.h"
#include "rx/Spectrum.h"
#include "rx/Waterfall.h"

namespace sky {

class SpectrumAnalyser {
public:
    static constexpr int kMaxFft = 4096;

    SpectrumAnalyser(const ReceiveSettings& settings, const CapturePipeline& capture,
                     Spectrum& spectrum, Waterfall& waterfall, HellRaster& raster,
                     Timer& analysisTimer);

    // n: a power of two in 2..kMaxFft (IsFftSize); any other n throws
    // std::invalid_argument and leaves the table as it was.
    void BuildHannTable(int n);
    // One captured block per tick. Blocks written over in the capture ring before this
    // reached them are passed over and counted, not read as the newer block in their slot.
    void AnalysisTick();

    // Called after each frame's raster pixel, with SpectrumLine as that frame left it.
    // A plain pointer and context: nothing to allocate on the tick's path.
    using FrameObserver = void (*)(void* context);
    void SetFrameObserver(FrameObserver observer, void* context) {
        observer_ = observer;
        observerContext_ = context;
    }

    // The reader that reads each frame as text after the raster printed it, and hears when
    // the raster's line ends; none by default.
    void SetReader(CharacterReader* reader) { reader_ = reader; }

    void ResetBlocksProcessed() { blocksProcessed_ = 0; }
    uint32_t BlocksProcessed() const { return blocksProcessed_; }
    // Blocks passed over since the station started: the analysis fell more than the
    // capture ring behind.
    uint32_t BlocksOverwritten() const { return overwritten_; }
    const std::array<float, kMaxFft>& HannTable() const { return hann_; }
    const std::array<int32_t, kMaxFft>& AnalysisWindow() const { return window_; }

private:
    const ReceiveSettings& settings_;
    const CapturePipeline& capture_;
    Spectrum& spectrum_;
    Waterfall& waterfall_;
    HellRaster& raster_;
    Timer& analysisTimer_;
    std::array<int32_t, kMaxFft> window_{};
    std::array<float, kMaxFft> hann_{};
    std::array<ComplexF, kMaxFft> fft_{};
    uint32_t blocksProcessed_ = 0;
    uint32_t overwritten_ = 0;
    FrameObserver observer_ = nullptr;
    void* observerContext_ = nullptr;
    CharacterReader* reader_ = nullptr;
};

}  // namespace sky
