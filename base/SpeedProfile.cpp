// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/SpeedProfile.h"

#include <cstddef>

namespace sky {

// clang-format off
const std::array<SpeedProfile, kSpeeds> kSpeedProfiles = {{
    // caption        n     n/2   hop frames bin col0 col1 width label    left scale threshold
    //  bottom    columns scale                 hover      click      lower label
    {"3   Char/min.", 4096, 2048, 512, 4,  519, 0, 599, 600, "1506 Hz", 568, 1.0,   true,
     700.1953, 600.0, 0.0012383978069857, 1.3458251, 1.3458251, "700 Hz"},
    {"6   Char/min.", 2048, 1024, 256, 8,  259, 0, 599, 600, "2315 Hz", 568, 1.0,   false,
     700.1953, 600.0, 0.00061919884214770, 2.69165, 2.6916502, "700 Hz"},
    {"12 Char/min.",  1024, 512,  128, 16, 0,   1, 512, 512, "2756 Hz", 500, 0.375, false,
     0.0,      512.0, 0.00036281179138322, 5.3833, 5.3833,    "0 Hz"},
}};
// clang-format on

Speed SpeedFromItem(int itemIndex) {
    return itemIndex >= 0 && itemIndex < kSpeeds ? static_cast<Speed>(itemIndex) : Speed::Cpm3;
}

const SpeedProfile& ProfileFor(Speed speed) {
    // An enum can be made to hold any int: stay inside the table whatever it holds.
    const int i = ItemOf(speed);
    return kSpeedProfiles[static_cast<std::size_t>(i >= 0 && i < kSpeeds ? i : 0)];
}

int MarkerFor(Speed speed, float f) {
    const SpeedProfile& p = ProfileFor(speed);
    double columns = (static_cast<double>(f) - p.bandBottom) * p.markerColumns * p.markerScale;
    // Out-of-band frequencies can give huge values; keep the cast defined.
    if (columns > 1e9) columns = 1e9;
    if (columns < -1e9) columns = -1e9;
    return static_cast<int>(columns) + 1;
}

namespace {
float ColumnFrequency(const SpeedProfile& p, double step, int x) {
    return static_cast<float>(((2.0 * x + 1.0) * step - step) * 0.5 + p.bandBottom);
}
}  // namespace

float HoverFrequency(Speed speed, int x) {
    const SpeedProfile& p = ProfileFor(speed);
    return ColumnFrequency(p, p.hoverStep, x);
}

float ClickFrequency(Speed speed, int x) {
    const SpeedProfile& p = ProfileFor(speed);
    return ColumnFrequency(p, p.clickStep, x);
}

int WindowHalfWidth(Speed speed, int halfWidth) {
    return static_cast<int>(ProfileFor(speed).windowScale * halfWidth);
}

}  // namespace sky
