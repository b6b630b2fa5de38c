// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scrolling spectrum picture with its frequency markers.
#include "base/Bitmap.h"
#include "base/SignalTables.h"
#include "rx/ReceiveSettings.h"
#include "rx/Spectrum.h"

namespace sky {

class Waterfall {
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 81;
    static constexpr uint32_t kCyan = 0x00FFFF00;
    static constexpr uint32_t kRed = 0x000000FF;

    Waterfall(const ReceiveSettings& settings, Spectrum& spectrum, const GrayMap& grays);

    // Takes the scroll rectangles from the image control's size at start-up.
    void InitWaterfallGeometry(int width, int height);
    void ScrollWaterfall();
    void PaintWaterfallRow();

    Bitmap& Image() { return bitmap_; }
    const Bitmap& Image() const { return bitmap_; }

private:
    const ReceiveSettings& settings_;
    Spectrum& spectrum_;
    const GrayMap& grays_;
    Bitmap bitmap_;
    Rect source_{0, 1, kWidth, kHeight};
    Rect dest_{0, 0, kWidth, kHeight - 1};
    int height_ = kHeight;
};

}  // namespace sky
