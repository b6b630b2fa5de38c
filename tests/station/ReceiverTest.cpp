// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver alone on a sim input: it prints what it hears, says a dead input and gets
// it back, rebuilds itself around a running input for a new speed, and keeps the sliders'
// values as the operator left them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/SpeedProfile.h"
#include "harness/SimReceiver.h"
#include "support/HellSignal.h"
#include "support/RasterBands.h"

namespace sky {
namespace {

int CountStartingWith(const SimMessageSink& sink, const std::string& prefix) {
    int n = 0;
    for (const SimMessage& m : sink.messages)
        if (m.text.rfind(prefix, 0) == 0) ++n;
    return n;
}

int DarkFramesOnLine(const Receiver& r) {
    const Bitmap& image = r.RasterImage();
    int dark = 0;
    for (int level : test::BandLevels([&](int x, int y) { return image.Pixel(x, y); },
                                      test::CurrentLine(r.LineColumns(), r.HellRow())))
        if (test::Dark(level)) ++dark;
    return dark;
}

// " CQ " at 12 characters a minute on 1000 Hz, then silence, with the receiver tuned to
// `frequency`.
struct HeardRun {
    int darkFrames = 0;
    int inkedTicks = 0;
    uint32_t processed = 0;
    uint32_t reported = 0;
    int trackedColumn = -1;  // where the enhanced reading followed the tone
};
HeardRun Hear(float frequency, bool enhanced = false, double toneShiftHz = 0.0) {
    const std::vector<int16_t> signal = test::HellSignal(" CQ ");
    GeneratorSource source([&](int64_t t) {
        return t < static_cast<int64_t>(signal.size()) ? signal[static_cast<size_t>(t)]
                                                       : int16_t{0};
    });
    SimReceiver rig;
    rig.input->source = &source;
    Receiver& r = rig.receiver();
    rig.Start();
    r.SetSpeed(Speed::Cpm12);
    r.Tune(frequency);
    r.SetEnhanced(enhanced);
    r.SetToneShiftHz(toneShiftHz);
    const uint32_t blocks = static_cast<uint32_t>(signal.size() / 4096 + 2);
    while (r.BlocksProcessed() < blocks) rig.clock.AdvanceMs(10);
    return {DarkFramesOnLine(r), rig.inkedTicks, r.BlocksProcessed(), rig.blocksReported,
            r.Raster().Enhanced().TrackedColumn()};
}

TEST(Receiver, PrintsAHellSignalIntoTheRasterOnlyWhereItIsTuned) {
    const HeardRun on = Hear(1000.0f);
    EXPECT_GT(on.darkFrames, 50);
    EXPECT_GT(on.inkedTicks, 0);
    // The ticks said each block they analysed (none was passed over).
    EXPECT_EQ(on.reported, on.processed);

    const HeardRun off = Hear(2000.0f);  // the signal far outside the window
    EXPECT_EQ(off.darkFrames, 0);
    EXPECT_EQ(off.inkedTicks, 0);
}

// The enhanced reading's window moved by a foretold Doppler shift reads the signal where
// the shift puts it; the standard reading keeps to the marker.
TEST(Receiver, TheEnhancedToneWindowReadsWhereItIsShifted) {
    const int tone = MarkerFor(Speed::Cpm12, 1000.0f);
    EXPECT_NEAR(Hear(1400.0f, true, -400.0).trackedColumn, tone, 2);
    EXPECT_NEAR(Hear(600.0f, true, 400.0).trackedColumn, tone, 2);
    // Unshifted, the window 400 Hz off never reaches the tone.
    EXPECT_GT(std::abs(Hear(1400.0f, true, 0.0).trackedColumn - tone), 20);
    EXPECT_EQ(Hear(1400.0f, false, -400.0).darkFrames, 0);
}

TEST(Receiver, ADeadInputIsSaidOnceAndOpenedAgainUntilItIsBack) {
    SimReceiver rig;
    Receiver& r = rig.receiver();
    r.SetInputDevice("USB Audio");
    rig.Start();
    rig.clock.AdvanceMs(1000);
    ASSERT_GT(r.BlocksCaptured(), 0u);

    rig.input->Die();
    rig.input->available = false;  // and it stays away for a while
    rig.clock.AdvanceMs(200);
    EXPECT_EQ(CountStartingWith(rig.messages, "No sound from USB Audio since "), 1);
    EXPECT_FALSE(rig.input->IsOpen());

    // Tried again and again while it is away, said no more.
    rig.clock.AdvanceMs(6000);
    EXPECT_EQ(CountStartingWith(rig.messages, "No sound from USB Audio since "), 1);
    EXPECT_EQ(CountStartingWith(rig.messages, "Sound from USB Audio again since "), 0);

    rig.input->available = true;
    rig.clock.AdvanceMs(ReopenSchedule::kLongestWait.count() + 200);
    EXPECT_EQ(CountStartingWith(rig.messages, "Sound from USB Audio again since "), 1);
    EXPECT_TRUE(rig.input->IsOpen());
    // And it is heard again.
    const uint32_t before = r.BlocksProcessed();
    rig.clock.AdvanceMs(1500);
    EXPECT_GT(r.BlocksProcessed(), before);
    EXPECT_EQ(CountStartingWith(rig.messages, "No sound from"), 1);
}

TEST(Receiver, AnInputClosedForTransmittingIsNotTakenForDead) {
    SimReceiver rig;
    Receiver& r = rig.receiver();
    rig.Start();
    rig.clock.AdvanceMs(500);
    r.PauseForTransmit();
    EXPECT_FALSE(rig.input->IsOpen());
    rig.clock.AdvanceMs(10000);
    EXPECT_FALSE(rig.input->IsOpen());
    r.ResumeAfterTransmit();
    EXPECT_TRUE(rig.input->IsOpen());
    const uint32_t before = r.BlocksProcessed();
    rig.clock.AdvanceMs(1500);
    EXPECT_GT(r.BlocksProcessed(), before);
    EXPECT_EQ(CountStartingWith(rig.messages, "No sound from"), 0);
}

TEST(Receiver, ASpeedChangeRebuildsAroundTheRunningInput) {
    SimReceiver rig;
    Receiver& r = rig.receiver();
    rig.Start();
    r.Tune(1500.0f);
    r.SetSensitivity(50);
    r.SetThreshold(7);
    rig.clock.AdvanceMs(2000);
    ASSERT_GT(r.BlocksProcessed(), 2u);
    const std::vector<std::string> events = rig.log.events;

    r.SetSpeed(Speed::Cpm6);
    const SpeedProfile& p = ProfileFor(Speed::Cpm6);
    EXPECT_EQ(r.BlocksCaptured(), 0u);
    EXPECT_EQ(r.BlocksProcessed(), 0u);
    EXPECT_EQ(rig.log.events, events);  // stopped and started, never closed and reopened
    EXPECT_EQ(rig.LowerEdgeLabel.Caption(), p.lowerLabel);
    EXPECT_EQ(rig.UpperEdgeLabel.Caption(), p.upperLabel);
    EXPECT_EQ(rig.WaterfallView.Width(), p.imageWidth);
    // The frequency, the sliders and what follows from them stay as they were.
    EXPECT_FLOAT_EQ(r.Frequency(), 1500.0f);
    EXPECT_EQ(r.Settings().MarkerX, MarkerFor(Speed::Cpm6, 1500.0f));
    EXPECT_EQ(r.Settings().Sensitivity, 25.0f);
    EXPECT_EQ(rig.SensitivityEcho.Text(), "50");
    EXPECT_EQ(r.Settings().Threshold, 7.0f);
    EXPECT_EQ(rig.ThresholdEcho.Text(), "7");

    rig.clock.AdvanceMs(1000);
    EXPECT_GT(r.BlocksProcessed(), 0u);
}

TEST(Receiver, SlidersAndWindowWidthAsTheOperatorSetsThem) {
    struct Case {
        int sensitivity;
        float gain;
    };
    SimReceiver rig;
    Receiver& r = rig.receiver();
    for (const Case c : {Case{1, 0.01f}, Case{20, 4.0f}, Case{73, 53.29f}, Case{100, 100.0f}}) {
        r.SetSensitivity(c.sensitivity);
        EXPECT_FLOAT_EQ(r.Settings().Sensitivity, c.gain) << c.sensitivity;
        EXPECT_EQ(r.Sensitivity(), c.sensitivity);
        EXPECT_EQ(rig.SensitivityEcho.Text(), std::to_string(c.sensitivity));
    }
    // Only the three items set a width.
    for (const int item : {2, -1, 3}) r.SetWindowWidth(item);
    EXPECT_EQ(r.WindowWidthItem(), 2);
    EXPECT_EQ(r.Settings().HalfWidth, HellRaster::kHalfWidths[2]);
}

}  // namespace
}  // namespace sky
