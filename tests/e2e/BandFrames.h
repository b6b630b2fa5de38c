// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two rasters of the same transmission, taken at different moments, compared frame by
// frame: the current line's band unrolled into one level per analysis frame, then slid
// against the other until the glyphs fall on each other.
//
// Live audio reaches the analysis at an arbitrary moment within a frame (256 samples at
// speed 2), so every edge of a received glyph may sit up to one frame later than in the
// reference: received frame i + shift is right when it shows reference frame i or
// reference frame i - 1. Inside a run of dark or light frames both are the same, so only
// edges move, and a glyph pixel (two frames) can neither vanish nor appear.
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/RasterBands.h"

namespace sky::e2e {

using test::Dark;

// The whole band of a raster picture the tool wrote, oldest frame first (see
// support/RasterBands.h); empty when the picture is not a raster.
inline std::vector<int> BandLevels(const QImage& raster) {
    if (raster.width() != test::kRasterWidth || raster.height() != test::kRasterHeight) return {};
    return test::BandLevels(
        [&](int x, int y) { return static_cast<uint32_t>(qGray(raster.pixel(x, y))) * 0x010101u; });
}

struct Alignment {
    int shift = 0;  // frame i of the reference lies at frame i + shift of the other
    int glyph = 0;  // frames where either raster prints something
    int right = 0;  // of which the other shows what the reference does (edges ±1)
    int exact = 0;  // of which the other shows exactly reference frame i
    int slips = 0;  // times the shift moved along the band
    int referenceDark = 0;
    std::vector<int> columnShift;  // per glyph column of the reference
    double Match() const { return glyph == 0 ? 0.0 : static_cast<double>(right) / glyph; }
    double ExactMatch() const { return glyph == 0 ? 0.0 : static_cast<double>(exact) / glyph; }
};

class BandComparison {
public:
    BandComparison(const std::vector<int>& reference, const std::vector<int>& other)
        : ref_(reference), other_(other) {
        const int n = static_cast<int>(ref_.size());
        printed_.assign(n + 1, false);
        for (int i = 0; i <= n; ++i)
            if (RefDark(i) || RefDark(i - 1)) {
                printed_[i] = true;
                printedAt_.push_back(i);
            }
        for (int j = 0; j < static_cast<int>(other_.size()); ++j)
            if (Dark(other_[j])) otherDarkAt_.push_back(j);
    }

    // The best single shift within ±maxShift frames, then, from it, the best path of
    // shifts along the band. Live audio may lose or gain time on the way (a playback
    // underrun plays silence, an overrun drops input), which moves everything after it:
    // each glyph column of the reference may lie up to `drift` frames off the single
    // shift, and each change of shift costs `penalty` wrong frames, so the path moves
    // only where the glyphs that follow really moved.
    Alignment Align(int maxShift, int drift, int penalty = 12) const {
        // Ties (a whole frame of slack at every edge) go to the shift that is exact most often.
        int best = 0, bestWrong = -1, bestGlyph = 1, bestInexact = 0;
        for (int s = -maxShift; s <= maxShift; ++s) {
            int glyph = 0, wrong = 0, inexact = 0;
            for (int i : printedAt_) {
                ++glyph;
                if (!Right(i, s)) ++wrong;
                if (OtherDark(i + s) != RefDark(i)) ++inexact;
            }
            for (int j : otherDarkAt_)
                if (!Printed(j - s)) {
                    ++glyph;
                    ++wrong;
                    ++inexact;
                }
            // wrong / glyph < bestWrong / bestGlyph, without rounding.
            const long lhs = static_cast<long>(wrong) * bestGlyph;
            const long rhs = static_cast<long>(bestWrong) * glyph;
            if (bestWrong < 0 || lhs < rhs || (lhs == rhs && inexact < bestInexact)) {
                best = s;
                bestWrong = wrong;
                bestGlyph = glyph;
                bestInexact = inexact;
            }
        }
        return Follow(best, drift, penalty);
    }

