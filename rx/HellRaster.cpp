#include "rx/HellRaster.h"

#include <algorithm>

#include "base/SpeedProfile.h"

namespace sky {

HellRaster::HellRaster(StationState& state, const Spectrum& spectrum, const GrayMap& grays)
    : state_(state), spectrum_(spectrum), grays_(grays), bitmap_(kWidth, kHeight) {}

void HellRaster::InitRasterGeometry(int width, int height) {
    width_ = width;
    height_ = height;
}

void HellRaster::ApplyWindowWidth(int itemIndex) {
    switch (itemIndex) {
        case 0:
            state_.HalfWidth = 40;
            break;
        case 1:
            state_.HalfWidth = 100;
            break;
        case 2:
            state_.HalfWidth = 200;
            break;
        default:
            break;
    }
}

void HellRaster::WindowColumns(int& first, int& last) const {
    const SpeedProfile& p = ProfileFor(state_.SpeedIndex);
    const int d = WindowHalfWidth(state_.SpeedIndex, state_.HalfWidth);
    // Only the columns this speed paints, so neither stale nor missing columns count,
    // and a window hanging over either edge still sees the signal inside it.
    first = std::max(state_.MarkerX - d, p.firstColumn);
    last = std::min(state_.MarkerX + d, p.lastColumn);
}

void HellRaster::PlotHellPixel() {
    int first = 0;
    int last = -1;
    WindowColumns(first, last);
    float e = 0.0f;
    for (int j = first; j <= last; ++j) {
        const float v = spectrum_.SpectrumLine[static_cast<size_t>(j)];
        if (v > e) e = v;
    }
    double product = 0.0;
    if (state_.SpeedIndex == 0) {
        const float diff = e - state_.Threshold;
        product = static_cast<double>(state_.Sensitivity) * diff;
    } else {
        product = static_cast<double>(state_.Sensitivity) * e;
    }
    const uint32_t colour = GrayFor(grays_, product);
    const int W = width_;
    const int upper = height_ - 56 + state_.HellRow;
    const int lower = height_ - 28 + state_.HellRow;
    bitmap_.SetPixel(W - 4, upper, colour);
    bitmap_.SetPixel(W - 3, upper, colour);
    bitmap_.SetPixel(W - 2, lower, colour);
    bitmap_.SetPixel(W - 1, lower, colour);

    state_.HellRow = state_.HellRow - 1;
    if (state_.HellRow >= 0) return;
    state_.HellRow = 27;
    ShiftHellBand();
    state_.LineColumns = state_.LineColumns + 1;
    if (state_.LineColumns >= (W - 1) / 2) {
        state_.LineColumns = 0;
        ScrollHellRaster();
        ClearHellBand();
    }
}

void HellRaster::ShiftHellBand() {
    bitmap_.CopyRect({0, height_ - 56, width_ - 2, height_}, {2, height_ - 56, width_, height_});
}

void HellRaster::ScrollHellRaster() {
    bitmap_.CopyRect({0, 0, width_ - 1, height_ - 56}, {0, 56, width_ - 1, height_});
}

void HellRaster::ClearHellBand() {
    bitmap_.Rectangle({0, height_ - 56, width_, height_}, Bitmap::kWhite);
}

}  // namespace sky
