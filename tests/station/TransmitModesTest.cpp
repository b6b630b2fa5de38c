// SPDX-License-Identifier: GPL-3.0-or-later
// Switching between receive and transmit, and the tune and beacon toggles across it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "harness/SimForm.h"
#include "support/SentText.h"
#include "tx/HellSynth.h"
#include "tx/OutputPlayback.h"

namespace sky {
namespace {

constexpr int kBlock = OutputPlayback::kBlockSamples;

// Each test starts receiving at speed setting 2, the 12 characters a minute that Rendered() takes
// its profile from. Change one and the other must follow, or the sample comparison fails.
struct Modes : ::testing::Test {
    Modes() { form.SetSpeed(2); }
    Station& station() { return form.station(); }
    const StationState& state() { return station().State(); }
    // Virtual time until the device has played `blocks` more blocks (and the refill after).
    void PlayBlocks(int blocks) { form.clock.AdvanceSamples(int64_t{blocks} * kBlock + 200); }
    // The samples one character should give, made in a queue of its own so that the station's is
    // left alone. Phase step and ramp come from the station, so the result can be compared with
    // its queue sample for sample.
    std::vector<int16_t> Rendered(char c) {
        auto q = std::make_unique<TxQueue>();
        SendHellChar(static_cast<uint8_t>(c), ProfileFor(Speed::Cpm12),
                     station().TransmitState().PhaseIncrement, station().Ramp(), *q);
        std::vector<int16_t> out;
        while (q->Level() > 0) out.push_back(q->Take());
        return out;
    }
    SimForm form;
};

// Receive and transmit exclude each other: the refill timer and the output run in one, the
// analysis and capture timers and the input in the other. The button's caption names what the next
// click does, so "Tx OFF" means on the air.
TEST_F(Modes, TransmitToggleSwitchesControlsTimersAndDevices) {
    station().ToggleTransmit();
    EXPECT_EQ(form.TransmitButton.Caption(), "Tx OFF");
    EXPECT_TRUE(form.TxSign.Visible());
    EXPECT_TRUE(station().TransmitState().TxActive);
    EXPECT_TRUE(form.IdentButton.Enabled());
    EXPECT_TRUE(form.TuneButton.Enabled());
    EXPECT_FALSE(form.SetupItem.Enabled());
    EXPECT_FALSE(form.SpeedGroup.Enabled());
    EXPECT_TRUE(form.RefillTimer->Enabled());
    EXPECT_FALSE(form.AnalysisTimer->Enabled());
    EXPECT_FALSE(form.CaptureTimer->Enabled());
    EXPECT_TRUE(form.output->IsOpen());
    EXPECT_FALSE(form.input->IsOpen());
    EXPECT_TRUE(form.SendBox.HasFocus());

    station().ToggleTransmit();
    EXPECT_EQ(form.TransmitButton.Caption(), "Tx ON");
    EXPECT_FALSE(form.TxSign.Visible());
    EXPECT_FALSE(station().TransmitState().TxActive);
    EXPECT_FALSE(form.IdentButton.Enabled());
    EXPECT_FALSE(form.TuneButton.Enabled());
    EXPECT_TRUE(form.SetupItem.Enabled());
    EXPECT_TRUE(form.SpeedGroup.Enabled());
    EXPECT_FALSE(form.RefillTimer->Enabled());
    EXPECT_TRUE(form.AnalysisTimer->Enabled());
    EXPECT_TRUE(form.CaptureTimer->Enabled());
    EXPECT_FALSE(form.output->IsOpen());
    EXPECT_TRUE(form.input->IsOpen());
}

TEST_F(Modes, TuningSurvivesTransmitOffAndStartsTheNextTransmission) {
    station().ToggleTransmit();
    station().ToggleTune();
    PlayBlocks(5);
    station().ToggleTransmit();
    EXPECT_TRUE(station().TransmitState().TuneActive);
    EXPECT_EQ(form.TuneButton.Caption(), "Tune Up Cancel");
    EXPECT_FALSE(form.TuneButton.Enabled());

    // The tune phase counts samples, and Tx OFF keeps it. The next transmission must take the tone
    // up at this count, not at zero.
    const double phase = station().Tx().Playback().TunePhase();
    EXPECT_GT(phase, 0.0);
    const size_t before = form.output->Played().size();
    station().ToggleTransmit();
    PlayBlocks(3);
    const std::vector<int16_t>& played = form.output->Played();
    ASSERT_EQ(played.size(), before + 3 * kBlock);
    const double step = station().TransmitState().PhaseIncrement;
    // Two blocks go out ahead of the tone, so it is looked for in the third, from before + 2 *
    // kBlock on. Its sample i is sin((phase + i) * step) * 30000, cut toward zero by the cast; the
    // match is exact, so a phase one sample off fails.
    for (int i = 0; i < kBlock; ++i) {
        const auto tone = static_cast<int16_t>(std::sin((phase + i) * step) * 30000.0);
        ASSERT_EQ(played[before + 2 * kBlock + i], tone) << i;
    }
}

TEST_F(Modes, ASpeedSettingStopsTuningAndTheCaptionSaysSo) {
    station().ToggleTransmit();
    station().ToggleTune();
    PlayBlocks(3);
    ASSERT_GT(station().Tx().Playback().TunePhase(), 0.0);
    station().ToggleTransmit();
    // The speed is set while receiving, where the Tune button is disabled and could not cancel the
    // tuning itself. Flag and caption have to change together, or the next click would do the
    // opposite of what the button says.
    form.SetSpeed(1);
    EXPECT_FALSE(station().TransmitState().TuneActive);
    EXPECT_EQ(form.TuneButton.Caption(), "Tune Up");

    // The next Tx ON plays no tone, and one click starts tuning again.
    station().ToggleTransmit();
    EXPECT_FALSE(station().TransmitState().TuneActive);
    EXPECT_TRUE(form.IdentButton.Enabled());
    station().ToggleTune();
    EXPECT_EQ(form.TuneButton.Caption(), "Tune Up Cancel");
    EXPECT_TRUE(station().TransmitState().TuneActive);
    // No virtual time has passed since the click, so this is the starting phase: a new tuning
    // begins at zero and does not go on from the cancelled one.
    EXPECT_EQ(station().Tx().Playback().TunePhase(), 0.0);
    EXPECT_FALSE(form.IdentButton.Enabled());
}

TEST_F(Modes, TextTypedWhileReceivingGoesFirstAndLeftoversAreDropped) {
    form.TypeSend("ab");
    EXPECT_EQ(form.SendBox.Text(), "AB");
    station().ToggleTransmit();
    PlayBlocks(1);  // the first refill is silent; its top-up takes the first letter
    EXPECT_EQ(test::SentText(form.SentBox), "A");
    EXPECT_EQ(form.SendBox.Text(), "B");
    // Nothing has been read from the queue yet, so what is drained below is the letter from its
    // first sample. Taking the samples empties the station's own queue.
    ASSERT_EQ(station().Tx().Queue().ReadCount(), 0u);
    std::vector<int16_t> queued;
    while (station().Tx().Queue().Level() > 0) queued.push_back(station().Tx().Queue().Take());
    EXPECT_EQ(queued, Rendered('A'));

    station().ToggleTransmit();
    // Tx OFF drops the unsent "B" but keeps the record of what was sent.
    EXPECT_EQ(form.SendBox.Text(), "");
    EXPECT_EQ(test::SentText(form.SentBox), "A");
    station().ToggleTransmit();
    PlayBlocks(1);
    EXPECT_EQ(test::SentText(form.SentBox), "A");  // nothing left to send: a space, nothing shown
}

// Unlike Tune Up, the beacon can be switched while receiving, and two Tx toggles leave it on. Only
// its own toggle ends it here.
TEST_F(Modes, BeaconToggleWorksInReceiveAndSurvivesTransmit) {
    station().ToggleBeacon();
    EXPECT_EQ(form.BeaconButton.Caption(), "Beacon OFF");
    EXPECT_TRUE(form.BeaconSign.Visible());
    EXPECT_TRUE(station().TransmitState().BeaconActive);
    EXPECT_TRUE(form.SendBox.HasFocus());
    station().ToggleTransmit();
    station().ToggleTransmit();
    EXPECT_TRUE(station().TransmitState().BeaconActive);
    station().ToggleBeacon();
    EXPECT_EQ(form.BeaconButton.Caption(), "Beacon ON");
    EXPECT_FALSE(form.BeaconSign.Visible());
    EXPECT_FALSE(station().TransmitState().BeaconActive);
}

// A block marked done but not refilled when transmit went off must not steer the
// next transmission's first refill into a block the device still holds.
TEST_F(Modes, StartingClearsALeftoverBlockMark) {
    station().ToggleTransmit();
    // Exactly two blocks, without the 200 samples PlayBlocks() adds: those would give the refill
    // time to run and clear the state wanted here.
    form.clock.AdvanceSamples(2 * kBlock);  // block 1 has just finished, not yet refilled
    ASSERT_TRUE(station().Tx().Playback().BlockDone(1));
    ASSERT_EQ(station().Tx().Playback().CurrentOutputBlock(), 1);
    station().ToggleTransmit();
    EXPECT_TRUE(station().Tx().Playback().BlockDone(1));

    station().ToggleTransmit();
    // Both marks and the block index start afresh. With index 1 or an old mark kept, the first
    // refill could write to a block already queued.
    EXPECT_FALSE(station().Tx().Playback().BlockDone(0));
    EXPECT_FALSE(station().Tx().Playback().BlockDone(1));
    EXPECT_EQ(station().Tx().Playback().CurrentOutputBlock(), 0);
    // Three seconds in 10 ms steps take both blocks through several refills, as the two together
    // last about 0.74 s. A block number held twice would make the set smaller than the list.
    for (int step = 0; step < 300; ++step) {
        form.clock.AdvanceMs(10);
        const std::vector<int> held = form.output->Held();
        ASSERT_EQ(std::set<int>(held.begin(), held.end()).size(), held.size()) << step;
    }
    EXPECT_EQ(form.output->WholeBlockViolations(), 0);
}

}  // namespace
}  // namespace sky
