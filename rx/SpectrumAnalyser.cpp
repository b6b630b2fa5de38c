// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/SpectrumAnalyser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "base/SignalTables.h"
#include "base/SpeedProfile.h"

namespace sky {

// Works through captured audio one block per timer tick: each frame slides a hop of new samples
// into a window kept between ticks, weights and transforms it, and writes the painted columns into
// the shared Spectrum. The waterfall, the raster, the reader and the observer then run in that
// order on the same frame. BuildHannTable has to be called with the current speed's fftSize first,
// as the table starts out all zero.
SpectrumAnalyser::SpectrumAnalyser(const ReceiveSettings& settings, const CapturePipeline& capture,
                                   Spectrum& spectrum, Waterfall& waterfall, HellRaster& raster,
                                   Timer& analysisTimer)
    : settings_(settings),
      capture_(capture),
      spectrum_(spectrum),
      waterfall_(waterfall),
      raster_(raster),
      analysisTimer_(analysisTimer) {}

void SpectrumAnalyser::BuildHannTable(int n) {
    static_assert(kMaxFft == kMaxFftSize, "the analyser's buffers hold the largest transform");
    // Refused before the table is touched: a size the transform would refuse later, on
    // the timer's path, is a fault of the caller here.
    if (!IsFftSize(n))
        throw std::invalid_argument("Hann table size must be a power of two in 2..4096");
    // Entry m holds the window's point m + 1, scaled so that 16-bit samples come out within -1..1.
    // Before that scale, n = 4 gives 0.5, 1, 0.5 and the closing 0.
    for (int m = 0; m <= n - 2; ++m)
        hann_[static_cast<size_t>(m)] =
            static_cast<float>((1.0 - std::cos(kTwoPi * (m + 1) / n)) * 0.5 * (1.0 / 32768.0));
    hann_[static_cast<size_t>(n - 1)] = 0.0f;
}

void SpectrumAnalyser::AnalysisTick() {
    if (!capture_.CaptureStarted()) return;
    const SpeedProfile& p = ProfileFor(settings_.SpeedIndex);
    const int n = p.fftSize;
    const int h = p.hop;
    const uint32_t behind = capture_.BlocksCaptured() - blocksProcessed_;
    if (behind < 1u) return;
    analysisTimer_.SetEnabled(false);
    // A block further back than the ring's length is already overwritten. Three blocks too far
    // behind adds 3 to both counts, and reading resumes at the oldest block still held.
    if (behind > CapturePipeline::kBuffers) {
        const uint32_t gone = behind - CapturePipeline::kBuffers;
        overwritten_ += gone;
        blocksProcessed_ += gone;
    }

    spectrum_.OverloadFlag = false;
    const int16_t* read = capture_.Slot(blocksProcessed_);
    waterfall_.ScrollWaterfall();
    for (int f = 0; f < p.framesPerBlock; ++f) {
        std::memmove(window_.data(), window_.data() + h,
                     sizeof(int32_t) * static_cast<size_t>(n - h));
        for (int k = 0; k < h; ++k) {
            // Widened to 32 bits before adding, since two full-scale samples sum to 65534.
            const int32_t a = read[0];
            const int32_t b = read[1];
            window_[static_cast<size_t>(n - h + k)] = (a + b) / 2;  // rounds toward zero
            read += 2;
        }
        // The overload test looks at the extremes after the loop, which lets it vectorise.
        int32_t lowest = 0;
        int32_t highest = 0;
        for (int m = 0; m < n; ++m) {
            const int32_t x = window_[static_cast<size_t>(m)];
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
            fft_[static_cast<size_t>(m)] = {static_cast<float>(x) * hann_[static_cast<size_t>(m)],
                                            0.0f};
        }
        // The whole window is tested, so one loud sample counts in every frame until it slides
        // out.
        if (highest > 32500 || lowest < -32500) spectrum_.OverloadFlag = true;
        ComplexFft(fft_.data(), n);
        // An overloaded frame leaves Bins and SpectrumLine as they were, so the raster and the
        // reader below go on with the earlier values.
        if (!spectrum_.OverloadFlag) {
            const ComplexF* bins = fft_.data() + p.firstBin;
            const int columns = p.lastColumn - p.firstColumn + 1;
            std::copy_n(bins, columns, spectrum_.Bins.begin() + p.firstColumn);
            Magnitudes(bins, columns, spectrum_.SpectrumLine.data() + p.firstColumn);
        }
        waterfall_.PaintWaterfallRow();
        const int lineColumns = raster_.LineColumns();
        raster_.PlotHellPixel();
        if (reader_ != nullptr) {
            int first = 0;
            int last = -1;
            // This window stays on the marker: the ToneShiftX that PlotHellPixel may apply is not
            // in it.
            raster_.WindowColumns(first, last);
            reader_->Frame(spectrum_.Bins, p.firstColumn, p.lastColumn, first, last);
            // The count of a line's columns falls back to 0 as the raster starts a new line.
            if (raster_.LineColumns() < lineColumns) reader_->EndLine();
        }
        if (observer_ != nullptr) observer_(observerContext_);
    }
    ++blocksProcessed_;
    analysisTimer_.SetEnabled(true);
}

}  // namespace sky
