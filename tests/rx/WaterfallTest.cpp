// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/Waterfall.h"

#include <gtest/gtest.h>

#include <string>

#include "rx/RxTestSupport.h"

namespace sky {
namespace {

using rxtest::kCyan;
using rxtest::kRed;
using rxtest::kWhite;
using rxtest::LevelColour;

// The waterfall on its own, over state and spectrum the test sets directly.
class WaterfallRow : public ::testing::Test {
protected:
    // The map is filled only in this constructor's body, after the waterfall member has been
    // constructed, so the expected colours depend on the waterfall looking levels up when it
    // paints.
    WaterfallRow() { FillGrayMap(grays); }
    ReceiveSettings state;
    Spectrum spectrum;
    GrayMap grays{};
    // Declared after the three members it is built from, because members are initialised in order
    // of declaration. Tests change state and spectrum between paints, and the next paint must see
    // the change.
    Waterfall waterfall{state, spectrum, grays};
    static constexpr int kBottom = 80;

    uint32_t At(int x) const { return waterfall.Image().Pixel(x, kBottom); }
    // Counting a colour over all 600 columns catches stray or doubled marker pixels that checks of
    // single columns would miss.
    int CountInRow(uint32_t colour) const {
        int n = 0;
        for (int x = 0; x < 600; ++x) n += At(x) == colour ? 1 : 0;
        return n;
    }
};

TEST_F(WaterfallRow, MarksTheToneInCyanAndTheHellWindowEdgesInRed) {
    struct Case {
        int speed, halfWidth, marker, d;
    };
    // The distance d from marker to edge, in columns, equals the half width at speeds 0 and 1 and
    // is three eighths of it at speed 2, fraction dropped: 100 gives 37.5, so 37. The order
    // matters, as all cases share one image and speed 2 repaints only columns 1 to 512. The speed
    // 0 case before it leaves its marks at 100, 300 and 500, which are all painted over, so the
    // counts below still hold.
    const Case cases[] = {{0, 40, 223, 40}, {1, 100, 112, 100}, {0, 200, 300, 200},
                          {2, 40, 186, 15}, {2, 100, 186, 37},  {2, 200, 186, 75}};
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " half width " << c.halfWidth);
        state.SpeedIndex = SpeedFromItem(c.speed);
        state.HalfWidth = c.halfWidth;
        state.MarkerX = c.marker;
        spectrum.SpectrumLine.fill(10.0f);  // level 40 at sensitivity 4
        waterfall.PaintWaterfallRow();
        EXPECT_EQ(At(c.marker), kCyan);
        EXPECT_EQ(At(c.marker - c.d), kRed);
        EXPECT_EQ(At(c.marker + c.d), kRed);
        // The columns beside an edge keep the spectrum's level, so an edge is one pixel wide and
        // the window is not filled.
        EXPECT_EQ(At(c.marker - c.d + 1), LevelColour(40));
        EXPECT_EQ(At(c.marker + c.d - 1), LevelColour(40));
        EXPECT_EQ(At(c.marker + c.d + 1), LevelColour(40));
        EXPECT_EQ(CountInRow(kCyan), 1);
        EXPECT_EQ(CountInRow(kRed), 2);
    }
}

TEST_F(WaterfallRow, MarkersOutsideTheImageAreNotDrawn) {
    state.SpeedIndex = SpeedFromItem(0);
    state.HalfWidth = 40;
    // Level 0 is white, so a marker or edge drawn by mistake would lower the count of 600.
    spectrum.SpectrumLine.fill(0.0f);
    // A click on column 19 at speed 2 seen at speed 0, and column 599 of speed 1.
    for (int marker : {-443, 1199}) {
        state.MarkerX = marker;
        waterfall.PaintWaterfallRow();
        EXPECT_EQ(CountInRow(kWhite), 600) << marker;
    }
    // Only the edge that lies outside is lost; nothing wraps onto another row.
    state.MarkerX = 20;
    // With a half width of 40 the edges fall at -20 and 60, so only the right one can be drawn.
    waterfall.PaintWaterfallRow();
    EXPECT_EQ(At(20), kCyan);
    EXPECT_EQ(At(60), kRed);
    EXPECT_EQ(CountInRow(kRed), 1);
    EXPECT_EQ(waterfall.Image().Pixel(599, kBottom - 1), kWhite);
}

