// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace sky {

// Holds the picture as one row-by-row array, pixel (x, y) at y * width_ + x, and draws into it.
// SetPixel and Pixel check their coordinates one at a time, and Rectangle relies on that for its
// clipping. CopyRect moves whole rows of memory and so clips its rectangles beforehand.
Bitmap::Bitmap(int width, int height, uint32_t fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), fill) {}

void Bitmap::SetPixel(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y * width_ + x)] = colour;
}

uint32_t Bitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFFFFFFFFu;
    return pixels_[static_cast<size_t>(y * width_ + x)];
}

void Bitmap::CopyRect(const Rect& dst, const Rect& src) {
    // Clip both to the bitmap by the same amounts, keeping them the same size.
    int w = std::min(dst.right - dst.left, src.right - src.left);
    // Should the sizes differ, the smaller width and height count.
    int h = std::min(dst.bottom - dst.top, src.bottom - src.top);
    int sx = src.left, sy = src.top, dx = dst.left, dy = dst.top;
    // With src.left -3 and dst.left 2 the cut is 3: reading starts at 0, writing at 5, and the
    // width shrinks by 3.
    const int cutLeft = std::max({0, -sx, -dx});
    const int cutTop = std::max({0, -sy, -dy});
    sx += cutLeft;
    dx += cutLeft;
    w -= cutLeft;
    sy += cutTop;
    dy += cutTop;
    h -= cutTop;
    w = std::min({w, width_ - sx, width_ - dx});
    h = std::min({h, height_ - sy, height_ - dy});
    if (w <= 0 || h <= 0) return;
    const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint32_t);
    // Walk rows in the direction that never overwrites unread source rows; memmove
    // takes care of overlap within a row.
    if (dy <= sy) {
        for (int r = 0; r < h; ++r)
            std::memmove(&pixels_[static_cast<size_t>((dy + r) * width_ + dx)],
                         &pixels_[static_cast<size_t>((sy + r) * width_ + sx)], rowBytes);
    } else {
        // The target lies lower, so the bottom row goes first; from the top, the copy would
        // overwrite source rows still to be read.
        for (int r = h - 1; r >= 0; --r)
            std::memmove(&pixels_[static_cast<size_t>((dy + r) * width_ + dx)],
                         &pixels_[static_cast<size_t>((sy + r) * width_ + sx)], rowBytes);
    }
}

void Bitmap::Rectangle(const Rect& r, uint32_t brush) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            // The outline lies inside the rectangle: right and bottom are excluded, so the last
            // column is right - 1.
            const bool edge = y == r.top || y == r.bottom - 1 || x == r.left || x == r.right - 1;
            SetPixel(x, y, edge ? kBlack : brush);
        }
}

}  // namespace sky
