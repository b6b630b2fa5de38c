#pragma once
// Reading received Hell back out of a raster picture and comparing it with the glyphs
// that were sent. Shared by the link scenario and the offline tool's tests.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tx/HellFont.h"

namespace sky::hellread {

// Gray pixel -> level, 0 white .. 255 black (any channel of a gray will do).
inline int Level(uint32_t pixel) {
    return 255 - static_cast<int>(pixel & 0xFF);
}

// The level plotted for every frame of the current line, oldest first, read from the
// band's upper copy of a 521 x 433 raster: a glyph column is 28 frames from the
// bottom up, each older column 2 pixels further left. `copyFaults` counts plots whose
// second pixel or lower copy (2 pixels right, 28 rows down) differs.
inline std::vector<int> BandFrames(const std::function<uint32_t(int, int)>& pixel, int lineColumns,
                                   int hellRow, int& copyFaults) {
    std::vector<int> frames;
    copyFaults = 0;
    for (int c = 0; c <= lineColumns; ++c) {
        const int x = 517 - 2 * (lineColumns - c);
        const int rows = c < lineColumns ? 28 : 27 - hellRow;
        for (int i = 0; i < rows; ++i) {
            const uint32_t p = pixel(x, 404 - i);
            if (pixel(x + 1, 404 - i) != p || pixel(x + 2, 432 - i) != p ||
                pixel(x + 3, 432 - i) != p)
                ++copyFaults;
            frames.push_back(Level(p));
        }
    }
    return frames;
}

// What text should print: per glyph column, rows 1..14 bottom first, each glyph pixel
// two frames (a pixel of n/2 samples is two hops at every speed); a space is silent
// for four columns.
inline std::vector<bool> GlyphFrames(const std::string& text) {
    std::vector<bool> frames;
    for (char ch : text) {
        const HellGlyph* g = GlyphFor(static_cast<uint8_t>(ch));
        if (g == nullptr) {
            frames.insert(frames.end(), 4 * 28, false);  // a space: 28n samples, four columns
            continue;
        }
        for (uint32_t j = 0; j < g->width; ++j)
            for (int r = 1; r <= 14; ++r) {
                const bool on = (g->columns[j] & HellRowMask[static_cast<size_t>(r)]) != 0;
                frames.push_back(on);
                frames.push_back(on);
            }
    }
    return frames;
}

struct Comparison {
    size_t offset = 0;  // frame at which the text starts
    size_t agree = 0;   // frames that agree at that offset
    int wrong = 0;      // frames that break the rule below
    std::string picture;
};

// Finds the time offset at which the received frames agree best with the glyphs,
// then checks every frame there. Dark is level 128 or more. The analysis window spans
// eight frames, so a dark run may end up to three frames late; otherwise a frame is
// dark exactly where a glyph pixel is set, and nothing is printed before or after.
inline Comparison Compare(const std::vector<int>& got, const std::vector<bool>& want) {
    Comparison r;
    for (size_t o = 0; o + want.size() <= got.size(); ++o) {
        size_t agree = 0;
        for (size_t j = 0; j < want.size(); ++j) agree += (got[o + j] >= 128) == want[j] ? 1 : 0;
        if (agree > r.agree) {
            r.agree = agree;
            r.offset = o;
        }
    }
    auto wanted = [&](size_t i) {
        return i >= r.offset && i < r.offset + want.size() && want[i - r.offset];
    };
    for (size_t i = 0; i < got.size(); ++i) {
        const bool dark = got[i] >= 128;
        bool late = false;
        for (size_t k = 1; k <= 3 && k <= i; ++k) late = late || wanted(i - k);
        if (wanted(i) ? !dark : (dark && !late)) ++r.wrong;
        r.picture += wanted(i) ? '#' : '.';
        r.picture += dark ? '#' : '.';
        r.picture += (i % 28 == 27) ? '\n' : ' ';
    }
    return r;
}

}  // namespace sky::hellread
