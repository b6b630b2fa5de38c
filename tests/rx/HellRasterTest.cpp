// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/HellRaster.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "rx/RxTestSupport.h"

namespace sky {
namespace {

using rxtest::kBlack;
using rxtest::kWhite;
using rxtest::LevelColour;

// The raster on its own at the window's size, over state and spectrum set directly.
class Raster : public ::testing::Test {
public:
    Raster() {
        FillGrayMap(grays);
        raster.InitRasterGeometry(521, 433);
        state.SpeedIndex = SpeedFromItem(0);
        state.MarkerX = 223;
        state.HalfWidth = 40;
        state.Sensitivity = 4.0f;
        state.Threshold = 0.0f;
    }
    ReceiveSettings state;
    Spectrum spectrum;
    GrayMap grays{};
    HellRaster raster{state, spectrum, grays};

    const Bitmap& image() const { return raster.Image(); }
    uint32_t At(int x, int y) const { return image().Pixel(x, y); }
    // Plots one frame whose window peak gives the level (Sensitivity 1).
    void PlotLevel(int level) {
        state.Sensitivity = 1.0f;
        spectrum.SpectrumLine.fill(0.0f);
        spectrum.SpectrumLine[static_cast<size_t>(state.MarkerX)] = level + 0.5f;
        raster.PlotHellPixel();
    }
    int Count(uint32_t colour) const {
        int n = 0;
        for (int y = 0; y < 433; ++y)
            for (int x = 0; x < 521; ++x) n += At(x, y) == colour ? 1 : 0;
        return n;
    }
};

TEST_F(Raster, FirstFramePlotsFourPixelsAtTheBottomRightOfBothCopies) {
    PlotLevel(255);
    EXPECT_EQ(At(517, 404), kBlack);
    EXPECT_EQ(At(518, 404), kBlack);
    EXPECT_EQ(At(519, 432), kBlack);
    EXPECT_EQ(At(520, 432), kBlack);
    EXPECT_EQ(Count(kBlack), 4);
    EXPECT_EQ(raster.HellRow(), 26);
    EXPECT_EQ(raster.LineColumns(), 0);
}

// A glyph column runs bottom-up over 28 frames; then the band moves left one column.
TEST_F(Raster, TwentyEightFramesMakeAColumnThenTheBandShiftsLeftByTwo) {
    for (int i = 0; i < 27; ++i) PlotLevel(i * 9);
    EXPECT_EQ(raster.HellRow(), 0);
    PlotLevel(250);  // the 28th frame: rows 377 and 405, then the shift
    EXPECT_EQ(raster.HellRow(), 27);
    EXPECT_EQ(raster.LineColumns(), 1);
    for (int i = 0; i < 28; ++i) {
        const uint32_t c = LevelColour(i < 27 ? i * 9 : 250);
        SCOPED_TRACE(i);
        EXPECT_EQ(At(515, 404 - i), c);
        EXPECT_EQ(At(516, 404 - i), c);
        EXPECT_EQ(At(517, 432 - i), c);
        EXPECT_EQ(At(518, 432 - i), c);
        // The two rightmost columns keep their pixels until overwritten.
        EXPECT_EQ(At(519, 432 - i), c);
        EXPECT_EQ(At(520, 432 - i), c);
        EXPECT_EQ(At(517, 404 - i), kWhite);
        EXPECT_EQ(At(514, 404 - i), kWhite);
    }
}

// Frame k of a line is dark when the pattern says so; the last frame of every column
// stays light so that the band's top row holds no plotted pixel.
void PlotLine(Raster& r, const std::function<bool(int)>& dark,
              const std::function<void(int)>& before = nullptr) {
    for (int k = 0; k < 7280; ++k) {
        if (before) before(k);
        r.spectrum.SpectrumLine.fill(0.0f);
        r.state.Sensitivity = 4.0f;
        if (dark(k) && k % 28 != 27) r.spectrum.SpectrumLine[223] = 100.0f;
        r.raster.PlotHellPixel();
    }
}

TEST_F(Raster, AFullLineMovesTheRasterUpAndClearsTheBandWithAnOutline) {
    PlotLine(*this, [](int k) { return (k / 28) % 3 == 0 && k % 28 < 14; });
    EXPECT_EQ(raster.LineColumns(), 0);
    EXPECT_EQ(raster.HellRow(), 27);
    // The next line starts on a cleared band with a black outline; a second line
    // shows that the first moves on up with it.
    Bitmap last = image();
    PlotLine(
        *this, [](int k) { return (k / 28) % 5 == 1 && k % 28 >= 6; },
        [&](int k) {
            if (k == 7279) last = image();
        });
    EXPECT_EQ(raster.LineColumns(), 0);
    EXPECT_EQ(raster.HellRow(), 27);
    // The band as the last frame left it, before its column moved left.
    Bitmap band = last;
    for (const auto& [x, y] : {std::pair{517, 377}, {518, 377}, {519, 405}, {520, 405}})
        band.SetPixel(x, y, kWhite);
    int darkMoved = 0;
    for (int y = 0; y < 377; ++y)
        for (int x = 0; x < 520; ++x) {
            // The history moves up as it was; the band arrives shifted left by two,
            // its two rightmost columns doubled.
            uint32_t expected = last.Pixel(x, y + 56);
            if (y >= 321) expected = band.Pixel(x <= 518 ? x + 2 : x, y + 56);
            ASSERT_EQ(At(x, y), expected) << x << "," << y;
            darkMoved += At(x, y) == kBlack ? 1 : 0;
        }
    EXPECT_GT(darkMoved, 2000);
    // The last column of the picture does not move up.
    int darkLeft = 0;
    for (int y = 0; y < 377; ++y) {
        ASSERT_EQ(At(520, y), last.Pixel(520, y)) << y;
        darkLeft += last.Pixel(520, y + 56) == kBlack ? 1 : 0;
    }
    EXPECT_GT(darkLeft, 0);
    for (int y = 377; y < 433; ++y)
        for (int x = 0; x < 521; ++x) {
            const bool outline = y == 377 || y == 432 || x == 0 || x == 520;
            ASSERT_EQ(At(x, y), outline ? kBlack : kWhite) << x << "," << y;
        }
    // The next frame starts the new line at the right edge.
    PlotLevel(200);
    EXPECT_EQ(At(517, 404), LevelColour(200));
    EXPECT_EQ(At(518, 404), LevelColour(200));
    EXPECT_EQ(At(519, 432), LevelColour(200));
    EXPECT_EQ(At(520, 432), LevelColour(200));
}

TEST(RasterLevel, ThresholdActsAtSpeed0Only) {
    struct Case {
        int speed;
        float threshold, peak;
        int level;
    };
    const Case cases[] = {
        {0, 10, 10.2499f, 0}, {0, 10, 10.25f, 1},   {0, 10, 73.74f, 254}, {0, 10, 73.75f, 255},
        {1, 10, 0.2499f, 0},  {1, 10, 0.25f, 1},    {1, 10, 63.75f, 255}, {2, 10, 0.25f, 1},
        {2, 10, 63.74f, 254}, {2, 10, 63.75f, 255}, {0, 0, 0.0f, 0},      {0, 10, 0.0f, 0},
        {1, 10, 0.0f, 0},     {2, 100, 0.0f, 0},
    };
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "speed " << c.speed << " threshold " << c.threshold << " peak " << c.peak);
        ReceiveSettings state;
        Spectrum spectrum;
        GrayMap grays{};
        FillGrayMap(grays);
        HellRaster raster(state, spectrum, grays);
        state.SpeedIndex = SpeedFromItem(c.speed);
        state.MarkerX = 186;
        state.Sensitivity = 4.0f;
        state.Threshold = c.threshold;
        spectrum.SpectrumLine[190] = c.peak;
        raster.PlotHellPixel();
        EXPECT_EQ(raster.Image().Pixel(517, 404), LevelColour(c.level));
    }
}

