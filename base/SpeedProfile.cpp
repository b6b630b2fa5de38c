#include "base/SpeedProfile.h"

#include <cstddef>

namespace sky {

const std::array<SpeedProfile, 3> kSpeedProfiles = {{
    {"3   Char/min.", 4096, 2048, 512, 4, 519, 0, 599, 600, "1506 Hz", 568, 1.0},
    {"6   Char/min.", 2048, 1024, 256, 8, 259, 0, 599, 600, "2315 Hz", 568, 1.0},
    {"12 Char/min.", 1024, 512, 128, 16, 0, 1, 512, 512, "2756 Hz", 500, 0.375},
}};

const SpeedProfile& ProfileFor(int speedIndex) {
    if (speedIndex < 0 || speedIndex > 2) speedIndex = 0;
    return kSpeedProfiles[static_cast<std::size_t>(speedIndex)];
}

int MarkerFor(int speedIndex, float f) {
    const double fd = f;
    double columns = 0.0;
    switch (speedIndex) {
        case 1:
            columns = (fd - 700.1953) * 600.0 * 0.00061919884214770;
            break;
        case 2:
            columns = fd * 512.0 * 0.00036281179138322;
            break;
        default:
            columns = (fd - 700.1953) * 600.0 * 0.0012383978069857;
            break;
    }
    // Out-of-band frequencies can give huge values; keep the cast defined.
    if (columns > 1e9) columns = 1e9;
    if (columns < -1e9) columns = -1e9;
    return static_cast<int>(columns) + 1;
}

namespace {
float LowBandFrequency(double perPixel, int x) {
    return static_cast<float>(((2.0 * x + 1.0) * perPixel - perPixel) * 0.5 + 700.1953);
}
}  // namespace

float HoverFrequency(int speedIndex, int x) {
    switch (speedIndex) {
        case 1:
            return LowBandFrequency(2.69165, x);
        case 2:
            return static_cast<float>(x * 5.3833);
        default:
            return LowBandFrequency(1.3458251, x);
    }
}

float ClickFrequency(int speedIndex, int x) {
    switch (speedIndex) {
        case 1:
            return LowBandFrequency(2.6916502, x);
        case 2:
            return static_cast<float>(x * 5.3833);
        default:
            return LowBandFrequency(1.3458251, x);
    }
}

int WindowHalfWidth(int speedIndex, int halfWidth) {
    return speedIndex == 2 ? static_cast<int>(0.375 * halfWidth) : halfWidth;
}

}  // namespace sky