TEST_F(WaterfallRow, OverloadPaintsTheWholeRowRedUntilALaterFrameRepaintsIt) {
    state.SpeedIndex = SpeedFromItem(0);
    state.MarkerX = 223;
    spectrum.SpectrumLine.fill(30.0f);
    spectrum.OverloadFlag = true;
    waterfall.PaintWaterfallRow();
    EXPECT_EQ(CountInRow(kRed), 600);
    // Painting consumes the flag but leaves the spectrum as it was, so the second paint below can
    // show the real levels without new data.
    EXPECT_FALSE(spectrum.OverloadFlag);
    EXPECT_EQ(spectrum.SpectrumLine[0], 30.0f);
    waterfall.PaintWaterfallRow();  // the next frame of the block, without overload
    EXPECT_EQ(CountInRow(kRed), 2);
    EXPECT_EQ(CountInRow(kCyan), 1);
    // Magnitude 30 at gain 4 is level 120, and 600 columns less one cyan and two red leave 597.
    // The half width is left at its default, which must keep both edges inside the image around
    // column 223.
    EXPECT_EQ(CountInRow(LevelColour(120)), 597);
}

TEST_F(WaterfallRow, Speed2PaintsColumns1To512AndLeavesTheRest) {
    state.SpeedIndex = SpeedFromItem(0);
    // Far enough left that the window edges stay outside too, leaving only spectrum colours in the
    // row.
    state.MarkerX = -1000;
    spectrum.SpectrumLine.fill(10.0f);
    // A full row at level 40 is laid down first, so that columns the speed 2 paint skips can be
    // told from those it paints white.
    waterfall.PaintWaterfallRow();
    ASSERT_EQ(CountInRow(LevelColour(40)), 600);
    state.SpeedIndex = SpeedFromItem(2);
    spectrum.SpectrumLine.fill(0.0f);
    waterfall.PaintWaterfallRow();
    EXPECT_EQ(At(0), LevelColour(40));
    for (int x = 1; x <= 512; ++x) EXPECT_EQ(At(x), kWhite) << x;
    for (int x = 513; x < 600; ++x) EXPECT_EQ(At(x), LevelColour(40)) << x;
    // Only an overload row reaches column 0 at this speed.
    spectrum.OverloadFlag = true;
    waterfall.PaintWaterfallRow();
    EXPECT_EQ(At(0), kRed);
}

TEST_F(WaterfallRow, ScrollMovesEveryRowUpOneAndKeepsTheBottomRowUntilPainted) {
    state.MarkerX = -1000;
    spectrum.SpectrumLine.fill(10.0f);
    waterfall.PaintWaterfallRow();
    waterfall.ScrollWaterfall();
    EXPECT_EQ(waterfall.Image().Pixel(300, kBottom - 1), LevelColour(40));
    EXPECT_EQ(At(300), LevelColour(40));
    spectrum.SpectrumLine.fill(0.0f);
    // The scroll left a copy of the level 40 row at the bottom. Painting over it before the next
    // scroll keeps that row single, so it can be followed upwards.
    waterfall.PaintWaterfallRow();
    waterfall.ScrollWaterfall();
    EXPECT_EQ(waterfall.Image().Pixel(300, kBottom - 2), LevelColour(40));
    EXPECT_EQ(waterfall.Image().Pixel(300, kBottom - 1), kWhite);
    EXPECT_EQ(waterfall.Image().Pixel(300, kBottom - 3), kWhite);
    // The level 40 row stands at row 78 here, so 78 scrolls bring it to row 0.
    for (int i = 0; i < 78; ++i) waterfall.ScrollWaterfall();
    EXPECT_EQ(waterfall.Image().Pixel(300, 0), LevelColour(40));
    waterfall.ScrollWaterfall();  // the top row is lost
    EXPECT_EQ(waterfall.Image().Pixel(300, 0), kWhite);
}

