// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form's timers on a virtual clock; each one made is kept by its role, so that tests
// can hold one off or count its ticks.
#include <array>
#include <functional>
#include <memory>

#include "platform/sim/VirtualClock.h"
#include "station/FormTimers.h"

namespace sky {

class SimTimerMaker : public TimerMaker {
public:
    explicit SimTimerMaker(VirtualClock& clock) : clock_(clock) {}
    std::unique_ptr<Timer> Make(FormTimer role, form::TimerStart start,
                                std::function<void()> tick) override {
        auto timer = std::make_unique<SimTimer>(clock_, start.intervalMs, start.enabled);
        timer->SetHandler(std::move(tick));
        made_[static_cast<size_t>(role)] = timer.get();
        return timer;
    }
    // The last timer made for the role, or nullptr.
    SimTimer* Made(FormTimer role) const { return made_[static_cast<size_t>(role)]; }

private:
    VirtualClock& clock_;
    std::array<SimTimer*, kFormTimerCount> made_{};
};

}  // namespace sky
