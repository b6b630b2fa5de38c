// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tables shared by the generators and the displays.
#include <array>
#include <cstdint>

#include "base/Constants.h"

namespace sky {

// Raised-cosine edge: entry i = (1 - cos((i+1) * 2pi * 0.005)) / 2, rising to exactly 1.0.
using RampTable = std::array<float, 100>;
void FillRampTable(RampTable& table);

// COLORREF 0x00BBGGRR grays: entry c = c * 0x010101.
using GrayMap = std::array<uint32_t, 256>;
void FillGrayMap(GrayMap& map);

// Level -> colour as both displays use it: trunc(value) clamped to 0..255, dark = strong.
uint32_t GrayFor(const GrayMap& map, double product);

}  // namespace sky
