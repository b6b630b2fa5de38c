// SPDX-License-Identifier: GPL-3.0-or-later
// The form's timers: each made once in its start state, each in its own place among the
// controls, and a tick with no station bound reaching nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "station/FormTimers.h"
#include "station/Station.h"

namespace sky {
namespace {

// Keeps what it was asked for and the ticks it was given.
class KeepingMaker : public TimerMaker {
public:
    struct Asked {
        FormTimer role;
        form::TimerStart start;
    };
    std::unique_ptr<Timer> Make(FormTimer role, form::TimerStart start,
                                std::function<void()> tick) override {
        asked.push_back({role, start});
        ticks.push_back(std::move(tick));
        return std::make_unique<PlainTimer>(start);
    }
    std::vector<Asked> asked;
    std::vector<std::function<void()>> ticks;

private:
    class PlainTimer : public Timer {
    public:
        explicit PlainTimer(form::TimerStart start)
            : interval_(start.intervalMs), enabled_(start.enabled) {}
        bool Enabled() const override { return enabled_; }
        void SetEnabled(bool enabled) override { enabled_ = enabled; }
        int Interval() const override { return interval_; }
        void SetInterval(int ms) override { interval_ = ms; }

    private:
        int interval_;
        bool enabled_;
    };
};

TEST(FormTimers, EachIsMadeOnceInItsStartStateAndFillsItsOwnPlace) {
    struct Case {
        FormTimer role;
        Timer* FormControls::*place;
        form::TimerStart start;
    };
    const Case cases[] = {
        {FormTimer::Analysis, &FormControls::AnalysisTimer, form::kAnalysisTimer},
        {FormTimer::Refill, &FormControls::RefillTimer, form::kRefillTimer},
        {FormTimer::Capture, &FormControls::CaptureTimer, form::kCaptureTimer},
        {FormTimer::IdentLock, &FormControls::IdentLockTimer, form::kIdentLockTimer},
        {FormTimer::Watchdog, &FormControls::WatchdogTimer, form::kWatchdogTimer},
        {FormTimer::Sked, &FormControls::SkedTimer, form::kSkedTimer},
    };
    KeepingMaker maker;
    FormTimers timers(maker);
    ASSERT_EQ(maker.asked.size(), std::size(cases));
    FormControls controls;
    timers.Fill(controls);
    for (const Case& c : cases) {
        const int made = static_cast<int>(
            std::count_if(maker.asked.begin(), maker.asked.end(),
                          [&](const KeepingMaker::Asked& a) { return a.role == c.role; }));
        EXPECT_EQ(made, 1) << static_cast<int>(c.role);
        Timer* timer = controls.*c.place;
        ASSERT_EQ(timer, &timers[c.role]) << static_cast<int>(c.role);
        EXPECT_EQ(timer->Interval(), c.start.intervalMs) << static_cast<int>(c.role);
        EXPECT_EQ(timer->Enabled(), c.start.enabled) << static_cast<int>(c.role);
    }
    // Unbound, as while the window builds its station or after it is gone: no tick reaches
    // anything (a call through a missing station would crash here).
    for (const auto& tick : maker.ticks) tick();
    timers.Bind(nullptr);
    for (const auto& tick : maker.ticks) tick();
}

}  // namespace
}  // namespace sky
