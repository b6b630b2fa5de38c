// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

#include "base/SpeedProfile.h"
#include "rx/RxTestSupport.h"

namespace sky {
namespace {

using rxtest::FedReceiver;

// Decimated sample m as both input samples of its pair: the average gives it back.
std::function<int16_t(int64_t)> Decimated(std::function<int16_t(int64_t)> d) {
    return [d](int64_t t) { return d(t / 2); };
}

TEST(SpectrumAnalyser, ConstantWindowAtSpeed2GivesTheHannScale) {
    FedReceiver s;
    s.signal = [](int64_t) { return int16_t{6400}; };
    s.Start(2);
    ASSERT_TRUE(s.AnalyseBlocks(1));  // 16 frames: the window is wholly new after 8
    const auto& line = s.spectrum().SpectrumLine;
    EXPECT_NEAR(line[1], 100.0f, 100.0f * 1e-5f);  // c*n/65536 at DC
    EXPECT_NEAR(line[2], 50.0f, 50.0f * 1e-5f);    // c*n/131072 at bin 1
    for (int x = 3; x <= 512; ++x) EXPECT_LT(line[x], 0.01f) << "column " << x;
}

// A sinusoid centred on the bin that column 300 shows, at every speed.
TEST(SpectrumAnalyser, SinusoidOnABinGivesItsScaleAndHalfOnItsNeighbours) {
    for (int speed = 0; speed <= 2; ++speed) {
        SCOPED_TRACE(speed);
        const SpeedProfile& p = ProfileFor(SpeedFromItem(speed));
        const int n = p.fftSize;
        const int column = 300;
        const int bin = p.firstBin + column - p.firstColumn;
        const double a = 16000.0;
        FedReceiver s;
        s.signal = Decimated([=](int64_t m) {
            return static_cast<int16_t>(
                std::lround(a * std::sin(2.0 * std::numbers::pi * bin * m / n)));
        });
        s.Start(speed);
        ASSERT_TRUE(s.AnalyseBlocks(3));
        const auto& line = s.spectrum().SpectrumLine;
        EXPECT_NEAR(line[column], a * n / 131072.0, a * n / 131072.0 * 2e-3);
        EXPECT_NEAR(line[column - 1], a * n / 262144.0, a * n / 262144.0 * 2e-3);
        EXPECT_NEAR(line[column + 1], a * n / 262144.0, a * n / 262144.0 * 2e-3);
        EXPECT_LT(line[column + 3], a * n / 131072.0 * 1e-3);
    }
}

TEST(SpectrumAnalyser, HannTableEndsAtZeroAndPeaksAtTwoToMinus15AtEverySpeed) {
    FedReceiver s;
    s.Start(0);
    // Every change, including each from a larger table to a smaller one.
    for (int speed : {0, 1, 2, 0, 2, 1, 0}) {
        s.SetSpeed(speed);
        const int n = ProfileFor(SpeedFromItem(speed)).fftSize;
        const auto& hann = s.analyser().HannTable();
        SCOPED_TRACE(n);
        EXPECT_EQ(hann[static_cast<size_t>(n - 1)], 0.0f);
        EXPECT_EQ(hann[static_cast<size_t>(n / 2 - 1)], 1.0f / 32768.0f);
        // A quarter of the way up the raised cosine: half the peak.
        EXPECT_NEAR(hann[static_cast<size_t>(n / 4 - 1)], 0.5f / 32768.0f, 1e-10f);
    }
}

TEST(SpectrumAnalyser, HannTableRefusesASizeTheTransformCannotTake) {
    FedReceiver s;
    s.Start(0);
    const auto before = s.analyser().HannTable();
    for (int n : {0, 1, 3, 1000, 8192, -4}) {
        SCOPED_TRACE(n);
        EXPECT_THROW(s.analyser().BuildHannTable(n), std::invalid_argument);
        EXPECT_EQ(s.analyser().HannTable(), before);  // refused before any entry changed
    }
}

TEST(SpectrumAnalyser, HannTableBuiltDirectlyIsTheOneEachSpeedBuilds) {
    FedReceiver s;
    s.Start(0);
    for (int item : {0, 1, 2}) {
        const int n = ProfileFor(SpeedFromItem(item)).fftSize;
        SCOPED_TRACE(n);
        s.SetSpeed(item);
        const auto bySpeed = s.analyser().HannTable();
        s.SetSpeed(item == 0 ? 2 : 0);
        ASSERT_NO_THROW(s.analyser().BuildHannTable(n));
        const auto& direct = s.analyser().HannTable();
        EXPECT_TRUE(std::equal(bySpeed.begin(), bySpeed.begin() + n, direct.begin()));
    }
}

TEST(SpectrumAnalyser, DecimationAveragesPairsRoundingTowardZero) {
    struct Pair {
        int16_t a, b, expected;
    };
    static const Pair kPairs[] = {
        {3, 0, 1}, {-3, 0, -1},  {-1, 0, 0}, {32767, 32767, 32767}, {-32768, -32768, -32768},
        {1, 2, 1}, {-1, -2, -1},
    };
    constexpr int64_t kCount = sizeof kPairs / sizeof kPairs[0];
    FedReceiver s;
    s.signal = [](int64_t t) {
        const Pair& p = kPairs[(t / 2) % kCount];
        return t % 2 == 0 ? p.a : p.b;
    };
    s.Start(2);
    ASSERT_TRUE(s.AnalyseBlocks(1));
    // One block is 2048 decimated samples; the 1024-point window holds the later half.
    const auto& window = s.analyser().AnalysisWindow();
    for (int j = 0; j < 1024; ++j)
        ASSERT_EQ(window[static_cast<size_t>(j)], kPairs[(1024 + j) % kCount].expected) << j;
}

// Records, for every analysed frame, whether the waterfall painted it as an overload
// row, and the spectrum value of one column.
struct FrameLog {
    Receiver* receiver = nullptr;
    int column = 300;
    std::vector<bool> overloaded;
    std::vector<float> value;
    static void OnFrame(void* context) {
        auto* log = static_cast<FrameLog*>(context);
        // Column 5 is never a marker column, so red there means an overload row.
        const uint32_t c = log->receiver->WaterfallDisplay().Image().Pixel(5, 80);
        log->overloaded.push_back(c == rxtest::kRed);
        log->value.push_back(log->receiver->SpectrumData().SpectrumLine[log->column]);
    }
    void Attach(FedReceiver& s) {
        receiver = &s.receiver();
        s.analyser().SetFrameObserver(&FrameLog::OnFrame, this);
    }
};

TEST(SpectrumAnalyser, OverloadStartsBeyond32500) {
    struct Case {
        int16_t value;
        bool overload;
    };
    for (const Case c :
         {Case{32500, false}, Case{-32500, false}, Case{32501, true}, Case{-32501, true}}) {
        SCOPED_TRACE(c.value);
        FedReceiver s;
        s.signal = Decimated([=](int64_t m) { return m == 700 ? c.value : int16_t{0}; });
        s.Start(0);
        FrameLog log;
        log.Attach(s);
        ASSERT_TRUE(s.AnalyseBlocks(3));
        int red = 0;
        for (bool o : log.overloaded) red += o ? 1 : 0;
        EXPECT_EQ(red, c.overload ? 8 : 0);
    }
}

// One decimated sample of 32501 entering in frame f of the second block marks eight
// frames, across ticks; a block's history row is red when its last frame is.
TEST(SpectrumAnalyser, OneLoudSampleMarksEightFramesAndTheRowsOfTheirBlocks) {
    struct Case {
        int speed;
        int frame;  // 1-based, within block 1
    };
    const Case cases[] = {{0, 1}, {0, 4}, {1, 1}, {1, 8}, {2, 1}, {2, 8}, {2, 9}, {2, 16}};
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " frame " << c.frame);
        const SpeedProfile& p = ProfileFor(SpeedFromItem(c.speed));
        const int perBlock = p.framesPerBlock;
        const int first = perBlock + c.frame - 1;  // global frame index, from 0
        const int64_t loud = static_cast<int64_t>(first) * p.hop + p.hop / 3;
        const int bin = p.firstBin + 300 - p.firstColumn;
        FedReceiver s;
        // A quiet tone keeps the spectrum changing, so a frame that keeps the old
        // values shows.
        s.signal = Decimated([=](int64_t m) {
            if (m == loud) return int16_t{32501};
            return static_cast<int16_t>(
                std::lround(3000.0 * std::sin(2.0 * std::numbers::pi * bin * m / p.fftSize) +
                            900.0 * std::sin(0.0021 * m * m)));
        });
        s.Start(c.speed);
        FrameLog log;
        log.Attach(s);
        const uint32_t blocks = 4;
        ASSERT_TRUE(s.AnalyseBlocks(blocks));
        ASSERT_EQ(log.overloaded.size(), static_cast<size_t>(blocks) * perBlock);
        for (int g = 0; g < static_cast<int>(log.overloaded.size()); ++g) {
            const bool expected = g >= first && g <= first + 7;
            EXPECT_EQ(log.overloaded[static_cast<size_t>(g)], expected) << "frame " << g;
            // An overloaded frame leaves the spectrum of the last frame without one.
            if (expected) {
                EXPECT_EQ(log.value[static_cast<size_t>(g)],
                          log.value[static_cast<size_t>(first - 1)]);
            } else if (g > 0) {
                EXPECT_NE(log.value[static_cast<size_t>(g)], log.value[static_cast<size_t>(g - 1)])
                    << "frame " << g;
            }
        }
        // Block b's row now lies (blocks - 1 - b) rows above the bottom.
        const Bitmap& image = s.receiver().WaterfallDisplay().Image();
        for (uint32_t b = 0; b < blocks; ++b) {
            const int last = static_cast<int>(b + 1) * perBlock - 1;
            const bool red = last >= first && last <= first + 7;
            EXPECT_EQ(image.Pixel(5, 80 - static_cast<int>(blocks - 1 - b)) == rxtest::kRed, red)
                << "block " << b;
        }
    }
}

