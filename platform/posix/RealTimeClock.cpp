// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/RealTimeClock.h"

#include <signal.h>
#include <algorithm>

#include <thread>

namespace sky {

namespace {

std::atomic<bool> signalStop{false};

extern "C" void OnStopSignal(int) {
    // A signal handler may do very little; setting a lock-free flag is allowed, and Run picks it
    // up on its next round. The flag is shared by all clocks in the process.
    signalStop.store(true, std::memory_order_relaxed);
}

// Limits how long Run sleeps before it looks at done and the stop flags again.
constexpr auto kLongestNap = std::chrono::milliseconds(10);

}  // namespace

// ---- timer ----

ClockTimer::ClockTimer(RealTimeClock& clock, int intervalMs, bool enabled,
                       std::function<void()> handler)
    : clock_(clock),
      interval_(intervalMs),
      enabled_(enabled),
      due_(RealTimeClock::Clock::now() + std::chrono::milliseconds(intervalMs)),
      handler_(std::move(handler)) {
    // The clock is given this object's address, so the timer must stay where it is and be
    // destroyed before the clock.
    clock_.Add(this);
}

ClockTimer::~ClockTimer() {
    clock_.Remove(this);
}

void ClockTimer::SetEnabled(bool enabled) {
    // Only a change from off to on starts a full interval; enabling a running timer does not
    // postpone it.
    if (enabled && !enabled_)
        due_ = RealTimeClock::Clock::now() + std::chrono::milliseconds(interval_);
    enabled_ = enabled;
}

void ClockTimer::SetInterval(int ms) {
    interval_ = ms;
    due_ = RealTimeClock::Clock::now() + std::chrono::milliseconds(interval_);
}

bool ClockTimer::Due(TimePoint* at) const {
    // An interval of zero or less never comes due, which keeps Run from firing it endlessly.
    if (!enabled_ || interval_ <= 0) return false;
    *at = due_;
    return true;
}

void ClockTimer::Fire() {
    // Set before the handler runs, so that switching off and on inside it wins.
    began_ = RealTimeClock::Clock::now();
    // Counted from the actual firing, so missed beats are not made up: a 100 ms timer due at 1000
    // but fired at 1030 is next due at 1130.
    due_ = began_ + std::chrono::milliseconds(interval_);
    ++fired_;
    if (handler_) handler_();
}

// ---- clock ----

std::unique_ptr<ClockTimer> RealTimeClock::MakeTimer(int intervalMs, bool enabled,
                                                     std::function<void()> handler) {
    return std::make_unique<ClockTimer>(*this, intervalMs, enabled, std::move(handler));
}

void RealTimeClock::Remove(ClockTimer* timer) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

ClockTimer* RealTimeClock::NextDue(Clock::time_point* at) const {
    ClockTimer* next = nullptr;
    for (ClockTimer* t : timers_) {
        Clock::time_point due;
        // The strict comparison lets the timer earlier in the list win a tie. The time in at is
        // set only when a timer is returned.
        if (t->Due(&due) && (next == nullptr || due < *at)) {
            next = t;
            *at = due;
        }
    }
    return next;
}

bool RealTimeClock::StopRequested() const noexcept {
    // Relaxed order is enough, as the flags carry no other data with them.
    return stop_.load(std::memory_order_relaxed) || signalStop.load(std::memory_order_relaxed);
}

void RealTimeClock::ClearStop() noexcept {
    stop_.store(false, std::memory_order_relaxed);
    signalStop.store(false, std::memory_order_relaxed);
}

bool RealTimeClock::RunUntil(const std::function<bool()>& done) {
    return Run(done, Clock::time_point::max());
}

bool RealTimeClock::RunFor(Clock::duration duration) {
    const Clock::time_point end = Clock::now() + duration;
    // Passing end as the wake time too keeps the last nap from overshooting: with 4 ms left, Run
    // sleeps 4 ms, not 10.
    return Run([end] { return Clock::now() >= end; }, end);
}

bool RealTimeClock::Run(const std::function<bool()>& done, Clock::time_point wakeBy) {
    for (;;) {
        // done is asked before the stop, so a finished run returns true even if a stop came as
        // well. Both are checked again after each handler, so busy timers cannot hold off either.
        if (done()) return true;
        if (StopRequested()) return false;
        const Clock::time_point now = Clock::now();
        Clock::time_point due;
        ClockTimer* next = NextDue(&due);
        if (next != nullptr && due <= now) {
            // One handler at a time; who is due is looked at afresh after each, since a
            // handler may switch timers on or off, or make and drop them.
            next->Fire();
            continue;
        }
        Clock::time_point wake = std::min(now + kLongestNap, wakeBy);
        if (next != nullptr) wake = std::min(wake, due);
        std::this_thread::sleep_until(wake);
    }
}

void RealTimeClock::StopOnSignals() {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets many interrupted system calls carry on instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    // SIGHUP too: a closed terminal or a logout must unkey like Ctrl+C.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

}  // namespace sky
