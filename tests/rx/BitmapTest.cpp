// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace sky {
namespace {

// Checks a bitmap's copying, outlined filling and clipping by comparing every pixel with a value
// worked out separately. The copy test starts from a picture in which each pixel holds 100 * y +
// x, so (3, 2) holds 203 and a misplaced pixel reveals where it came from. The numbers stay
// distinct only while the width is at most 100.
Bitmap Numbered(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, static_cast<uint32_t>(100 * y + x));
    return b;
}

// Overlapping copies in every direction behave as a move: as if the source were
// copied aside first.
TEST(Bitmap, OverlappingCopyIsAMoveInEveryDirection) {
    struct Case {
        int dx, dy;
    };
    for (const Case c : {Case{-2, 0}, Case{2, 0}, Case{0, -3}, Case{0, 3}, Case{-1, -1}, Case{2, 1},
                         Case{-3, 2}, Case{1, -2}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        const int w = 12, h = 9;
        Bitmap b = Numbered(w, h);
        const Bitmap before = b;
        // The largest source that stays inside after the move.
        const Rect src{std::max(0, -c.dx), std::max(0, -c.dy), w - std::max(0, c.dx),
                       h - std::max(0, c.dy)};
        // For the move (-3, 2) the source is {3, 0, 12, 7} and the destination {0, 2, 9, 9}, both
        // inside 12 by 9.
        const Rect dst{src.left + c.dx, src.top + c.dy, src.right + c.dx, src.bottom + c.dy};
        b.CopyRect(dst, src);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool inside =
                    x >= dst.left && x < dst.right && y >= dst.top && y < dst.bottom;
                // Pixels outside the destination keep their old value, even where they were
                // source. After the move (-2, 0), pixel (0, 0) holds 2 while (10, 0) still holds
                // 10.
                const uint32_t expected =
                    inside ? before.Pixel(x - c.dx, y - c.dy) : before.Pixel(x, y);
                ASSERT_EQ(b.Pixel(x, y), expected) << x << "," << y;
            }
    }
}

TEST(Bitmap, RectangleFillsWithTheBrushInsideABlackOutline) {
    // The background is neither black nor white, so a stray pixel of outline or fill shows.
    Bitmap b(10, 8, 0x00123456);
    b.Rectangle({2, 1, 9, 6}, Bitmap::kWhite);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            // Right and bottom are exclusive: the rectangle covers columns 2 to 8 and rows 1 to 5,
            // and the outline lies within them.
            const bool inRect = x >= 2 && x < 9 && y >= 1 && y < 6;
            const bool edge = inRect && (x == 2 || x == 8 || y == 1 || y == 5);
            const uint32_t expected = !inRect ? 0x00123456u
                                      : edge  ? Bitmap::kBlack
                                              : Bitmap::kWhite;
            ASSERT_EQ(b.Pixel(x, y), expected) << x << "," << y;
        }
}

TEST(Bitmap, PixelsOutsideAreNeitherDrawnNorRead) {
    Bitmap b(4, 3);
    for (const auto& [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {-1000000, 1000000}})
        b.SetPixel(x, y, Bitmap::kBlack);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(b.Pixel(x, y), Bitmap::kWhite);
    EXPECT_EQ(b.Pixel(4, 0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace sky