// The sensitivity slider through the station, then the level a magnitude gets.
TEST(WaterfallSensitivity, SliderSetsTheGainAndTheGainTheGrayLevel) {
    struct Case {
        int slider;
        float gain;
        float magnitude;
        int level;
    };
    // The gains fit the slider squared over 100: 20 gives 4. The level is magnitude times gain,
    // fraction dropped and capped at 255: 63.74 times 4 is 254.96, so 254. At slider 1, 25500
    // gives about 254.999994, which single precision would round up to 255, so the expected 254
    // needs a more precise product. The 1e30 case needs the cap before any conversion to int,
    // which could not hold the product.
    const Case cases[] = {
        {20, 4.0f, 63.75f, 255},
        {20, 4.0f, 63.74f, 254},
        {20, 4.0f, 0.25f, 1},
        {20, 4.0f, 0.2499f, 0},
        {100, 100.0f, 2.5500002f, 255},
        {100, 100.0f, 2.549f, 254},
        {1, 0.0099999998f, 25500.0f, 254},
        {1, 0.0099999998f, 25501.0f, 255},
        {1, 0.0099999998f, 1e30f, 255},
    };
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << "slider " << c.slider << " magnitude " << c.magnitude);
        rxtest::FedStation s;
        s.Start(0);
        s.form.SetSensitivity(c.slider);
        EXPECT_EQ(s.station().ReceiveState().Sensitivity, c.gain);
        EXPECT_EQ(s.form.SensitivityEcho.Text(), std::to_string(c.slider));
        EXPECT_TRUE(s.form.SendBox.HasFocus());
        Spectrum& spectrum = s.station().Receiving().SpectrumData();
        spectrum.SpectrumLine.fill(c.magnitude);
        s.station().Receiving().WaterfallDisplay().PaintWaterfallRow();
        // Column 400 has to be clear of the marker and the window edges, whose colours would
        // replace the level's.
        EXPECT_EQ(s.station().Receiving().WaterfallDisplay().Image().Pixel(400, 80),
                  LevelColour(c.level));
    }
}

TEST(WaterfallTuning, HoverReadoutShowsTheFrequencyToTheWholeHertz) {
    struct Case {
        int speed, x;
        const char* text;
    };
    // A column spans 1.3 to 5.4 Hz: decimals would claim a resolution the display lacks.
    const Case cases[] = {{0, 0, "700"},    {0, 1, "702"},    {0, 599, "1506"}, {1, 599, "2312"},
                          {2, 186, "1001"}, {2, 511, "2751"}, {2, 0, "0"}};
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " x " << c.x);
        rxtest::FedStation s;
        s.Start(c.speed);
        // Hides the readout first, so that its being visible below is the work of the hover call.
        s.station().FormMouseMove();
        ASSERT_FALSE(s.form.HoverReadout.Visible());
        s.station().WaterfallHover(c.x);
        EXPECT_EQ(s.form.HoverValue.Caption(), c.text);
        EXPECT_TRUE(s.form.HoverReadout.Visible());
    }
}

TEST(WaterfallTuning, ClickPutsTheMarkerOnTheColumnOrTheNext) {
    struct Case {
        int speed, x, marker;
    };
    // The marker is placed from the frequency the click sets, not from the column itself, so it
    // may land one column to the right, as 100 does at speed 0.
    const Case cases[] = {{0, 0, 1},     {1, 0, 1},     {2, 0, 1},
                          {0, 100, 101}, {1, 100, 100}, {2, 100, 100}};
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " x " << c.x);
        rxtest::FedStation s;
        s.Start(c.speed);
        s.station().WaterfallClick(c.x);
        EXPECT_EQ(s.station().ReceiveState().MarkerX, c.marker);
    }
}

// A frequency from another band leaves the marker outside: no marker pixels at all.
TEST(WaterfallTuning, SpeedChangeCanTakeTheMarkersOffTheImage) {
    rxtest::FedStation s;
    s.Start(2);
    s.station().WaterfallClick(19);
    // Column 19 at about 5.3833 Hz a column. Speed 0 starts near 700 Hz with about 1.346 Hz a
    // column, which puts this frequency some 444 columns left of the image, hence the -443 below.
    EXPECT_FLOAT_EQ(s.state().TxFrequency, 102.2827f);
    EXPECT_EQ(s.station().ReceiveState().MarkerX, 19);
    s.form.SetSpeed(0);
    EXPECT_EQ(s.station().ReceiveState().MarkerX, -443);
    // The row has to be painted after the speed change, or the checks below would not see where
    // the new marker position draws.
    ASSERT_TRUE(s.AnalyseBlocks(1));
    const Bitmap& image = s.station().Receiving().WaterfallDisplay().Image();
    for (int x = 0; x < 600; ++x) {
        EXPECT_NE(image.Pixel(x, 80), kCyan) << x;
        EXPECT_NE(image.Pixel(x, 80), kRed) << x;
    }
    EXPECT_EQ(image.Pixel(300, 80), kWhite);
}

}  // namespace
}  // namespace sky
