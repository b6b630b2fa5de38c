// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Comparing the levels read from a raster's band (support/RasterBands.h) with the glyphs
// that were sent. Shared by the link scenario and the offline tool's tests.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/RasterBands.h"
#include "base/HellFont.h"

namespace sky::hellread {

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
// offset with the fewest faults (dark as test::Dark says). The analysis window spans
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
            const bool dark = test::Dark(got[i]);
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
