// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the analyser hands the two displays each frame.
#include <array>

#include "rx/ComplexFft.h"

namespace sky {

struct Spectrum {
    static constexpr int kColumns = 600;
    // Magnitude of the bin each waterfall column shows; columns a speed does not
    // write keep their earlier values.
    std::array<float, kColumns> SpectrumLine{};
    // The complex bin behind each magnitude, written and kept alike: the enhanced reading
    // combines neighbouring bins coherently.
    std::array<ComplexF, kColumns> Bins{};
    // Set by an overloaded frame, cleared by the waterfall once it painted the red row.
    bool OverloadFlag = false;
};

}  // namespace sky
