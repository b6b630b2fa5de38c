#pragma once
// Reading received Hell back out of a raster picture and comparing it with the glyphs
// that were sent. Shared by the link scenario and the offline tool's tests.
#include <algorithm>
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

// Checks the received frames against the glyphs at every time offset and keeps the
// offset with the fewest faults. Dark is level 128 or more. The analysis window spans
// eight frames, so a strong tone darkens a few frames around each run of set glyph
// pixels; a dark frame within three frames of a set pixel is accepted for that.
// Otherwise a frame is dark exactly where a glyph pixel is set, and nothing is
// printed before or after the text.
inline Comparison Compare(const std::vector<int>& got, const std::vector<bool>& want) {
    const size_t n = got.size();
    auto check = [&](size_t offset, std::string* picture) {
        // set[i]: a glyph pixel is set at frame i; within[i]: set pixels in frames < i.
        std::vector<int> set(n, 0), within(n + 1, 0);
        for (size_t j = 0; j < want.size() && offset + j < n; ++j) set[offset + j] = want[j];
        for (size_t i = 0; i < n; ++i) within[i + 1] = within[i] + set[i];
        Comparison r;
        r.offset = offset;
        for (size_t i = 0; i < n; ++i) {
            const bool dark = got[i] >= 128;
            const size_t from = i >= 3 ? i - 3 : 0, to = std::min(n, i + 4);
            const bool near = within[to] - within[from] - set[i] > 0;
            if (set[i] ? !dark : (dark && !near)) ++r.wrong;
            if (i >= offset && i < offset + want.size() && dark == want[i - offset]) ++r.agree;
            if (picture) {
                *picture += set[i] ? '#' : '.';
                *picture += dark ? '#' : '.';
                *picture += (i % 28 == 27) ? '\n' : ' ';
            }
        }
        return r;
    };
    Comparison best;
    best.wrong = -1;
    for (size_t o = 0; o + want.size() <= n; ++o) {
        const Comparison r = check(o, nullptr);
        if (best.wrong < 0 || r.wrong < best.wrong ||
            (r.wrong == best.wrong && r.agree > best.agree))
            best = r;
    }
    if (best.wrong >= 0) check(best.offset, &best.picture);
    return best;
}

}  // namespace sky::hellread
