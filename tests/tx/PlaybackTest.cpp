// SPDX-License-Identifier: GPL-3.0-or-later
// Refilling the two output blocks: silence, queued audio, the tuning tone and the top-up.
#include <gtest/gtest.h>

#include <cmath>

#include "support/SentText.h"
#include "tx/TxTestStation.h"

namespace sky {
namespace {

std::vector<int16_t> Slice(const std::vector<int16_t>& v, size_t from, size_t n) {
    if (from + n > v.size()) return {};
    return {v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + n)};
}

TEST(Playback, TheFirstThreeBlocksAreSilentThenTheTextPlays) {
    TxTestStation t(2);
    t.form.TypeSend("E");
    t.Start();
    t.RunToBlock(6);
    const std::vector<int16_t> e = t.Rendered('E');
    EXPECT_EQ(Slice(t.played(), 0, 3 * kBlock), std::vector<int16_t>(3 * kBlock, 0));
    EXPECT_EQ(Slice(t.played(), 3 * kBlock, 3 * kBlock), Slice(e, 0, 3 * kBlock));
    EXPECT_EQ(t.queue().ReadCount(), 5u * kBlock);  // refills 2 to 6 took whole blocks
}

TEST(Playback, ADeviceThatHandsABlockBackBeforeWriteReturnsStillGetsTheNext) {
    // A device with room hands a block back from its own thread, often before Write has
    // returned; that done must not be lost, or the refill waits for ever and the air
    // goes silent after the first blocks.
    TxTestStation usual(2), early(2);
    early.form.output->handBackOnWrite = true;
    for (TxTestStation* t : {&usual, &early}) {
        t->form.TypeSend("EE");
        t->Start();
        t->RunToBlock(12);
    }
    ASSERT_GE(early.form.output->BlocksPlayed(), 12);
    EXPECT_EQ(Slice(early.played(), 0, 12 * kBlock), Slice(usual.played(), 0, 12 * kBlock));
    EXPECT_EQ(early.form.output->Underruns(), 0u);
}

TEST(Playback, TheTopUpRunsAtALevelOf24576AndNotAbove) {
    struct Case {
        uint32_t read, levelAfterTake;
        bool topUp;
    };
    const Case cases[] = {{0, 24576, true},
                          {0, 24577, false},
                          {0xFFFFF000u, 24576, true},  // counters about to wrap
                          {0xFFFFF000u, 24577, false}};
    for (const Case& c : cases) {
        TxTestStation t(0);
        t.Start();
        t.queue().SetCounters(c.read + c.levelAfterTake + kBlock, c.read);
        t.station().Tx().Playback().FillOutputBlock();
        EXPECT_EQ(t.queue().ReadCount(), c.read + kBlock);
        EXPECT_EQ(t.queue().Level(), c.levelAfterTake + (c.topUp ? 28u * 4096u : 0u))
            << c.read << " " << c.levelAfterTake;
    }
}

TEST(Playback, TuningHoldsTheQueueAndItsAudioFollowsAfterwards) {
    TxTestStation t(2);
    t.form.TypeSend("E");
    t.Start();
    t.RunToBlock(2);  // E queued by the first refill's top-up, one block of it taken
    const uint32_t read = t.queue().ReadCount(), write = t.queue().WriteCount();
    ASSERT_EQ(read, uint32_t(kBlock));
    t.station().ToggleTune();
    t.RunToBlock(12);
    EXPECT_EQ(t.queue().ReadCount(), read);
    EXPECT_EQ(t.queue().WriteCount(), write);

    // The tone starts at phase 0 in the first refill after the click and runs on unbroken.
    const double step = t.station().TransmitState().PhaseIncrement;
    for (int i = 0; i < 8 * kBlock; ++i) {
        const auto tone = static_cast<int16_t>(std::sin(i * step) * 30000.0);
        ASSERT_EQ(t.played()[static_cast<size_t>(4 * kBlock + i)], tone) << i;
    }
    t.station().ToggleTune();
    t.RunToBlock(25);
    const std::vector<int16_t> e = t.Rendered('E');
    EXPECT_EQ(Slice(t.played(), 14 * kBlock, e.size() - kBlock),
              Slice(e, kBlock, e.size() - kBlock));
}

TEST(Playback, TheTuningToneCountsOnPastTwoToThe24) {
    TxTestStation t(0);
    t.Start();
    t.station().ToggleTune();
    const double start = 16777216.0;
    t.station().Tx().Playback().SetTunePhase(start);
    t.RunToBlock(4);
    EXPECT_EQ(t.station().Tx().Playback().TunePhase(), start + 4 * kBlock);
    const double step = t.station().TransmitState().PhaseIncrement;
    for (int i = 0; i < 2 * kBlock; ++i) {
        const auto tone = static_cast<int16_t>(std::sin((start + i) * step) * 30000.0);
        ASSERT_EQ(t.played()[static_cast<size_t>(2 * kBlock + i)], tone) << i;
    }
}

TEST(Playback, BlocksAreRefilledInTurnWhateverOrderTheyFinishIn) {
    TxTestStation t(0);
    t.Start();
    OutputPlayback& p = t.station().Tx().Playback();
    const int64_t writes = t.form.output->Writes();
    p.WaveOutProc(1);  // block 1 reported first
    p.RefillTick();
    EXPECT_EQ(t.form.output->Writes(), writes);
    EXPECT_EQ(p.CurrentOutputBlock(), 0);
    p.WaveOutProc(0);
    p.RefillTick();
    EXPECT_EQ(p.CurrentOutputBlock(), 1);
    EXPECT_FALSE(p.BlockDone(0));
    p.RefillTick();
    EXPECT_EQ(p.CurrentOutputBlock(), 0);
    EXPECT_FALSE(p.BlockDone(1));
    EXPECT_EQ(t.form.output->Writes(), writes + 2);
    p.RefillTick();
    EXPECT_EQ(t.form.output->Writes(), writes + 2);
}

TEST(Playback, MarksArriveOnlyWhileTransmittingAndForRealBlocks) {
    TxTestStation t(0);
    OutputPlayback& p = t.station().Tx().Playback();
    p.WaveOutProc(0);
    EXPECT_FALSE(p.BlockDone(0));
    t.Start();
    p.WaveOutProc(2);
    p.WaveOutProc(-1);
    EXPECT_FALSE(p.BlockDone(0));
    EXPECT_FALSE(p.BlockDone(1));
    t.RunToBlock(3);
    t.station().ToggleTransmit();  // the device hands both blocks back: nothing is marked
    EXPECT_FALSE(p.BlockDone(0));
    EXPECT_FALSE(p.BlockDone(1));
}

TEST(Playback, WithoutAnOutputDeviceTheKeyGoesOffAgainAndNothingIsRefilled) {
    SimFormOptions options;
    options.outputAvailable = false;
    TxTestStation t(0, options);
    t.station().SetCallsign("PA0XYZ");  // the only box is then the device's
    t.form.TypeSend("AB");
    t.station().ToggleTransmit();
    ASSERT_EQ(t.form.messages.messages.size(), 1u);
    EXPECT_EQ(t.form.messages.messages[0].text, "Cannot Open Audio Output Device");
    EXPECT_TRUE(t.form.messages.messages[0].notice);
    // No transmission on dead air: back in receive, the key off, what was typed kept.
    EXPECT_FALSE(t.station().TransmitState().TxActive);
    EXPECT_EQ(t.form.TransmitButton.Caption(), "Tx ON");
    EXPECT_FALSE(t.form.IdentButton.Enabled());
    EXPECT_FALSE(t.form.serial.Keyed());
    EXPECT_TRUE(t.form.input->IsOpen());

    t.station().Tx().Playback().WaveOutProc(0);  // a mark left over must not start a refill
    t.form.clock.AdvanceMs(10000);
    EXPECT_EQ(t.form.output->Writes(), 0);
    EXPECT_EQ(t.queue().WriteCount(), 0u);
    EXPECT_EQ(t.queue().ReadCount(), 0u);
    EXPECT_EQ(t.form.SendBox.Text(), "AB");
    EXPECT_EQ(t.form.log.Find("output close"), -1);
}

// Line breaks take top-ups without audio, so at speed 2 a read can find part of a block.
TEST(Playback, APartBlockIsTakenAndPaddedWithSilence) {
    TxTestStation t(2);
    t.form.TypeSend("A\r\r\r");
    t.Start();
    for (int step = 0; step < 3000; ++step) {
        t.form.clock.AdvanceMs(10);
        ASSERT_LE(t.queue().ReadCount(), t.queue().WriteCount()) << step;
        ASSERT_LE(t.queue().Level(), 24576u + 229376u) << step;
    }
    EXPECT_EQ(test::SentText(t.form.SentBox), "A\r\n\r\n\r\n");
    const std::vector<int16_t> a = t.Rendered('A');
    ASSERT_EQ(a.size(), 43008u);  // ten and a half blocks
    std::vector<int16_t> expected(3 * kBlock, 0);
    expected.insert(expected.end(), a.begin(), a.end());
    expected.resize(t.played().size(), 0);  // the padding, then spaces
    EXPECT_EQ(t.played(), expected);
    EXPECT_EQ(t.form.output->WholeBlockViolations(), 0);
}

}  // namespace
}  // namespace sky
