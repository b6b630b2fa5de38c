#pragma once
// The Hell raster: one four-pixel plot per analysis frame, 28 frames per glyph column.
#include "base/Bitmap.h"
#include "rx/Spectrum.h"
#include "base/SignalTables.h"
#include "station/StationState.h"

namespace sky {

class HellRaster {
public:
    static constexpr int kWidth = 521;
    static constexpr int kHeight = 433;

    HellRaster(StationState& state, const Spectrum& spectrum, const GrayMap& grays);

    void InitRasterGeometry(int width, int height);
    // HalfWidth from the "Window Width" item; other items leave it.
    void ApplyWindowWidth(int itemIndex);
    void PlotHellPixel();
    void ShiftHellBand();
    void ScrollHellRaster();
    void ClearHellBand();
    // The spectrum columns PlotHellPixel scans for the current settings (inclusive).
    void WindowColumns(int& first, int& last) const;

    Bitmap& Image() { return bitmap_; }
    const Bitmap& Image() const { return bitmap_; }

private:
    StationState& state_;
    const Spectrum& spectrum_;
    const GrayMap& grays_;
    Bitmap bitmap_;
    int width_ = kWidth;
    int height_ = kHeight;
};

}  // namespace sky
