// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form's timers, made in one place for the window, the sim form and the live tool:
// each starts as FormDefinition.h says, in whatever kind of timer the form runs on, and
// its tick goes to the station's handler once a station is bound.
#include <array>
#include <functional>
#include <memory>

#include "platform/Controls.h"
#include "station/FormDefinition.h"

namespace sky {

class Station;
struct FormControls;

// The form's timers, by what they drive.
enum class FormTimer { Analysis, Refill, Capture, IdentLock, Watchdog, Sked };
constexpr int kFormTimerCount = 6;

// Makes the form's timers of one kind: Qt's, the virtual clock's or the real clock's.
class TimerMaker {
public:
    virtual ~TimerMaker() = default;
    // A timer for `role` with its start interval and state, running `tick` when it fires.
    // The role lets a maker choose a kind of its own (the window wakes its capture pump
    // by the sound input).
    virtual std::unique_ptr<Timer> Make(FormTimer role, form::TimerStart start,
                                        std::function<void()> tick) = 0;
};

class FormTimers {
public:
    // Makes every timer through `maker`; their ticks reach nothing until Bind.
    explicit FormTimers(TimerMaker& maker);
    // The ticks hold this object's address.
    FormTimers(const FormTimers&) = delete;
    FormTimers& operator=(const FormTimers&) = delete;

    // Puts the timers into the controls a station is built over.
    void Fill(FormControls& controls) const;
    // From now on each tick runs the station's handler; nullptr: none (the station is gone).
    void Bind(Station* station) { station_ = station; }
    Timer& operator[](FormTimer role) const;

    static form::TimerStart StartOf(FormTimer role);

private:
    void Tick(FormTimer role);

    std::array<std::unique_ptr<Timer>, kFormTimerCount> timers_;
    Station* station_ = nullptr;
};

}  // namespace sky
