// SPDX-License-Identifier: GPL-3.0-or-later
// The Hell synthesizer, checked sample by sample against glyphs rendered here from
// their column words, burst by burst.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <cmath>
#include <memory>
#include <vector>

#include "base/SignalTables.h"
#include "base/HellFont.h"
#include "tx/HellSynth.h"

namespace sky {
namespace {

constexpr float kStep1000 = 0.56990343f;  // the tone step at 1000 Hz

const SpeedProfile& ProfileWithFftSize(int n) {
    for (const SpeedProfile& p : kSpeedProfiles)
        if (p.fftSize == n) return p;
    throw std::invalid_argument("no speed has n = " + std::to_string(n));
}

struct Synth : ::testing::Test {
    Synth() { FillRampTable(ramp); }
    std::vector<int16_t> Send(uint8_t ch, int n, float step = kStep1000) {
        const uint32_t before = queue->WriteCount();
        SendHellChar(ch, ProfileWithFftSize(n), step, ramp, *queue);
        std::vector<int16_t> out;
        for (uint32_t i = before; i < queue->WriteCount(); ++i) out.push_back(queue->Take());
        return out;
    }
    RampTable ramp{};
    std::unique_ptr<TxQueue> queue = std::make_unique<TxQueue>();
};

// One tone sample at tone counter a, before any edge.
float Tone(uint32_t a, float step) {
    return static_cast<float>(std::sin(static_cast<double>(a) * step) * 30000.0);
}

// A burst of `length` samples: the first 99 rise, the last 100 fall.
void Burst(std::vector<int16_t>& out, uint32_t& a, int length, float step, const RampTable& r) {
    for (int i = 0; i < length; ++i) {
        float x = Tone(a++, step);
        if (i < 99) x = x * r[static_cast<size_t>(i)];
        if (length - 1 - i < 100) x = x * r[static_cast<size_t>(length - 1 - i)];
        out.push_back(static_cast<int16_t>(x));
    }
}

// The glyph from its column words: runs of on rows are bursts, off rows silence.
std::vector<int16_t> Expected(const std::vector<uint32_t>& columns, int n, float step,
                              const RampTable& r) {
    std::vector<int16_t> out;
    const int pixel = n / 2;
    uint32_t a = 0;
    for (uint32_t column : columns) {
        int row = 1;
        while (row <= 14) {
            const bool on = (column >> (row - 1)) & 1;
            int end = row;
            while (end + 1 <= 14 && (((column >> end) & 1) != 0) == on) ++end;
            const int length = (end - row + 1) * pixel;
            if (on)
                Burst(out, a, length, step, r);
            else
                out.insert(out.end(), static_cast<size_t>(length), 0);
            row = end + 1;
        }
    }
    return out;
}

TEST_F(Synth, CodesWithoutAGlyphAppendNothing) {
    for (int ch : {0x00, 0x09, 0x0A, 0x0D, 0x1F, 0x7F, 0x80, 0xC4, 0xFF}) {
        SendHellChar(static_cast<uint8_t>(ch), ProfileFor(Speed::Cpm12), kStep1000, ramp, *queue);
        EXPECT_EQ(queue->WriteCount(), 0u) << ch;
    }
}

TEST_F(Synth, ASpaceIsFourColumnsOfSilence) {
    const std::vector<int16_t> out = Send(' ', 1024);
    EXPECT_EQ(out, std::vector<int16_t>(28672, 0));
}

TEST_F(Synth, GlyphsMatchTheirColumnWordsAtEverySpeed) {
    struct Case {
        char ch;
        int n;
        std::vector<uint32_t> columns;
    };
    const Case cases[] = {
        {'M', 2048, {0x0ffc, 0x0600, 0x0300, 0x0180, 0x0300, 0x0600, 0x0ffc, 0}},
        {'|', 4096, {0x1f3e, 0}},
        {'!', 1024, {0x3fcc, 0x3fcc, 0}},
        {'A', 1024, {0x03fc, 0x0e60, 0x0c60, 0x0e60, 0x03fc, 0}},
        {'$', 2048, {0x078c, 0x0ccc, 0x1ffe, 0x0ccc, 0x078c, 0}},  // bursts at rows 1 and 14
        {'_', 4096, {0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<int16_t> out = Send(static_cast<uint8_t>(c.ch), c.n);
        EXPECT_EQ(out.size(), c.columns.size() * 7 * static_cast<size_t>(c.n)) << c.ch;
        EXPECT_EQ(out, Expected(c.columns, c.n, kStep1000, ramp)) << c.ch;
    }
}

TEST_F(Synth, MEndsInABlankColumn) {
    const std::vector<int16_t> out = Send('M', 2048);
    ASSERT_EQ(out.size(), 114688u);
    for (size_t i = out.size() - 14336; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(Synth, VerticalBarHasTwoBurstsAndThenSilence) {
    const std::vector<int16_t> out = Send('|', 4096);
    ASSERT_EQ(out.size(), 57344u);
    // Rows 1, 7, 8 and 14 off; rows 2..6 and 9..13 on.
    auto rowIsSilent = [&](int row) {
        for (int i = (row - 1) * 2048; i < row * 2048; ++i)
            if (out[static_cast<size_t>(i)] != 0) return false;
        return true;
    };
    for (int row = 1; row <= 14; ++row) {
        const bool on = (row >= 2 && row <= 6) || (row >= 9 && row <= 13);
        EXPECT_EQ(rowIsSilent(row), !on) << "row " << row;
    }
    for (size_t i = 28672; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(Synth, ExclamationMarkBurstsAndTheirEdges) {
    const std::vector<int16_t> out = Send('!', 1024);
    ASSERT_EQ(out.size(), 21504u);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], 0);
    // Rows 3 and 4: the first sample is the sine of 0, the ramp starts at once.
    EXPECT_EQ(out[1024], 0);
    EXPECT_EQ(out[1025], static_cast<int16_t>(Tone(1, kStep1000) * ramp[1]));
    // No dip where row 3 meets row 4: both sides carry the plain tone.
    for (int k = 1024 + 400; k < 1024 + 624; ++k)
        ASSERT_EQ(out[static_cast<size_t>(k)],
                  static_cast<int16_t>(Tone(static_cast<uint32_t>(k - 1024), kStep1000)))
            << k;
    // The fall ends on the last sample of row 4 with the smallest weight.
    EXPECT_EQ(out[2047], static_cast<int16_t>(Tone(1023, kStep1000) * ramp[0]));
    for (int i = 2048; i < 3072; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], 0);
    // Rows 7..14 go on from tone counter 1024.
    EXPECT_EQ(out[3072], static_cast<int16_t>(Tone(1024, kStep1000) * ramp[0]));
    EXPECT_EQ(out[3072 + 2000], static_cast<int16_t>(Tone(1024 + 2000, kStep1000)));
}

TEST_F(Synth, LowerCaseSoundsLikeUpperCase) {
    for (char c = 'a'; c <= 'z'; ++c) {
        const auto upper = static_cast<uint8_t>(c - 'a' + 'A');
        EXPECT_EQ(Send(static_cast<uint8_t>(c), 1024), Send(upper, 1024)) << c;
    }
}

TEST_F(Synth, EveryCharacterStartsAfreshAtTheNewStep) {
    const std::vector<int16_t> first = Send('|', 1024);
    const float step = 0.9f;
    const std::vector<int16_t> second = Send('|', 1024, step);
    EXPECT_EQ(second, Expected({0x1f3e, 0}, 1024, step, ramp));
    EXPECT_NE(first, second);
    EXPECT_EQ(second[512], 0);  // row 2's first sample: tone counter 0 again
}

TEST(HellFontTable, EveryGlyphEndsBlankAndStaysInFourteenRows) {
    for (size_t i = 0; i < HellFont.size(); ++i) {
        const HellGlyph& g = HellFont[i];
        ASSERT_GE(g.width, 2u) << i;
        ASSERT_LE(g.width, 8u) << i;
        EXPECT_EQ(g.columns[g.width - 1], 0u) << i;
        for (size_t j = 0; j < g.columns.size(); ++j) {
            EXPECT_EQ(g.columns[j] >> 14, 0u) << i;
            if (j >= g.width) {
                EXPECT_EQ(g.columns[j], 0u) << i;
            }
        }
    }
}

}  // namespace
}  // namespace sky
