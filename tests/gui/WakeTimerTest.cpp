// SPDX-License-Identifier: GPL-3.0-or-later
// The capture pump's timer: it runs its handler once for each wake-up, whichever thread
// sent it, keeps the wake-ups that came while it was off, and still ticks slowly when
// none come.
#include <gtest/gtest.h>

#include <thread>

#include "platform/qt/QtWakeTimer.h"
#include "tests/gui/FormRig.h"

namespace sky::test {
namespace {

// Long enough that the fallback tick never comes while a test looks.
constexpr int kNoFallbackMs = 60000;

// Enough of a sound input to see the signal the timer gives it.
class SignalOnlyInput : public SoundInput {
public:
    bool Open(int, Client*) override { return false; }
    void SetDeviceName(const std::string&) override {}
    const std::string& FallbackNotice() const override { return none_; }
    bool IsOpen() const override { return false; }
    void AddBuffer(int, int16_t*, int) override {}
    void Start() override {}
    void Stop() override {}
    void Reset() override {}
    void Close() override {}
    void SetBufferSignal(BufferSignal* signal) override { signal_ = signal; }
    BufferSignal* signal_ = nullptr;

private:
    std::string none_;
};

TEST(QtWakeTimerTest, EachWakeFromAnotherThreadRunsTheHandlerOnce) {
    int runs = 0;
    std::unique_ptr<QtWakeTimer> timer;
    // As the pump does: off while it works, on again after.
    timer = std::make_unique<QtWakeTimer>(kNoFallbackMs, true, [&] {
        timer->SetEnabled(false);
        ++runs;
        timer->SetEnabled(true);
    });
    ASSERT_TRUE(timer->CanWake());
    std::thread driver([&] {
        for (int i = 0; i < 5; ++i) timer->Notify();
    });
    driver.join();
    EXPECT_TRUE(WaitUntil([&] { return runs >= 5; }));
    QTest::qWait(50);
    EXPECT_EQ(runs, 5);
}

TEST(QtWakeTimerTest, WakesWhileOffAreAnsweredOnceItIsOnAgain) {
    int runs = 0;
    QtWakeTimer timer(kNoFallbackMs, true, [&] { ++runs; });
    timer.SetEnabled(false);
    for (int i = 0; i < 3; ++i) timer.Notify();
    QTest::qWait(50);
    EXPECT_EQ(runs, 0);
    timer.SetEnabled(true);
    timer.Notify();
    EXPECT_TRUE(WaitUntil([&] { return runs >= 4; }));
    QTest::qWait(50);
    EXPECT_EQ(runs, 4);
}

TEST(QtWakeTimerTest, TicksSlowlyWithoutWakesAndNeverAtIntervalZero) {
    int runs = 0, idle = 0;
    QtWakeTimer timer(2, true, [&] { ++runs; });
    QtWakeTimer zero(0, true, [&] { ++idle; });
    EXPECT_EQ(timer.fallback().interval(), QtWakeTimer::kFallbackMs);
    EXPECT_EQ(timer.Interval(), 2);
    EXPECT_TRUE(WaitUntil([&] { return runs >= 2; }));
    timer.SetEnabled(false);
    const int stopped = runs;
    QTest::qWait(2 * QtWakeTimer::kFallbackMs + 50);
    EXPECT_EQ(runs, stopped);
    EXPECT_EQ(idle, 0);
}

TEST(QtWakeTimerTest, TakesItselfOffItsSourceWhenItGoes) {
    SignalOnlyInput input;
    {
        QtWakeTimer timer(
            kNoFallbackMs, true, [] {}, &input);
        EXPECT_EQ(input.signal_, &timer);
    }
    EXPECT_EQ(input.signal_, nullptr);
}

}  // namespace
}  // namespace sky::test
