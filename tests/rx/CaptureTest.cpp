// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "rx/CapturePipeline.h"
#include "rx/RxTestSupport.h"

namespace sky {
namespace {

using rxtest::FedStation;

// Follows recorded sound from the input device to the analyser, mostly on a virtual clock. The
// device fills numbered buffers of 4096 samples and queues each completion; a pump tick then takes
// one entry, copies the buffer into a ring of eight slots and hands it back to the device. Tests
// switch the pump's timer off, or stop the clock between a completion and the next tick, to see
// the queue before it drains. Transmitting closes and reopens the input, and a speed setting
// restarts the ring. The last test runs the queue between two real threads.
constexpr int64_t kBlock = 4096;
constexpr Ticks kBlockTicks = kBlock * kTicksPerSample;

// Every input sample tells which block of absolute time it belongs to.
int16_t BlockNumbered(int64_t t) {
    // Samples 0 to 4095 give 100 and sample 4096 gives 101, so a slot's contents name the block it
    // holds.
    return static_cast<int16_t>(100 + t / kBlock);
}

// Returns a copy, so that the contents can still be compared after the ring has moved on.
std::vector<int16_t> SlotCopy(CapturePipeline& c, uint32_t block) {
    const int16_t* p = c.Slot(block);
    return std::vector<int16_t>(p, p + kBlock);
}

TEST(Capture, FirstCompletionPushesOneAndThePumpCopiesBuffer0IntoSlot0) {
    FedStation s;
    // The ramp repeats only after 30011 samples, so no two samples of a block are equal and a
    // shifted copy cannot match.
    s.signal = [](int64_t t) { return static_cast<int16_t>(t % 30011 - 15000); };
    s.Start();
    // One tick short of a full block: nothing may be reported yet.
    s.form.clock.AdvanceTo(kBlockTicks - 1);
    EXPECT_FALSE(s.capture().CaptureStarted());
    EXPECT_TRUE(s.capture().Completed().Empty());
    s.form.clock.AdvanceTo(kBlockTicks);  // about 371.5 ms after the start
    EXPECT_TRUE(s.capture().CaptureStarted());
    EXPECT_EQ(s.capture().Completed().Count(), 1);
    // Entries hold the buffer number plus one, so buffer 0 appears as 1 and 0 can mean no entry.
    EXPECT_EQ(s.capture().Completed().Entry(0), 1);
    // A completion only queues the buffer; the block counts as captured once the pump has copied
    // it.
    EXPECT_EQ(s.capture().BlocksCaptured(), 0u);
    s.form.clock.AdvanceMs(2);  // the next pump tick
    EXPECT_EQ(s.capture().BlocksCaptured(), 1u);
    EXPECT_TRUE(s.capture().Completed().Empty());
    const int16_t* slot0 = s.capture().Slot(0);
    for (int i = 0; i < kBlock; ++i) ASSERT_EQ(slot0[i], s.signal(i)) << i;
    // Handed straight back: the device holds all eight buffers again, 0 last.
    EXPECT_EQ(s.form.input->Held(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
}

TEST(Capture, BlockKGoesToSlotKMod8) {
    FedStation s;
    s.signal = BlockNumbered;
    s.Start();
    // Nine blocks are one more than the ring holds, so block 8, numbered 108, replaces block 0 in
    // slot 0.
    ASSERT_TRUE(s.RunUntil([&] { return s.capture().BlocksCaptured() == 9; }));
    for (uint32_t k = 1; k < 8; ++k) EXPECT_EQ(s.capture().Slot(k)[0], 100 + k) << k;
    // Compares addresses: the slot index wraps, so 8 and 0 are the same memory.
    EXPECT_EQ(s.capture().Slot(8), s.capture().Slot(0));
    EXPECT_EQ(SlotCopy(s.capture(), 0), std::vector<int16_t>(kBlock, 108));
}

TEST(Capture, TwoWaitingCompletionsTakeTwoTicksOlderFirst) {
    FedStation s;
    s.signal = BlockNumbered;
    s.Start();
    s.form.CaptureTimer->SetEnabled(false);  // the window thread held up
    // The device goes on filling its other buffers while the pump is off, so completions pile up.
    ASSERT_TRUE(s.RunUntil([&] { return s.capture().Completed().Count() == 2; }));
    EXPECT_EQ(s.capture().Completed().Entry(0), 1);
    EXPECT_EQ(s.capture().Completed().Entry(1), 2);
    s.form.CaptureTimer->SetEnabled(true);
    s.form.clock.AdvanceMs(2);
    // A tick takes a single entry however many wait, which leaves buffer 1, entry 2, at the front.
    EXPECT_EQ(s.capture().BlocksCaptured(), 1u);
    EXPECT_EQ(s.capture().Completed().Entry(0), 2);
    EXPECT_EQ(SlotCopy(s.capture(), 0), std::vector<int16_t>(kBlock, 100));
    s.form.clock.AdvanceMs(2);
    EXPECT_EQ(s.capture().BlocksCaptured(), 2u);
    EXPECT_TRUE(s.capture().Completed().Empty());
    EXPECT_EQ(SlotCopy(s.capture(), 1), std::vector<int16_t>(kBlock, 101));
}

TEST(Capture, CompletionsFromTheCloseAtTransmitStartNeverReachTheRing) {
    FedStation s;
    s.signal = BlockNumbered;
    s.Start();
    ASSERT_TRUE(s.RunUntil([&] { return s.capture().BlocksCaptured() == 2; }));
    s.form.clock.AdvanceMs(100);  // part of the third block recorded
    std::array<std::vector<int16_t>, 8> ring;
    // All eight slots are kept, also those not yet written, so a stray copy into any of them is
    // noticed.
    for (uint32_t k = 0; k < 8; ++k) ring[k] = SlotCopy(s.capture(), k);

    s.station().ToggleTransmit();  // transmit
    ASSERT_TRUE(s.station().TransmitState().TxActive);
    EXPECT_FALSE(s.form.input->IsOpen());
    // Closing gives back every buffer the device held, full or not, and each one adds an entry.
    EXPECT_EQ(s.capture().Completed().Count(), 8);
    // Blocks 0 and 1 are done, so buffer 2 was being filled; it is queued as 3.
    EXPECT_EQ(s.capture().Completed().Entry(0), 3);  // the buffer being filled first
    s.form.clock.AdvanceMs(3000);
    // These 3000 ms would be ample for the pump to empty the queue, so an unchanged count shows it
    // takes nothing while transmitting.
    EXPECT_EQ(s.capture().Completed().Count(), 8);
    EXPECT_EQ(s.capture().BlocksCaptured(), 2u);

    s.station().ToggleTransmit();  // back to receive
    EXPECT_TRUE(s.form.input->IsOpen());
    // The return discards the eight entries without copying them; the block count and the ring
    // below confirm it.
    EXPECT_TRUE(s.capture().Completed().Empty());
    EXPECT_EQ(s.capture().BlocksCaptured(), 2u);
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(SlotCopy(s.capture(), k), ring[k]) << k;

    // Recording goes on where it stopped, into the next slot, from the reopen.
    const int64_t reopened = s.form.clock.Now() / kTicksPerSample;
    ASSERT_TRUE(s.RunUntil([&] { return s.capture().BlocksCaptured() == 3; }));
    EXPECT_EQ(s.capture().Slot(2)[0], BlockNumbered(reopened));
    // The block begins at the reopening and not on a multiple of kBlock, so its first and last
    // samples may carry different numbers.
    EXPECT_EQ(s.capture().Slot(2)[kBlock - 1], BlockNumbered(reopened + kBlock - 1));
}

TEST(Capture, ABlockWaitingAtTransmitStartIsAnalysedFirstAfterTheReturn) {
    FedStation s;
    s.signal = [](int64_t t) { return static_cast<int16_t>((t * 7) % 20000 - 10000); };
    s.Start();
    ASSERT_TRUE(s.RunUntil([&] { return s.capture().BlocksCaptured() == 1; }));
    // The case needs a block that is captured but not yet analysed; without that the rest would
    // prove nothing.
    ASSERT_EQ(s.analyser().BlocksProcessed(), 0u);
    s.station().ToggleTransmit();
    s.form.clock.AdvanceMs(2000);
    EXPECT_EQ(s.analyser().BlocksProcessed(), 0u);
    s.station().ToggleTransmit();
    ASSERT_TRUE(s.RunUntil([&] { return s.analyser().BlocksProcessed() == 1; }));
    EXPECT_EQ(s.capture().BlocksCaptured(), 1u);  // no new block yet
    // The window ends with block 0's last samples, averaged in pairs.
    const auto& window = s.analyser().AnalysisWindow();
    // Value 4096 - j averages samples 4096 - 2j and the one after: j = 1 pairs 4094 with 4095, and
    // j = 512 pairs 3072 with 3073.
    for (int j = 1; j <= 512; ++j) {
        const int64_t t = kBlock - 2 * j;
        // The halving is in integers and truncates toward zero: for j = 1 the samples are -1342
        // and -1335, and their sum -2677 gives -1338.
        ASSERT_EQ(window[static_cast<size_t>(4096 - j)], (s.signal(t) + s.signal(t + 1)) / 2) << j;
    }
}

TEST(Capture, AfterASpeedSettingTheRingFillsFromSlot0WhateverTheBufferOrder) {
    FedStation s;
    s.signal = [](int64_t t) { return static_cast<int16_t>(t % 32000); };
    s.Start();
    ASSERT_TRUE(s.RunUntil([&] { return s.capture().BlocksCaptured() == 3; }));
    s.form.clock.AdvanceMs(100);
    // Buffers 0, 1 and 2 have gone back behind the others, and buffer 3 is partly filled.
    EXPECT_EQ(s.form.input->Held(), (std::vector<int>{3, 4, 5, 6, 7, 0, 1, 2}));
    s.form.SetSpeed(1);
    const Ticks restartTicks = s.form.clock.Now();
    const int64_t restart = restartTicks / kTicksPerSample;
    // The interrupted buffer goes to the back; its part-filled contents are dropped.
    EXPECT_EQ(s.form.input->Held(), (std::vector<int>{4, 5, 6, 7, 0, 1, 2, 3}));
    EXPECT_TRUE(s.capture().Completed().Empty());
    EXPECT_EQ(s.capture().BlocksCaptured(), 0u);
    EXPECT_FALSE(s.capture().CaptureStarted());

    s.form.CaptureTimer->SetEnabled(false);  // hold the pump to look at the completion
    s.form.clock.AdvanceTo(restartTicks + kBlockTicks);
    EXPECT_EQ(s.capture().Completed().Entry(0), 5);  // buffer 4 completes first
    s.form.CaptureTimer->SetEnabled(true);
    ASSERT_TRUE(s.RunUntil([&] { return s.capture().BlocksCaptured() == 2; }));
    // Buffers 4 and 5 bring these blocks, yet they land in slots 0 and 1: the slot follows the
    // block count, which restarted at zero, and not the buffer number.
    for (uint32_t k = 0; k < 2; ++k) {
        const int16_t* slot = s.capture().Slot(k);
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ(slot[i], s.signal(restart + k * kBlock + i)) << k << ":" << i;
    }
}

TEST(Capture, NoInputDeviceWarnsLeavesTheDisplaysStillAndIsTriedAtEachReturn) {
    // The argument makes the station start without an input device; the test plugs one in later
    // through available.
    FedStation s(false);
    s.signal = BlockNumbered;
    s.Start();
    const std::string text = "Cannot Open Audio Input Device";
    ASSERT_EQ(s.form.messages.Count(text), 1);
    for (const SimMessage& m : s.form.messages.messages)
        if (m.text == text) {
            EXPECT_TRUE(m.notice);  // on the notice line, not in a box
            EXPECT_TRUE(m.warning);
        }
    s.form.clock.AdvanceMs(3000);
    EXPECT_EQ(s.capture().BlocksCaptured(), 0u);
    EXPECT_EQ(s.analyser().BlocksProcessed(), 0u);
    EXPECT_EQ(s.form.RasterView.Changes() + s.form.WaterfallView.Changes(), 0);

    s.station().ToggleTransmit();  // transmitting is unaffected
    EXPECT_TRUE(s.station().TransmitState().TxActive);
    EXPECT_TRUE(s.form.output->IsOpen());
    s.station().ToggleTransmit();
    // The return to receive tried the device again, which adds one more warning.
    EXPECT_EQ(s.form.messages.Count(text), 2);

    s.form.input->available = true;  // plugged in meanwhile
    // Opening is tried only on the return, so it takes a transmission and a return to pick up the
    // device.
    s.station().ToggleTransmit();
    s.station().ToggleTransmit();
    EXPECT_EQ(s.form.messages.Count(text), 2);
    EXPECT_TRUE(s.form.input->IsOpen());
    ASSERT_TRUE(s.AnalyseBlocks(1));
    EXPECT_GT(s.form.WaterfallView.Changes(), 0);
}

// An input device that records every call made to it, and never opens.
class SpyInput : public SoundInput {
public:
    bool Open(int, Client*) override {
        calls.push_back("open");
        return false;
    }
    // Setting a name leaves no trace in calls, and neither do the two queries below.
    void SetDeviceName(const std::string&) override {}
    const std::string& FallbackNotice() const override { return notice_; }
    bool IsOpen() const override { return false; }
    void AddBuffer(int, int16_t*, int) override { calls.push_back("add"); }
    void Start() override { calls.push_back("start"); }
    void Stop() override { calls.push_back("stop"); }
    void Reset() override { calls.push_back("reset"); }
    void Close() override { calls.push_back("close"); }
    // In the order made, so one comparison of the list shows both what was called and that nothing
    // followed.
    std::vector<std::string> calls;

private:
    // Has to be a member, because FallbackNotice returns a reference to it.
    std::string notice_;
};

TEST(Capture, OperationsOnAnInputThatIsNotOpenDoNothing) {
    SpyInput device;
    SimMessageSink messages;
    VirtualClock clock;
    SimTimer captureTimer(clock, 2, true);
    CapturePipeline capture(device, messages, captureTimer);
    capture.OpenAudioInput(11025);
    // The refused open is the one call allowed; after it the pipeline must treat the device as
    // closed.
    ASSERT_EQ(device.calls, std::vector<std::string>{"open"});
    capture.StopInput();
    capture.QueueInputBuffers();
    capture.StartInput();
    capture.CloseAudioInput();
    capture.CaptureTick();
    EXPECT_EQ(device.calls, std::vector<std::string>{"open"});
    EXPECT_EQ(capture.BlocksCaptured(), 0u);
    EXPECT_TRUE(capture.Completed().Empty());
    // The failed open does not switch the pump off; its ticks simply find an empty queue.
    EXPECT_TRUE(captureTimer.Enabled());
    // The one message comes from the failed open; the later operations add none.
    EXPECT_EQ(messages.messages.size(), 1u);
}

// The same through the station: a speed setting stops, queues and starts an input
// that never opened.
TEST(Capture, SpeedSettingWithoutAnInputDeviceTouchesNothing) {
    FedStation s(false);
    s.Start();
    // A copy, not a reference, so that events logged by the speed settings below would make the
    // two differ.
    const auto events = s.form.log.events;
    s.form.SetSpeed(2);
    s.form.SetSpeed(0);
    EXPECT_EQ(s.form.log.events, events);
    EXPECT_EQ(s.form.input->Completions(), 0);
    EXPECT_TRUE(s.form.input->Held().empty());
    EXPECT_TRUE(s.capture().Completed().Empty());
}

TEST(CompletedQueue, IsAFifoOfBufferNumbersPlusOneIn33Entries) {
    CompletedQueue q;
    EXPECT_TRUE(q.Empty());
    for (int b : {4, 7, 0}) q.Push(b);
    EXPECT_EQ(q.Count(), 3);
    EXPECT_EQ(q.Entry(0), 5);
    EXPECT_EQ(q.Entry(1), 8);
    EXPECT_EQ(q.Entry(2), 1);
    // Reading past the last waiting entry gives 0, which no pushed buffer can produce.
    EXPECT_EQ(q.Entry(3), 0);
    // Front takes the one off again: entry 5 is buffer 4.
    EXPECT_EQ(q.Front(), 4);
    q.Pop();
    EXPECT_EQ(q.Front(), 7);
    // Entries are counted from the front, so each moves up by one after a Pop.
    EXPECT_EQ(q.Entry(1), 1);
    EXPECT_EQ(q.Entry(2), 0);
    q.Pop();
    q.Pop();
    EXPECT_TRUE(q.Empty());
    EXPECT_EQ(q.Count(), 0);
    // A full queue drops further pushes instead of writing past its entries.
    for (int i = 0; i < 40; ++i) q.Push(i % 8);
    EXPECT_EQ(q.Count(), CompletedQueue::kEntries);
    // Of the 40 pushes the first 33 are kept. The last of them is i = 32, buffer 0, stored as 1.
    EXPECT_EQ(q.Entry(32), 32 % 8 + 1);
    q.Clear();
    EXPECT_TRUE(q.Empty());
    for (int i = 0; i < CompletedQueue::kEntries; ++i) EXPECT_EQ(q.Entry(i), 0) << i;
}

// A driver thread pushing while the window thread pops: nothing lost, nothing
// reordered. The producer keeps at most eight buffers in flight, as the device does.
TEST(CompletedQueue, KeepsOrderBetweenTheDriverThreadAndThePump) {
    CompletedQueue q;
    constexpr int kTotal = 20000;
    std::atomic<int> popped{0};
    std::thread driver([&] {
        for (int i = 0; i < kTotal; ++i) {
            while (i - popped.load() >= 8) std::this_thread::yield();
            // The wait above keeps at most eight entries unread, far below the queue's capacity,
            // so no push is dropped for want of room.
            q.Push(i % 8);
        }
    });
    int wrong = 0;
    for (int i = 0; i < kTotal; ++i) {
        while (q.Empty()) std::this_thread::yield();
        // Mismatches are counted, not asserted: leaving the test before the join would destroy a
        // running thread object and end the program.
        wrong += q.Front() != i % 8 ? 1 : 0;
        q.Pop();
        // Published after the Pop, so the driver may think the queue fuller than it is, but never
        // emptier.
        popped.store(i + 1);
    }
    driver.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(q.Empty());
}

}  // namespace
}  // namespace sky
