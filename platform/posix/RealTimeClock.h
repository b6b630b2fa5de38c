// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window-style timers on the real clock, without a window: the command-line tool's
// stand-in for the Qt event loop. Due timers fire in due order on the thread that runs
// the clock, so handlers never overlap.
//
//   sky::RealTimeClock clock;
//   auto t3 = clock.MakeTimer(2, true, [&] { station.CaptureTick(); });
//   sky::RealTimeClock::StopOnSignals();          // Ctrl-C ends the run
//   clock.RunUntil([&] { return finished; });     // or clock.RunFor(10s)
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Controls.h"

namespace sky {

class RealTimeClock;

// A timer of one clock. Like a window timer: enabling (again) starts a full interval
// from now; after a tick the next one is due a full interval after the tick began, or,
// if the handler switched its timer off and on again, a full interval after that.
class ClockTimer : public Timer {
public:
    ClockTimer(RealTimeClock& clock, int intervalMs, bool enabled, std::function<void()> handler);
    // Not from inside its own handler.
    ~ClockTimer() override;
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

    // For handlers that can only be bound once the timer exists.
    void SetHandler(std::function<void()> handler) { handler_ = std::move(handler); }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;
    int Interval() const override { return interval_; }
    void SetInterval(int ms) override;
    int64_t Fired() const { return fired_; }
    // When the running or the last tick began: its next tick is due an interval after.
    std::chrono::steady_clock::time_point TickBegan() const { return began_; }

private:
    friend class RealTimeClock;
    using TimePoint = std::chrono::steady_clock::time_point;
    bool Due(TimePoint* at) const;
    void Fire();

    RealTimeClock& clock_;
    int interval_;
    bool enabled_;
    TimePoint due_;
    TimePoint began_{};
    std::function<void()> handler_;
    int64_t fired_ = 0;
};

class RealTimeClock {
public:
    using Clock = std::chrono::steady_clock;

    RealTimeClock() = default;
    // Timers must go before their clock.
    ~RealTimeClock() = default;
    RealTimeClock(const RealTimeClock&) = delete;
    RealTimeClock& operator=(const RealTimeClock&) = delete;

    std::unique_ptr<ClockTimer> MakeTimer(int intervalMs, bool enabled,
                                          std::function<void()> handler = {});

    // Fires due timers on this thread until done() is true or a stop is requested.
    // done() is asked after every handler and at least every 10 ms. True when done()
    // ended the run, false when a stop did. Not from inside a handler.
    bool RunUntil(const std::function<bool()>& done);
    // The same for a fixed time: true when the time is up, false when a stop came first.
    bool RunFor(Clock::duration duration);

    // Ends the current or next run. Async-signal-safe; any thread.
    void RequestStop() noexcept { stop_.store(true, std::memory_order_relaxed); }
    // A stop requested here or by a signal (see StopOnSignals).
    bool StopRequested() const noexcept;
    // Forgets earlier stop requests, the signals' too, so the clock can run again.
    void ClearStop() noexcept;

    // From now on SIGINT and SIGTERM request a stop of every clock of the process.
    static void StopOnSignals();

    Clock::time_point Now() const { return Clock::now(); }

private:
    friend class ClockTimer;
    void Add(ClockTimer* timer) { timers_.push_back(timer); }
    void Remove(ClockTimer* timer);
    // done() ends the run; wakeBy is when done() may first turn true by time alone.
    bool Run(const std::function<bool()>& done, Clock::time_point wakeBy);
    // The timer due first (ties: the one made first), or nullptr.
    ClockTimer* NextDue(Clock::time_point* at) const;

    std::vector<ClockTimer*> timers_;
    std::atomic<bool> stop_{false};
    static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets the flag");
};

}  // namespace sky
