// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/Waterfall.h"

#include <cstddef>

#include "base/SpeedProfile.h"

namespace sky {

// Keeps a picture whose newest spectrum row is the bottom one. ScrollWaterfall moves the picture
// up a row and PaintWaterfallRow then fills the last, so a new row takes the two calls in that
// order; painting again without a scroll overwrites the row before. The settings, spectrum and
// grays are held by reference and must outlive this object.
Waterfall::Waterfall(const ReceiveSettings& settings, Spectrum& spectrum, const GrayMap& grays)
    : settings_(settings), spectrum_(spectrum), grays_(grays), bitmap_(kWidth, kHeight) {}

void Waterfall::InitWaterfallGeometry(int width, int height) {
    source_ = {0, 1, width, height};
    dest_ = {0, 0, width, height - 1};
    height_ = height;
}

void Waterfall::ScrollWaterfall() {
    bitmap_.CopyRect(dest_, source_);
}

void Waterfall::PaintWaterfallRow() {
    const int y = height_ - 1;
    if (spectrum_.OverloadFlag) {
        for (int x = 0; x < Spectrum::kColumns; ++x) bitmap_.SetPixel(x, y, kRed);
        // Cleared once shown, so one overload gives one red row.
        spectrum_.OverloadFlag = false;
        return;
    }
    const SpeedProfile& p = ProfileFor(settings_.SpeedIndex);
    const double gain = settings_.Sensitivity;
    for (int x = p.firstColumn; x <= p.lastColumn; ++x)
        bitmap_.SetPixel(x, y,
                         GrayFor(grays_, spectrum_.SpectrumLine[static_cast<size_t>(x)] * gain));
    const int marker = settings_.MarkerX;
    const int d = WindowHalfWidth(settings_.SpeedIndex, settings_.HalfWidth);
    // The markers come after the grays, which would otherwise cover them.
    bitmap_.SetPixel(marker, y, kCyan);
    bitmap_.SetPixel(marker - d, y, kRed);
    bitmap_.SetPixel(marker + d, y, kRed);
}

}  // namespace sky
