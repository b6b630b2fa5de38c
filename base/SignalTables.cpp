// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/SignalTables.h"

#include <cmath>

namespace sky {

void FillRampTable(RampTable& table) {
    for (int i = 0; i < 100; ++i)
        table[static_cast<std::size_t>(i)] =
            static_cast<float>((1.0 - std::cos((i + 1) * kTwoPi * 0.005)) * 0.5);
}

void FillGrayMap(GrayMap& map) {
    for (uint32_t c = 0; c < 256; ++c) map[c] = c * 65793u;
}

uint32_t GrayFor(const GrayMap& map, double product) {
    // Compare before converting: a huge or NaN product must not reach the cast.
    int level = 0;
    if (product >= 255.0)
        level = 255;
    else if (product > 0.0)
        level = static_cast<int>(product);
    return map[static_cast<std::size_t>(255 - level)];
}

}  // namespace sky
