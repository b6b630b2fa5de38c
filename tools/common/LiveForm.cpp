// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/LiveForm.h"

#include "station/FormBuilder.h"

#include <algorithm>
#include <cstdio>

namespace sky {

// The text is recorded before `quiet` is looked at, so Warned finds a warning that was never
// printed. The title is only printed, not kept.
void StderrMessageSink::Warning(const std::string& text, const std::string& title) {
    warnings.push_back(text);
    if (!quiet) std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

// Only printed: the text does not go into `warnings`, so Warned won't find it, and with `quiet`
// set it leaves no trace.
void StderrMessageSink::Information(const std::string& text, const std::string&) {
    if (!quiet) std::fprintf(stderr, "%s\n", text.c_str());
}

void StderrMessageSink::Notice(const std::string& text, const std::string& utc) {
    warnings.push_back(text);
    if (!quiet) std::fprintf(stderr, "skyprint-wav: %s %s\n", utc.c_str(), text.c_str());
}

// Matches the whole text exactly; a part of a message or a different case is not found.
bool StderrMessageSink::Warned(const std::string& text) const {
    return std::find(warnings.begin(), warnings.end(), text) != warnings.end();
}

namespace {
// The form's timers on the real clock, fired by the thread that runs it.
class ClockTimerMaker : public TimerMaker {
public:
    explicit ClockTimerMaker(RealTimeClock& clock) : clock_(clock) {}
    std::unique_ptr<Timer> Make(FormTimer, form::TimerStart start,
                                std::function<void()> tick) override {
        return clock_.MakeTimer(start.intervalMs, start.enabled, std::move(tick));
    }

private:
    RealTimeClock& clock_;
};
}  // namespace

// The order matters: the controls are built over the timers, the station over the controls, and
// only then can the timers be bound to the station. The station is handed the addresses of this
// object's members, which is why the form can be neither copied nor assigned.
LiveForm::LiveForm(const std::string& configDirectory) {
    ClockTimerMaker maker(clock);
    timers_ = std::make_unique<FormTimers>(maker);
    StationDevices d;
    d.Input = &input;
    d.Output = &output;
    d.Serial = &serial;
    d.Rig = &rig;
    d.Messages = &messages;
    d.Help = &help_;
    d.ConfigDirectory = configDirectory;
    station_ = std::make_unique<Station>(BuildFormControls(*this, *timers_), d);
    timers_->Bind(station_.get());
}

LiveForm::~LiveForm() {
    // Unkey and close while everything the station points to still exists.
    station_->Shutdown();
    // Unbound before the station is destroyed, so the timers are not left with a pointer to a
    // freed one.
    timers_->Bind(nullptr);
    station_.reset();
}

}  // namespace sky