TEST(SpectrumAnalyser, Speed2LeavesTheColumnsItDoesNotShow) {
    // Declared before the station, which still reads it while closing its input.
    std::mt19937 rng(7);
    std::vector<int16_t> noise(1 << 16);
    for (int16_t& v : noise) v = static_cast<int16_t>(static_cast<int>(rng() % 20001) - 10000);
    FedReceiver s;
    s.signal = [&](int64_t t) { return noise[static_cast<size_t>(t) % noise.size()]; };
    s.Start(0);
    ASSERT_TRUE(s.AnalyseBlocks(2));
    const auto before = s.spectrum().SpectrumLine;
    ASSERT_GT(before[0], 0.0f);
    ASSERT_GT(before[599], 0.0f);
    s.SetSpeed(2);
    ASSERT_TRUE(s.AnalyseBlocks(2));
    const auto& after = s.spectrum().SpectrumLine;
    EXPECT_EQ(after[0], before[0]);
    for (int x = 513; x < 600; ++x) EXPECT_EQ(after[x], before[x]) << x;
    int changed = 0;
    for (int x = 1; x <= 512; ++x) changed += after[x] != before[x] ? 1 : 0;
    EXPECT_EQ(changed, 512);
}

TEST(SpectrumAnalyser, NothingIsAnalysedBeforeTheFirstBlockArrives) {
    FedReceiver s;
    s.signal = [](int64_t) { return int16_t{1000}; };
    s.Start(0);
    s.rig.clock.AdvanceMs(370);  // a block lasts 371.5 ms
    EXPECT_FALSE(s.capture().CaptureStarted());
    EXPECT_EQ(s.analyser().BlocksProcessed(), 0u);
    EXPECT_EQ(s.rig.WaterfallView.Changes(), 0);
    EXPECT_EQ(s.spectrum().SpectrumLine[100], 0.0f);
}

TEST(SpectrumAnalyser, EachTickAnalysesOneBlockOfThoseWaiting) {
    FedReceiver s;
    s.Start(0);
    s.rig.AnalysisTimer->SetEnabled(false);  // the window thread busy elsewhere
    ASSERT_TRUE(s.RunUntil([&] { return s.capture().BlocksCaptured() == 3; }));
    s.rig.AnalysisTimer->SetEnabled(true);
    for (uint32_t done = 1; done <= 3; ++done) {
        const int64_t ticks = s.rig.AnalysisTimer->Fired();
        ASSERT_TRUE(s.RunUntil([&] { return s.rig.AnalysisTimer->Fired() == ticks + 1; }));
        EXPECT_EQ(s.analyser().BlocksProcessed(), done);
    }
    EXPECT_EQ(s.rig.WaterfallView.Changes(), 3);
}

}  // namespace
}  // namespace sky
