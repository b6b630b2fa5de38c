// SPDX-License-Identifier: GPL-3.0-or-later
// The real-time clock keeps the window timers' rules. Only lower bounds on time are
// asserted: a loaded machine may run a timer late, never early.
#include "platform/posix/RealTimeClock.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace sky {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST(RealTimeClock, OverdueTimersFireInDueOrder) {
    RealTimeClock clock;
    std::string order;
    auto a = clock.MakeTimer(30, true, [&] { order += 'a'; });
    auto b = clock.MakeTimer(10, true, [&] { order += 'b'; });
    auto c = clock.MakeTimer(20, true, [&] { order += 'c'; });
    auto off = clock.MakeTimer(1, false, [&] { order += 'x'; });
    // All three are overdue when the clock first looks.
    std::this_thread::sleep_for(milliseconds(40));
    clock.RunUntil([&] { return order.size() >= 3; });
    EXPECT_EQ(order, "bca");
    EXPECT_EQ(off->Fired(), 0);
}

TEST(RealTimeClock, TicksKeepAFullIntervalAfterTheirStartOrTheRestart) {
    RealTimeClock clock;
    std::vector<Clock::time_point> plainTicks, workStarts, workEnds, workerTicks;
    bool inHandler = false, overlapped = false;
    // Taken before the timers start, and each tick's time as its timer saw it begin, so
    // that every bound below is exact whatever the machine's load.
    const Clock::time_point start = Clock::now();
    auto plain = clock.MakeTimer(15, true);
    plain->SetHandler([&] {
        overlapped |= inHandler;
        plainTicks.push_back(plain->TickBegan());
    });
    // A handler that does work switches its timer off and on again around it.
    ClockTimer* self = nullptr;
    auto worker = clock.MakeTimer(20, true, [&] {
        overlapped |= inHandler;
        inHandler = true;
        workerTicks.push_back(self->TickBegan());
        self->SetEnabled(false);
        workStarts.push_back(Clock::now());
        std::this_thread::sleep_for(milliseconds(30));
        workEnds.push_back(Clock::now());
        self->SetEnabled(true);
        inHandler = false;
    });
    self = worker.get();
    clock.RunUntil([&] { return workerTicks.size() >= 3; });

    EXPECT_FALSE(overlapped);
    ASSERT_GE(plainTicks.size(), 2u);
    EXPECT_GE(plainTicks[0] - start, milliseconds(15));
    for (size_t i = 1; i < plainTicks.size(); ++i)
        EXPECT_GE(plainTicks[i] - plainTicks[i - 1], milliseconds(15)) << "tick " << i;
    EXPECT_GE(workerTicks[0] - start, milliseconds(20));
    for (size_t i = 1; i < workerTicks.size(); ++i)
        EXPECT_GE(workerTicks[i] - workEnds[i - 1], milliseconds(20)) << "tick " << i;
}

TEST(RealTimeClock, EnablingAgainStartsAFullIntervalFromNow) {
    RealTimeClock clock;
    Clock::time_point restarted, ticked;
    ClockTimer* targetTimer = nullptr;
    auto target = clock.MakeTimer(40, true, [&] { ticked = targetTimer->TickBegan(); });
    targetTimer = target.get();
    auto toggler = clock.MakeTimer(15, true);
    toggler->SetHandler([&] {
        restarted = Clock::now();  // before the restart, so the bound below is exact
        target->SetEnabled(false);
        target->SetEnabled(true);
        toggler->SetEnabled(false);
    });
    clock.RunUntil([&] { return target->Fired() > 0; });
    EXPECT_EQ(toggler->Fired(), 1);
    EXPECT_GE(ticked - restarted, milliseconds(40));
}

TEST(RealTimeClock, HandlersMayDropAndMakeTimers) {
    RealTimeClock clock;
    std::string order;
    std::unique_ptr<ClockTimer> victim, made;
    auto killer = clock.MakeTimer(5, true);
    killer->SetHandler([&] {
        order += 'k';
        victim.reset();
        killer->SetEnabled(false);
        made = clock.MakeTimer(5, true, [&] { order += 'm'; });
    });
    victim = clock.MakeTimer(6, true, [&] { order += 'v'; });
    std::this_thread::sleep_for(milliseconds(10));  // both overdue: the killer goes first
    clock.RunUntil([&] { return order.size() >= 2; });
    EXPECT_EQ(order, "km");
}

TEST(RealTimeClock, RunForLastsItsTimeAndAStopEndsARunEarly) {
    RealTimeClock clock;
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(clock.RunFor(milliseconds(30)));
    EXPECT_GE(Clock::now() - start, milliseconds(30));

    // From another thread, with no timer at all: the clock still looks every 10 ms.
    std::thread stopper([&] {
        std::this_thread::sleep_for(milliseconds(20));
        clock.RequestStop();
    });
    EXPECT_FALSE(clock.RunUntil([] { return false; }));
    stopper.join();
    EXPECT_TRUE(clock.StopRequested());
    // A stop stays requested until cleared.
    EXPECT_FALSE(clock.RunFor(milliseconds(5)));
    clock.ClearStop();
    EXPECT_TRUE(clock.RunFor(milliseconds(5)));

    // From a handler.
    auto stop = clock.MakeTimer(5, true, [&] { clock.RequestStop(); });
    EXPECT_FALSE(clock.RunFor(std::chrono::seconds(5)));
    EXPECT_EQ(stop->Fired(), 1);
    clock.ClearStop();
}

TEST(RealTimeClock, SigintSigtermAndSighupStopEveryClock) {
    constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction old[3]{};
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], nullptr, &old[i]);
    RealTimeClock::StopOnSignals();
    for (int sig : kSignals) {
        RealTimeClock first, second;
        auto t = first.MakeTimer(5, true, [sig] { raise(sig); });
        EXPECT_FALSE(first.RunFor(std::chrono::seconds(5))) << sig;
        EXPECT_FALSE(second.RunFor(std::chrono::seconds(5))) << sig;
        second.ClearStop();
        EXPECT_FALSE(first.StopRequested()) << sig;
    }
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &old[i], nullptr);
}

}  // namespace
}  // namespace sky
