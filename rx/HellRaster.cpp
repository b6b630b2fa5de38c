// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/HellRaster.h"

#include <algorithm>
#include <cstddef>

#include "base/SpeedProfile.h"

namespace sky {

// Draws the receive picture frame by frame: PlotHellPixel turns the signal in the tone window into
// a gray and plots it twice, once in each of the two 28-row strips that form the band in the last
// 56 rows. Each plot steps hellRow_ down from 27; past 0 the band shifts by two pixels, and after
// (width_ - 1) / 2 columns the picture scrolls by one band. The drawing steps widen one shared
// range of changed rows, which TakeChangedRows hands over and empties.
HellRaster::HellRaster(const ReceiveSettings& settings, const Spectrum& spectrum,
                       const GrayMap& grays)
    : settings_(settings), spectrum_(spectrum), grays_(grays), bitmap_(kWidth, kHeight) {}

void HellRaster::InitRasterGeometry(int width, int height) {
    width_ = width;
    height_ = height;
}

// Only the picture and the place in it are replaced: inkedColumns_ and the enhanced reading carry
// on. hellRow must be 0..27, or the plots would leave their strips.
void HellRaster::ResumeAt(int hellRow, int lineColumns) {
    bitmap_ = Bitmap(kWidth, kHeight);
    hellRow_ = hellRow;
    lineColumns_ = lineColumns;
    columnInk_ = 0;
    Touch(0, kHeight - 1);
}

void HellRaster::RestartBand() {
    hellRow_ = 27;
    lineColumns_ = 0;
    columnInk_ = 0;
}

void HellRaster::WindowColumns(int& first, int& last) const {
    const SpeedProfile& p = ProfileFor(settings_.SpeedIndex);
    const int d = WindowHalfWidth(settings_.SpeedIndex, settings_.HalfWidth);
    // Only the columns this speed paints, so neither stale nor missing columns count,
    // and a window hanging over either edge still sees the signal inside it.
    first = std::max(settings_.MarkerX - d, p.firstColumn);
    // A window wholly outside the painted columns comes out with first > last, which the scanning
    // loops take as empty.
    last = std::min(settings_.MarkerX + d, p.lastColumn);
}

uint32_t HellRaster::PeakColour(int first, int last) const {
    float e = 0.0f;
    for (int j = first; j <= last; ++j) {
        const float v = spectrum_.SpectrumLine[static_cast<size_t>(j)];
        if (v > e) e = v;
    }
    double product = 0.0;
    if (ProfileFor(settings_.SpeedIndex).usesThreshold) {
        const float diff = e - settings_.Threshold;
        product = static_cast<double>(settings_.Sensitivity) * diff;
    } else {
        product = static_cast<double>(settings_.Sensitivity) * e;
    }
    return GrayFor(grays_, product);
}

uint32_t HellRaster::EnhancedColour(int first, int last) {
    const SpeedProfile& p = ProfileFor(settings_.SpeedIndex);
    // PlotHellPixel raises frames_ before calling this, so uninterrupted use differs by exactly
    // one. Used at frame 10 and next at 12, 10 + 1 != 12 and the reading starts over.
    if (enhancedFrame_ + 1 != frames_ || enhancedSpeed_ != settings_.SpeedIndex) enhanced_.Reset();
    enhancedFrame_ = frames_;
    enhancedSpeed_ = settings_.SpeedIndex;
    const int level = enhanced_.Level(spectrum_.Bins, p.firstColumn, p.lastColumn, first, last);
    return grays_[static_cast<size_t>(255 - level)];
}

void HellRaster::PlotHellPixel() {
    int first = 0;
    int last = -1;
    WindowColumns(first, last);
    if (settings_.Enhanced && settings_.ToneShiftX != 0) {
        // Followed: the same width, moved, and still only over the columns painted.
        const SpeedProfile& p = ProfileFor(settings_.SpeedIndex);
        // Worked out afresh from the marker, since moving the clipped window would lose width:
        // with columns from 0, marker 20, half-width 40 and shift 30, this gives 10..90 and not
        // 30..90.
        const int d = WindowHalfWidth(settings_.SpeedIndex, settings_.HalfWidth);
        const int centre = settings_.MarkerX + settings_.ToneShiftX;
        first = std::max(centre - d, p.firstColumn);
        last = std::min(centre + d, p.lastColumn);
    }
    for (int j = first; j <= last; ++j)
        windowPeak_ = std::max(windowPeak_, spectrum_.SpectrumLine[static_cast<size_t>(j)]);
    ++frames_;
    const uint32_t colour =
        settings_.Enhanced ? EnhancedColour(first, last) : PeakColour(first, last);
    const int W = width_;
    const int upper = height_ - 56 + hellRow_;
    const int lower = height_ - 28 + hellRow_;
    bitmap_.SetPixel(W - 4, upper, colour);
    bitmap_.SetPixel(W - 3, upper, colour);
    bitmap_.SetPixel(W - 2, lower, colour);
    bitmap_.SetPixel(W - 1, lower, colour);
    Touch(upper, lower);
    // A gray is the same in all three bytes; below half-way is ink.
    if ((colour & 0xFFu) < 128u) ++columnInk_;

    hellRow_ = hellRow_ - 1;
    if (hellRow_ >= 0) return;
    hellRow_ = 27;
    if (columnInk_ >= kInkFrames) ++inkedColumns_;
    columnInk_ = 0;
    ShiftHellBand();
    lineColumns_ = lineColumns_ + 1;
    // At 521 pixels a line holds 260 columns. The scroll has to come before the clearing, or the
    // finished line would be wiped instead of kept.
    if (lineColumns_ >= (W - 1) / 2) {
        lineColumns_ = 0;
        ScrollHellRaster();
        ClearHellBand();
    }
}

void HellRaster::ShiftHellBand() {
    bitmap_.CopyRect({0, height_ - 56, width_ - 2, height_}, {2, height_ - 56, width_, height_});
    Touch(height_ - 56, height_ - 1);
}

void HellRaster::ScrollHellRaster() {
    bitmap_.CopyRect({0, 0, width_ - 1, height_ - 56}, {0, 56, width_ - 1, height_});
    Touch(0, height_ - 1);
}

void HellRaster::ClearHellBand() {
    bitmap_.Rectangle({0, height_ - 56, width_, height_}, Bitmap::kWhite);
    Touch(height_ - 56, height_ - 1);
}

void HellRaster::Touch(int first, int last) {
    changedFirst_ = std::min(changedFirst_, std::max(first, 0));
    changedLast_ = std::max(changedLast_, std::min(last, kHeight - 1));
}

bool HellRaster::TakeChangedRows(int& first, int& last) {
    first = changedFirst_;
    last = changedLast_;
    // An inverted range stands for no rows, so the next Touch sets both ends through its min and
    // max. With nothing drawn, 433 <= -1 gives false.
    changedFirst_ = kHeight;
    changedLast_ = -1;
    return first <= last;
}

}  // namespace sky
