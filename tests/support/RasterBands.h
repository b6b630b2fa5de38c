// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a Hell raster's band back as one level per analysis frame, for every test that
// looks at what a station printed: the sim link, the offline tool's pictures and the live
// link. Plain C++ over a pixel function, so a Bitmap and a QImage both read the same way.
//
// The band's upper copy holds the current line: glyph columns two pixels apart, the
// newest at x = 517, each 28 frames from the bottom row (404) up to row 377. A plot is
// two pixels wide, and the band's lower copy repeats it 2 pixels right and 28 rows down.
#include <cstdint>
#include <functional>
#include <vector>

namespace sky::test {

constexpr int kRasterWidth = 521;
constexpr int kRasterHeight = 433;
constexpr int kFramesPerColumn = 28;
constexpr int kBandColumns = 259;  // x = 1, 3, ... 517

// Gray pixel -> level, 0 white .. 255 black (any channel of a gray will do).
inline int Level(uint32_t pixel) {
    return 255 - static_cast<int>(pixel & 0xFF);
}

// Where the comparisons call a frame printed.
inline bool Dark(int level) {
    return level >= 128;
}

// The part of the band to read: the newest `columns` glyph columns, of which the newest
// has `lastRows` frames plotted. The default is the whole band, where a column not yet
// painted reads as light, as silence does.
struct BandSpan {
    int columns = kBandColumns;
    int lastRows = kFramesPerColumn;
};

// Just the line being printed, from the raster's counters (HellRaster::LineColumns and
// HellRow, or the same worked out from the number of frames analysed).
inline BandSpan CurrentLine(int lineColumns, int hellRow) {
    return {lineColumns + 1, 27 - hellRow};
}

// The levels of the span, oldest frame first. `copyFaults`, when given, counts the plots
// whose second pixel or lower copy differs from the first pixel.
inline std::vector<int> BandLevels(const std::function<uint32_t(int, int)>& pixel,
                                   BandSpan span = {}, int* copyFaults = nullptr) {
    std::vector<int> levels;
    if (copyFaults) *copyFaults = 0;
    for (int c = 0; c < span.columns; ++c) {
        const int x = 517 - 2 * (span.columns - 1 - c);
        const int rows = c + 1 < span.columns ? kFramesPerColumn : span.lastRows;
        for (int i = 0; i < rows; ++i) {
            const uint32_t p = pixel(x, 404 - i);
            if (copyFaults && (pixel(x + 1, 404 - i) != p || pixel(x + 2, 432 - i) != p ||
                               pixel(x + 3, 432 - i) != p))
                ++*copyFaults;
            levels.push_back(Level(p));
        }
    }
    return levels;
}

}  // namespace sky::test
