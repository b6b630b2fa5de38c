// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the character reader reads by: the font's alphabet as units of whole glyph columns
// (each glyph with its closing blank column, the space as four blank columns, and a lone
// blank column for the pauses between sends, and runs of blank columns for the idle
// time around them), each with a prior, and for every distinct
// glyph column the power one analysis frame should read of it, as a share of a key-down
// element's. The analysis window spans eight frames, so the template is the column's
// keying seen through that window: strokes rise and fall over four frames, not at once.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sky {

class GlyphTemplates {
public:
    static constexpr int kFramesPerColumn = 28;  // 14 pixels, two frames each
    static constexpr int kMaxWidth = 9;          // columns of the widest glyph
    // The columns a space is silent for: 28 * n samples, four columns of 7 * n.
    static constexpr int kSpaceColumns = 4;
    // The columns of one unit of idle time between sends.
    static constexpr int kIdleColumns = 8;

    struct Unit {
        char ch = ' ';                         // what it prints; kBlank prints nothing
        int width = 1;                         // columns
        std::array<int, kMaxWidth> columns{};  // index into the column templates
        float logPrior = 0.0f;
    };
    static constexpr char kBlank = '\0';

    GlyphTemplates();

    const std::vector<Unit>& Units() const { return units_; }
    int ColumnCount() const { return static_cast<int>(columnBits_.size()); }
    // Expected power per frame of column template c, 0..1 of a key-down element.
    const std::array<float, kFramesPerColumn>& Envelope(int c) const {
        return envelopes_[static_cast<size_t>(c)];
    }
    uint32_t ColumnBits(int c) const { return columnBits_[static_cast<size_t>(c)]; }
    // The template of the blank column (always 0).
    static constexpr int kBlankColumn = 0;
    // The average inked column, less its mean over the frames: what tells where in the
    // frames a column begins, whatever the letters.
    const std::array<float, kFramesPerColumn>& PhaseProfile() const { return profile_; }

private:
    int ColumnIndex(uint32_t bits);

    std::vector<Unit> units_;
    std::vector<uint32_t> columnBits_;
    std::vector<std::array<float, kFramesPerColumn>> envelopes_;
    std::array<float, kFramesPerColumn> profile_{};
};

}  // namespace sky
