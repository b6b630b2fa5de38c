// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a picture's pixels map to the screen along one axis: `screen` screen pixels for every
// `bitmap` bitmap pixels. A fraction makes some blocks one screen pixel wider than others,
// but each screen pixel still shows exactly one bitmap pixel, never a blend of two, so a
// picture fills any room and stays the picture the station drew.
#include <cstdint>

namespace sky {

struct PixelScale {
    int screen = 1;
    int bitmap = 1;

    static constexpr PixelScale Whole(int times) { return {times, 1}; }

    // The screen pixel at which bitmap pixel i begins (i may lie outside the picture).
    constexpr int Edge(int i) const { return FloorDiv(int64_t{i} * screen, bitmap); }
    // The bitmap pixel that screen pixel s shows: the last one whose block begins at or
    // before s.
    constexpr int IndexAt(int s) const { return FloorDiv((int64_t{s} + 1) * bitmap - 1, screen); }
    constexpr double Factor() const { return static_cast<double>(screen) / bitmap; }

private:
    static constexpr int FloorDiv(int64_t a, int64_t b) {
        const int64_t q = a / b;
        return static_cast<int>(q * b > a ? q - 1 : q);
    }
};

}  // namespace sky
