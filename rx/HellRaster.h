// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Hell raster: one four-pixel plot per analysis frame, 28 frames per glyph column.
#include <cstdint>

#include "base/Bitmap.h"
#include "base/SignalTables.h"
#include "rx/EnhancedRaster.h"
#include "rx/ReceiveSettings.h"
#include "rx/Spectrum.h"

namespace sky {

class HellRaster {
public:
    static constexpr int kWidth = 521;
    static constexpr int kHeight = 433;

    // Hell window half-widths of the "Window Width" items 100, 250 and 500 Hz.
    static constexpr int kHalfWidths[3] = {40, 100, 200};

    HellRaster(const ReceiveSettings& settings, const Spectrum& spectrum, const GrayMap& grays);

    void InitRasterGeometry(int width, int height);
    // The next plot goes to the top row of the band's rightmost column, on a new line.
    void RestartBand();
    void PlotHellPixel();
    void ShiftHellBand();
    void ScrollHellRaster();
    void ClearHellBand();
    // Starts over on a blank picture at a place within a line: a recording's decode picks
    // up where the window was when the recording began.
    void ResumeAt(int hellRow, int lineColumns);
    // The spectrum columns PlotHellPixel scans for the current settings (inclusive).
    void WindowColumns(int& first, int& last) const;
    // The strongest magnitude in the window read since the last call (0 when none).
    float TakeWindowPeak() {
        const float peak = windowPeak_;
        windowPeak_ = 0.0f;
        return peak;
    }

    Bitmap& Image() { return bitmap_; }
    const Bitmap& Image() const { return bitmap_; }
    // The rows drawn on since the last call, first..last; false when none was. The window
    // repaints only those.
    bool TakeChangedRows(int& first, int& last);
    int HellRow() const { return hellRow_; }
    int LineColumns() const { return lineColumns_; }
    // Glyph columns completed with ink in them (kInkFrames plots or more at least half
    // dark), counted from the start: what tells a signal from a blank raster.
    uint32_t InkedColumns() const { return inkedColumns_; }
    static constexpr int kInkFrames = 4;
    // The enhanced reading, used while the settings ask for it (ReceiveSettings::Enhanced).
    EnhancedRaster& Enhanced() { return enhanced_; }
    const EnhancedRaster& Enhanced() const { return enhanced_; }

private:
    // The colour of the frame: the window's peak under the sliders, or the enhanced level.
    uint32_t PeakColour(int first, int last) const;
    uint32_t EnhancedColour(int first, int last);
    void Touch(int first, int last);

    const ReceiveSettings& settings_;
    const Spectrum& spectrum_;
    const GrayMap& grays_;
    Bitmap bitmap_;
    int width_ = kWidth;
    int height_ = kHeight;
    int hellRow_ = 27;     // row of the next plot within the glyph column, top = 27
    int lineColumns_ = 0;  // glyph columns plotted on the current line
    int columnInk_ = 0;    // dark plots in the column being plotted
    uint32_t inkedColumns_ = 0;
    EnhancedRaster enhanced_;
    // The enhanced reading starts over when it was off for a frame or the speed changed,
    // since its floors and track belong to the columns of one speed.
    uint32_t frames_ = 0;
    uint32_t enhancedFrame_ = 0;
    Speed enhancedSpeed_ = Speed::Cpm3;
    float windowPeak_ = 0.0f;
    int changedFirst_ = kHeight;  // first > last: none
    int changedLast_ = -1;
};

}  // namespace sky
