// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/GlyphTemplates.h"

#include <cmath>
#include <cstring>

#include "base/HellFont.h"

namespace sky {

namespace {

// How often each kind of character stands in what amateurs send: letters and digits
// alike, the space most, the few signs of a contact now and then, the rest rarely. Only
// the order of magnitude matters: it settles what the evidence leaves even.
float Weight(char ch) {
    if (ch == ' ') return 8.0f;
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return 1.0f;
    if (std::strchr("/?.,-=", ch) != nullptr) return 0.3f;
    return 0.03f;
}
// A pause between sends, per blank column: rarer than a space, which fills four.
constexpr float kBlankWeight = 0.5f;
// Most of what a receiver hears is nobody sending: long runs of blank columns. Read as
// spaces and lone blanks they would cost far more than the text a weak signal's noise
// could be taken for, and noise alone would read as rows of faint, uncertain letters.
constexpr float kIdleWeight = 16.0f;

}  // namespace

GlyphTemplates::GlyphTemplates() {
    ColumnIndex(0);  // kBlankColumn
    float total = Weight(' ') + kBlankWeight + kIdleWeight;
    // Lower-case letters share the capitals' glyphs: one unit each, read as the capital.
    for (int code = 0x21; code <= 0x7E; ++code) {
        if (code >= 'a' && code <= 'z') continue;
        const HellGlyph* g = GlyphFor(static_cast<uint8_t>(code));
        Unit u;
        u.ch = static_cast<char>(code);
        u.width = static_cast<int>(g->width);
        for (int j = 0; j < u.width; ++j)
            u.columns[static_cast<size_t>(j)] = ColumnIndex(g->columns[static_cast<size_t>(j)]);
        u.logPrior = Weight(u.ch);
        total += u.logPrior;
        units_.push_back(u);
    }
    Unit space;
    space.ch = ' ';
    space.width = kSpaceColumns;
    space.logPrior = Weight(' ');
    units_.push_back(space);
    Unit blank;
    blank.ch = kBlank;
    blank.width = 1;
    blank.logPrior = kBlankWeight;
    units_.push_back(blank);
    Unit idle = blank;
    idle.width = kIdleColumns;
    idle.logPrior = kIdleWeight;
    units_.push_back(idle);
    for (Unit& u : units_) u.logPrior = std::log(u.logPrior / total);

    // Each frame reads the last eight frames' keying through a Hann window, centred four
    // frames back: frame f of a column sees its keying at f - 3 .. f + 4.
    std::array<float, 8> hann{};
    float sum = 0.0f;
    for (int j = 0; j < 8; ++j) {
        const double s = std::sin(3.14159265358979 * (j + 0.5) / 8.0);
        hann[static_cast<size_t>(j)] = static_cast<float>(s * s);
        sum += hann[static_cast<size_t>(j)];
    }
    envelopes_.resize(columnBits_.size());
    for (size_t c = 0; c < columnBits_.size(); ++c) {
        for (int f = 0; f < kFramesPerColumn; ++f) {
            float a = 0.0f;
            for (int j = 0; j < 8; ++j) {
                const int t = f + 4 - j;
                if (t < 0 || t >= kFramesPerColumn) continue;
                const int row = t / 2 + 1;
                if ((columnBits_[c] & HellRowMask[static_cast<size_t>(row)]) != 0)
                    a += hann[static_cast<size_t>(j)];
            }
            a /= sum;
            envelopes_[c][static_cast<size_t>(f)] = a * a;
        }
    }
    // The phase profile: inked columns of the glyphs, weighted as the units are.
    float weights = 0.0f;
    for (const Unit& u : units_) {
        const float w = std::exp(u.logPrior);
        for (int j = 0; j < u.width; ++j) {
            const int c = u.columns[static_cast<size_t>(j)];
            if (c == kBlankColumn) continue;
            for (int f = 0; f < kFramesPerColumn; ++f)
                profile_[static_cast<size_t>(f)] += w * Envelope(c)[static_cast<size_t>(f)];
            weights += w;
        }
    }
    float mean = 0.0f;
    for (float& v : profile_) {
        v /= weights;
        mean += v / kFramesPerColumn;
    }
    for (float& v : profile_) v -= mean;
}

int GlyphTemplates::ColumnIndex(uint32_t bits) {
    for (size_t c = 0; c < columnBits_.size(); ++c)
        if (columnBits_[c] == bits) return static_cast<int>(c);
    columnBits_.push_back(bits);
    return static_cast<int>(columnBits_.size()) - 1;
}

}  // namespace sky