    // For a failure message: a glyph column a line, bottom frame first, each frame as
    // reference|other ('#' dark), only the lines where either prints anything.
    std::string Picture(const Alignment& a) const {
        std::string picture;
        for (int c = 0; c < static_cast<int>(a.columnShift.size()); ++c) {
            std::string line;
            bool any = false;
            for (int i = c * 28; i < c * 28 + 28; ++i) {
                const bool r = RefDark(i), o = OtherDark(i + a.columnShift[c]);
                any = any || r || o;
                line += r ? '#' : '.';
                line += o ? '#' : '.';
                line += ' ';
            }
            if (any) picture += line + "\n";
        }
        return picture;
    }

private:
    bool RefDark(int i) const {
        return i >= 0 && i < static_cast<int>(ref_.size()) && Dark(ref_[i]);
    }
    bool OtherDark(int j) const {
        return j >= 0 && j < static_cast<int>(other_.size()) && Dark(other_[j]);
    }
    bool Printed(int i) const {
        return i >= 0 && i < static_cast<int>(printed_.size()) && printed_[i];
    }
    bool Right(int i, int shift) const {
        const bool o = OtherDark(i + shift);
        return o == RefDark(i) || o == RefDark(i - 1);
    }

    Alignment Follow(int shift, int drift, int penalty) const {
        const int columns = static_cast<int>(ref_.size()) / 28;
        const int ways = 2 * drift + 1;
        // cost[c][k]: the fewest wrong frames up to column c with shift + k - drift there.
        std::vector<std::vector<int>> cost(columns, std::vector<int>(ways, 0));
        std::vector<std::vector<int>> from(columns, std::vector<int>(ways, 0));
        for (int c = 0; c < columns; ++c)
            for (int k = 0; k < ways; ++k) {
                // Wrong frames first; among equals the path that is exact most often.
                int wrong = 0;
                for (int i = c * 28; i < c * 28 + 28; ++i) {
                    const int j = i + shift + k - drift;
                    if (!Right(i, shift + k - drift)) wrong += kWrong;
                    if (OtherDark(j) != RefDark(i)) ++wrong;
                }
                int before = 0;
                from[c][k] = k;
                if (c > 0) {
                    // Staying costs nothing; a slip of any size costs the same.
                    const auto cheapest = std::min_element(cost[c - 1].begin(), cost[c - 1].end());
                    before = cost[c - 1][k];
                    if (*cheapest + kWrong * penalty < before) {
                        before = *cheapest + kWrong * penalty;
                        from[c][k] = static_cast<int>(cheapest - cost[c - 1].begin());
                    }
                }
                cost[c][k] = before + wrong;
            }
        Alignment a;
        a.shift = shift;
        a.columnShift.assign(columns, shift);
        if (columns == 0) return a;
        std::vector<int> k(columns);
        k[columns - 1] =
            static_cast<int>(std::min_element(cost[columns - 1].begin(), cost[columns - 1].end()) -
                             cost[columns - 1].begin());
        for (int c = columns - 1; c > 0; --c) k[c - 1] = from[c][k[c]];

        std::vector<bool> seen(other_.size(), false);
        for (int c = 0; c < columns; ++c) {
            const int s = shift + k[c] - drift;
            a.columnShift[c] = s;
            if (c > 0 && s != a.columnShift[c - 1]) ++a.slips;
            for (int i = c * 28; i < c * 28 + 28; ++i) {
                const int j = i + s;
                // A frame of the other counts once: after a slip back (audio lost) the
                // reference frames that lie on it again find nothing there.
                bool o = false;
                if (j >= 0 && j < static_cast<int>(other_.size()) && !seen[j]) {
                    seen[j] = true;
                    o = Dark(other_[j]);
                }
                const bool r = RefDark(i), before = RefDark(i - 1);
                if (r) ++a.referenceDark;
                if (!r && !before && !o) continue;
                ++a.glyph;
                if (o == r || o == before) ++a.right;
                if (o == r) ++a.exact;
            }
        }
        // Whatever the other prints off the reference's band is wrong.
        for (int j : otherDarkAt_)
            if (!seen[j]) ++a.glyph;
        return a;
    }

    // More than all frames of a band: a wrong frame outweighs any number of inexact ones.
    static constexpr int kWrong = 8192;

    const std::vector<int>& ref_;
    const std::vector<int>& other_;
    std::vector<bool> printed_;     // reference frame i or i - 1 is dark
    std::vector<int> printedAt_;    // where printed_ holds
    std::vector<int> otherDarkAt_;  // dark frames of the other
};

}  // namespace sky::e2e
