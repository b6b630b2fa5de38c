// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/VirtualClock.h"

#include <algorithm>

namespace sky {

void VirtualClock::Remove(ClockClient* client) {
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

void VirtualClock::AdvanceTo(Ticks until) {
    for (;;) {
        ClockClient* next = nullptr;
        Ticks due = kNever;
        for (ClockClient* c : clients_) {
            const Ticks d = c->NextDue();
            // The strict comparison gives a tie to the client added first, and an idle client at
            // kNever is never picked. The scan starts afresh after each Fire because a handler may
            // change what is due.
            if (d < due) {
                due = d;
                next = c;
            }
        }
        if (next == nullptr || due > until) break;
        // An overdue client fires at the present time, so time never runs backwards.
        now_ = std::max(now_, due);
        next->Fire(now_);
    }
    now_ = std::max(now_, until);
}

SimTimer::SimTimer(VirtualClock& clock, int intervalMs, bool enabled)
    : clock_(clock), interval_(intervalMs), enabled_(enabled) {
    due_ = clock_.Now() + static_cast<Ticks>(interval_) * kTicksPerMs;
    clock_.Add(this);
}

SimTimer::~SimTimer() {
    clock_.Remove(this);
}

void SimTimer::SetEnabled(bool enabled) {
    // Enabling a timer that is already running leaves its due time alone; only a real start begins
    // a full interval.
    if (enabled && !enabled_) due_ = clock_.Now() + static_cast<Ticks>(interval_) * kTicksPerMs;
    enabled_ = enabled;
}

void SimTimer::SetInterval(int ms) {
    interval_ = ms;
    due_ = clock_.Now() + static_cast<Ticks>(interval_) * kTicksPerMs;
}

void SimTimer::Fire(Ticks now) {
    // Set before the handler runs, so a handler that calls SetInterval has the last word.
    due_ = now + static_cast<Ticks>(interval_) * kTicksPerMs;
    ++fired_;
    if (handler_) handler_();
}

}  // namespace sky