// Whether a lone peak at `column` reaches the raster for the given settings.
bool Sees(int speed, int halfWidth, int marker, int column) {
    ReceiveSettings state;
    Spectrum spectrum;
    GrayMap grays{};
    FillGrayMap(grays);
    HellRaster raster(state, spectrum, grays);
    state.SpeedIndex = SpeedFromItem(speed);
    state.HalfWidth = halfWidth;
    state.MarkerX = marker;
    spectrum.SpectrumLine[static_cast<size_t>(column)] = 100.0f;
    raster.PlotHellPixel();
    return raster.Image().Pixel(517, 404) == kBlack;
}

TEST(RasterWindow, CoversTheMarkerPlusAndMinusTheScaledHalfWidth) {
    struct Case {
        int speed, item, marker, d;
    };
    const Case cases[] = {{0, 0, 300, 40}, {1, 0, 300, 40}, {0, 1, 300, 100}, {1, 2, 300, 200},
                          {2, 0, 256, 15}, {2, 1, 256, 37}, {2, 2, 256, 75}};
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " item " << c.item);
        const int half = HellRaster::kHalfWidths[c.item];
        EXPECT_TRUE(Sees(c.speed, half, c.marker, c.marker));
        EXPECT_TRUE(Sees(c.speed, half, c.marker, c.marker - c.d));
        EXPECT_TRUE(Sees(c.speed, half, c.marker, c.marker + c.d));
        EXPECT_FALSE(Sees(c.speed, half, c.marker, c.marker - c.d - 1));
        EXPECT_FALSE(Sees(c.speed, half, c.marker, c.marker + c.d + 1));
    }
}

TEST(RasterWindow, OtherItemsLeaveTheHalfWidth) {
    SimForm form;
    form.station().SetWindowWidth(1);
    form.station().SetWindowWidth(-1);
    form.station().SetWindowWidth(3);
    EXPECT_EQ(form.station().ReceiveState().HalfWidth, 100);
}

// A window hanging over either end of the painted columns is cut to them: a signal
// inside still prints, columns the speed does not paint never count.
TEST(RasterWindow, IsClampedToTheColumnsTheSpeedPaints) {
    struct Case {
        int speed, halfWidth, marker, column;
        bool seen;
    };
    const Case cases[] = {
        {0, 40, 10, 0, true},     {0, 40, 10, 50, true},     {0, 40, 10, 51, false},
        {1, 40, -20, 0, true},    {1, 40, -20, 20, true},    {0, 40, -41, 0, false},
        {0, 40, 590, 599, true},  {0, 40, 590, 549, false},  {0, 200, 599, 599, true},
        {1, 100, 640, 599, true}, {0, 40, 640, 599, false},  {2, 40, 5, 1, true},
        {2, 40, 5, 0, false},     {2, 40, 5, 20, true},      {2, 40, 510, 512, true},
        {2, 40, 510, 513, false}, {2, 200, 500, 575, false}, {2, 200, -60, 1, true},
        {2, 200, -60, 0, false},
    };
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " half width " << c.halfWidth
                                        << " marker " << c.marker << " column " << c.column);
        EXPECT_EQ(Sees(c.speed, c.halfWidth, c.marker, c.column), c.seen);
    }
}

}  // namespace
}  // namespace sky
