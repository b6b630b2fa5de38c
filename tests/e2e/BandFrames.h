#pragma once
// Two rasters of the same transmission, taken at different moments, compared frame by
// frame: the current line's band unrolled into one level per analysis frame, then slid
// against the other until the glyphs fall on each other.
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace sky::e2e {

// The band's upper copy of a 521 x 433 raster, oldest frame first: glyph columns from
// left (x = 1) to right (x = 517), each 28 frames from the bottom row (404) up to 377.
// The column in progress reads as light where it is not painted yet, which is also
// what silence paints.
inline std::vector<int> BandLevels(const QImage& raster) {
    std::vector<int> levels;
    if (raster.width() != 521 || raster.height() != 433) return levels;
    for (int x = 1; x <= 517; x += 2)
        for (int y = 404; y >= 377; --y) levels.push_back(255 - qGray(raster.pixel(x, y)));
    return levels;
}

inline bool Dark(int level) {
    return level >= 128;
}

struct Alignment {
    int shift = 0;   // frame i of the reference lies at frame i + shift of the other
    int glyph = 0;   // frames dark in either raster
    int common = 0;  // frames dark in both
    int referenceDark = 0;
    int slips = 0;  // times the shift moved by a frame or more along the band
    double Match() const { return glyph == 0 ? 0.0 : static_cast<double>(common) / glyph; }
};

// The shift within ±maxShift frames at which the most dark frames coincide; a dark
// frame of either raster that falls on a light one (or off the other's band) counts
// against the match.
inline Alignment AlignBands(const std::vector<int>& reference, const std::vector<int>& other,
                            int maxShift) {
    const int n = static_cast<int>(reference.size());
    const int m = static_cast<int>(other.size());
    const int otherDark = static_cast<int>(std::count_if(other.begin(), other.end(), Dark));
    const int referenceDark =
        static_cast<int>(std::count_if(reference.begin(), reference.end(), Dark));
    Alignment best;
    best.glyph = -1;
    for (int s = -maxShift; s <= maxShift; ++s) {
        int common = 0;
        for (int i = std::max(0, -s); i < n && i + s < m; ++i)
            if (Dark(reference[i]) && Dark(other[i + s])) ++common;
        const int glyph = referenceDark + otherDark - common;
        const Alignment a{s, glyph, common, referenceDark, 0};
        if (best.glyph < 0 || a.Match() > best.Match()) best = a;
    }
    return best;
}

// Live audio may lose or gain a few milliseconds on the way (an underrun, an overrun),
// which moves everything after it by a frame. Starting from a global alignment, each
// glyph column of the reference may sit up to `drift` frames off it; a change of that
// offset costs `penalty` disagreeing frames per frame moved, so it only changes where
// the glyphs that follow really moved.
inline Alignment FollowSlips(const std::vector<int>& reference, const std::vector<int>& other,
                             const Alignment& global, int drift = 3, int penalty = 6) {
    const int n = static_cast<int>(reference.size());
    const int m = static_cast<int>(other.size());
    const int columns = n / 28;
    const int ways = 2 * drift + 1;
    auto otherDark = [&](int j) { return j >= 0 && j < m && Dark(other[j]); };
    // cost[c][k]: the fewest disagreements up to column c with offset k - drift there.
    std::vector<std::vector<int>> cost(columns, std::vector<int>(ways, 0));
    std::vector<std::vector<int>> from(columns, std::vector<int>(ways, 0));
    for (int c = 0; c < columns; ++c)
        for (int k = 0; k < ways; ++k) {
            int wrong = 0;
            for (int i = c * 28; i < c * 28 + 28; ++i)
                if (Dark(reference[i]) != otherDark(i + global.shift + k - drift)) ++wrong;
            int before = 0;
            if (c > 0) {
                before = -1;
                for (int p = 0; p < ways; ++p) {
                    const int total = cost[c - 1][p] + penalty * std::abs(k - p);
                    if (before < 0 || total < before) {
                        before = total;
                        from[c][k] = p;
                    }
                }
            }
            cost[c][k] = before + wrong;
        }
    Alignment a = global;
    if (columns == 0) return a;
    std::vector<int> offset(columns);
    offset[columns - 1] =
        static_cast<int>(std::min_element(cost[columns - 1].begin(), cost[columns - 1].end()) -
                         cost[columns - 1].begin());
    for (int c = columns - 1; c > 0; --c) offset[c - 1] = from[c][offset[c]];

    std::vector<bool> seen(m, false);
    a.glyph = 0;
    a.common = 0;
    a.slips = 0;
    for (int c = 0; c < columns; ++c) {
        if (c > 0 && offset[c] != offset[c - 1]) ++a.slips;
        for (int i = c * 28; i < c * 28 + 28; ++i) {
            const int j = i + global.shift + offset[c] - drift;
            if (j >= 0 && j < m) seen[j] = true;
            const bool r = Dark(reference[i]), o = otherDark(j);
            if (r || o) ++a.glyph;
            if (r && o) ++a.common;
        }
    }
    for (int j = 0; j < m; ++j)
        if (!seen[j] && Dark(other[j])) ++a.glyph;
    return a;
}

}  // namespace sky::e2e
