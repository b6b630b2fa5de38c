// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound devices let slip is counted and said under the raster, never left silent:
// an output that ran dry in a transmission, input that came while no buffer was there, and
// blocks the pump reached late. The sim devices run dry or starve as real ones would when
// the window thread is held up, which here is a timer held off.
#include <gtest/gtest.h>

#include <string>

#include "harness/SimForm.h"
#include "support/ConfigDir.h"
#include "support/NoticeText.h"

namespace sky {
namespace {

struct SoundTrouble : ::testing::Test {
    SoundTrouble() : dir("PA0XYZ COM1 COM1\r\n"), form({.configDirectory = dir.path()}) {
        station().FormActivate();
    }
    Station& station() { return form.station(); }
    std::string Notice() const { return test::NoticeText(form.NoticeLine.Caption()); }
    // The timer's handler does not run for ms, as when the window thread is busy.
    void HoldOff(Timer& timer, int64_t ms) {
        timer.SetEnabled(false);
        form.clock.AdvanceMs(ms);
        timer.SetEnabled(true);
    }
    test::ConfigDir dir;
    SimForm form;
};

TEST_F(SoundTrouble, ARefillHeldUpPastTheQueuedBlocksIsSaidOnceATransmission) {
    station().ToggleTransmit();
    form.clock.AdvanceMs(3000);
    EXPECT_EQ(station().Underruns(), 0u);
    EXPECT_EQ(Notice(), "");

    // The two blocks last 0.74 s: a refill held up for a second lets a gap out.
    HoldOff(*form.RefillTimer, 1000);
    form.clock.AdvanceMs(1000);
    EXPECT_EQ(station().Underruns(), 1u);
    EXPECT_EQ(Notice(),
              "Sound output ran dry 1 time in this transmission: gaps of silence went on the air");
    HoldOff(*form.RefillTimer, 1000);
    form.clock.AdvanceMs(1000);
    EXPECT_EQ(Notice(),
              "Sound output ran dry 2 times in this transmission: gaps of silence went on the "
              "air");

    // The count goes on over transmissions; the notice speaks of the one on the air.
    station().ToggleTransmit();
    station().ToggleTransmit();
    EXPECT_EQ(Notice(), "");
    form.clock.AdvanceMs(3000);
    EXPECT_EQ(Notice(), "");
    EXPECT_EQ(station().Underruns(), 2u);
}

TEST_F(SoundTrouble, APumpHeldUpPastTheEightBuffersSaysWhatWasLostAndWhatCameLate) {
    form.clock.AdvanceMs(2000);
    EXPECT_EQ(station().InputLosses(), CaptureLosses{});
    EXPECT_EQ(Notice(), "");

    // A second held up costs nothing: the device still holds empty buffers.
    HoldOff(*form.CaptureTimer, 1000);
    form.clock.AdvanceMs(1000);
    EXPECT_EQ(station().InputLosses(), CaptureLosses{});
    EXPECT_EQ(Notice(), "");

    // Four seconds outlast the eight buffers (2.97 s): the device starves from when the
    // last one filled until the pump hands one back.
    HoldOff(*form.CaptureTimer, 4000);
    form.clock.AdvanceMs(1000);
    const CaptureLosses losses = station().InputLosses();
    EXPECT_GE(losses.lostSamples, 4u * 11025 - 8 * 4096);
    EXPECT_LE(losses.lostSamples, 4u * 11025 - 7 * 4096);
    // The pump then found eight waiting and took them one a tick: five with four or more
    // still waiting.
    EXPECT_EQ(losses.late, 5u);
    EXPECT_EQ(losses.dropped, 0u);
    const std::string notice = Notice();
    EXPECT_EQ(notice.rfind("Sound input: 1.", 0), 0u) << notice;
    EXPECT_NE(notice.find(" s of audio lost; 5 blocks taken late"), std::string::npos) << notice;

    // Every buffer the device handed back is accounted for, through a transmission too.
    station().ToggleTransmit();
    form.clock.AdvanceMs(1000);
    station().ToggleTransmit();
    form.clock.AdvanceMs(2000);
    const CapturePipeline& capture = station().Receiving().Capture();
    EXPECT_EQ(capture.Completions(), capture.BlocksPumped() + capture.Cleared() +
                                         static_cast<uint32_t>(capture.Completed().Count()));
    EXPECT_GT(capture.BlocksPumped(), 20u);
    EXPECT_EQ(station().InputLosses(), losses);
}

TEST_F(SoundTrouble, AnAnalysisHeldUpPastTheRingPassesOverTheBlocksWrittenOver) {
    form.clock.AdvanceMs(2000);
    const CapturePipeline& capture = station().Receiving().Capture();
    ASSERT_EQ(station().BlocksProcessed(), capture.BlocksCaptured());

    // Held up for five seconds while the pump goes on: the ring of eight holds the newest
    // blocks only, so the oldest waiting ones are gone before the analysis comes back.
    form.AnalysisTimer->SetEnabled(false);
    form.clock.AdvanceMs(5000);
    const uint32_t behind = capture.BlocksCaptured() - station().BlocksProcessed();
    ASSERT_GT(behind, 8u);
    form.AnalysisTimer->SetEnabled(true);
    station().AnalysisTick();  // the analysis's first tick after the hold
    form.clock.AdvanceMs(1500);
    EXPECT_EQ(station().BlocksProcessed(), capture.BlocksCaptured());
    const CaptureLosses losses = station().InputLosses();
    EXPECT_EQ(losses.overwritten, behind - 8);
    EXPECT_EQ(losses.lostSamples, 0u);
    EXPECT_EQ(Notice(), "Sound input: " + std::to_string(behind - 8) +
                            " blocks written over before analysis");
}

}  // namespace
}  // namespace sky
