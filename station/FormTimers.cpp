// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/FormTimers.h"

#include "station/Station.h"

namespace sky {

namespace {
// Builds one timer per role and routes its ticks to the matching station handler. The constructor
// asks the maker for each timer, Fill hands their addresses to the controls, and Tick dispatches
// by role once a station is bound.
constexpr std::array<FormTimer, kFormTimerCount> kRoles = {
    FormTimer::Analysis,  FormTimer::Refill,   FormTimer::Capture,
    FormTimer::IdentLock, FormTimer::Watchdog, FormTimer::Sked};

// The enum's values run from 0, so each role is its own slot in timers_.
size_t Index(FormTimer role) {
    return static_cast<size_t>(role);
}
}  // namespace

form::TimerStart FormTimers::StartOf(FormTimer role) {
    switch (role) {
        case FormTimer::Analysis:
            return form::kAnalysisTimer;
        case FormTimer::Refill:
            return form::kRefillTimer;
        case FormTimer::Capture:
            return form::kCaptureTimer;
        case FormTimer::IdentLock:
            return form::kIdentLockTimer;
        case FormTimer::Watchdog:
            return form::kWatchdogTimer;
        case FormTimer::Sked:
            return form::kSkedTimer;
    }
    return {};
}

FormTimers::FormTimers(TimerMaker& maker) {
    // A role missing from kRoles would leave a null slot, which operator[] would dereference. The
    // lambda keeps the role and this object, not the station, so a later Bind takes effect without
    // remaking timers.
    for (FormTimer role : kRoles)
        timers_[Index(role)] = maker.Make(role, StartOf(role), [this, role] { Tick(role); });
}

Timer& FormTimers::operator[](FormTimer role) const {
    return *timers_[Index(role)];
}

// The controls get plain pointers; ownership stays here, so this object must outlive their use.
void FormTimers::Fill(FormControls& c) const {
    c.AnalysisTimer = &(*this)[FormTimer::Analysis];
    c.RefillTimer = &(*this)[FormTimer::Refill];
    c.CaptureTimer = &(*this)[FormTimer::Capture];
    c.IdentLockTimer = &(*this)[FormTimer::IdentLock];
    c.WatchdogTimer = &(*this)[FormTimer::Watchdog];
    c.SkedTimer = &(*this)[FormTimer::Sked];
}

void FormTimers::Tick(FormTimer role) {
    Station* s = station_;
    // Timers that start enabled may fire before Bind; such ticks are dropped.
    if (s == nullptr) return;
    switch (role) {
        case FormTimer::Analysis:
            s->AnalysisTick();
            break;
        case FormTimer::Refill:
            s->RefillTick();
            break;
        case FormTimer::Capture:
            s->CaptureTick();
            break;
        case FormTimer::IdentLock:
            s->IdentLockEnds();
            break;
        case FormTimer::Watchdog:
            s->WatchdogExpired();
            break;
        case FormTimer::Sked:
            s->SkedSwitchTick();
            break;
    }
}

}  // namespace sky
