// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/LiveForm.h"

#include "station/FormDefinition.h"

#include <algorithm>
#include <cstdio>

namespace sky {

void StderrMessageSink::Warning(const std::string& text, const std::string& title) {
    warnings.push_back(text);
    if (!quiet) std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

void StderrMessageSink::Information(const std::string& text, const std::string&) {
    if (!quiet) std::fprintf(stderr, "%s\n", text.c_str());
}

void StderrMessageSink::Notice(const std::string& text, const std::string& utc) {
    warnings.push_back(text);
    if (!quiet) std::fprintf(stderr, "skyprint-wav: %s %s\n", utc.c_str(), text.c_str());
}

bool StderrMessageSink::Warned(const std::string& text) const {
    return std::find(warnings.begin(), warnings.end(), text) != warnings.end();
}

LiveForm::LiveForm(const std::string& configDirectory) {
    timer1_ = clock.MakeTimer(form::kTimer1.intervalMs, form::kTimer1.enabled);
    timer2_ = clock.MakeTimer(form::kTimer2.intervalMs, form::kTimer2.enabled);
    timer3_ = clock.MakeTimer(form::kTimer3.intervalMs, form::kTimer3.enabled);
    timer4_ = clock.MakeTimer(form::kTimer4.intervalMs, form::kTimer4.enabled);
    timer5_ = clock.MakeTimer(form::kTimer5.intervalMs, form::kTimer5.enabled);
    StationDevices d;
    d.Input = &input;
    d.Output = &output;
    d.Serial = &serial;
    d.Rig = &rig;
    d.Messages = &messages;
    d.Help = &help_;
    d.ConfigDirectory = configDirectory;
    station_ = std::make_unique<Station>(
        Controls(timer1_.get(), timer2_.get(), timer3_.get(), timer4_.get(), timer5_.get()), d);
    Station* s = station_.get();
    timer1_->SetHandler([s] { s->Timer1Timer(); });
    timer2_->SetHandler([s] { s->Timer2Timer(); });
    timer3_->SetHandler([s] { s->Timer3Timer(); });
    timer4_->SetHandler([s] { s->Timer4Timer(); });
    timer5_->SetHandler([s] { s->Timer5Timer(); });
}

LiveForm::~LiveForm() {
    // Unkey and close while everything the station points to still exists.
    station_->Shutdown();
    station_.reset();
}

}  // namespace sky
