// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fixed-size picture of COLORREF pixels (0x00BBGGRR), as the displays draw it.
#include <cstdint>
#include <vector>

namespace sky {

struct Rect {
    int left, top, right, bottom;  // right and bottom excluded
};

class Bitmap {
public:
    static constexpr uint32_t kWhite = 0x00FFFFFF;
    static constexpr uint32_t kBlack = 0x00000000;

    Bitmap(int width, int height, uint32_t fill = kWhite);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // A pixel outside the bitmap is not drawn.
    void SetPixel(int x, int y, uint32_t colour);
    uint32_t Pixel(int x, int y) const;  // outside: 0xFFFFFFFF
    // Copies src onto dst (same size) as a move: overlap is handled. Clipped to the bitmap.
    void CopyRect(const Rect& dst, const Rect& src);
    // Fills with brush and draws a one-pixel black outline.
    void Rectangle(const Rect& r, uint32_t brush);
    const uint32_t* Data() const { return pixels_.data(); }

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;  // allocated once, never resized
};

}  // namespace sky
