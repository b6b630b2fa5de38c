// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers as a person writes them, for messages and readouts: "5512.5", "0", "86400",
// never "5512.500000" or "1e+06", and always with a decimal point, whatever the locale.
#include <string>

namespace sky {

// At most `maxDecimals` decimals, with trailing zeros and a bare point dropped; -0 is "0".
std::string PlainNumber(double value, int maxDecimals = 6);

// A reading shown to the resolution it has: as many decimals as it takes for two readings
// `step` apart to differ, and no more (none for a step of 1 or more), kept even when they
// are zeros so that the readout does not change width.
std::string ReadingText(double value, double step);

}  // namespace sky
