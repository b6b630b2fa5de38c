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
    analysisTimer_ = clock.MakeTimer(form::kAnalysisTimer.intervalMs, form::kAnalysisTimer.enabled);
    refillTimer_ = clock.MakeTimer(form::kRefillTimer.intervalMs, form::kRefillTimer.enabled);
    captureTimer_ = clock.MakeTimer(form::kCaptureTimer.intervalMs, form::kCaptureTimer.enabled);
    identLockTimer_ =
        clock.MakeTimer(form::kIdentLockTimer.intervalMs, form::kIdentLockTimer.enabled);
    watchdogTimer_ = clock.MakeTimer(form::kWatchdogTimer.intervalMs, form::kWatchdogTimer.enabled);
    StationDevices d;
    d.Input = &input;
    d.Output = &output;
    d.Serial = &serial;
    d.Rig = &rig;
    d.Messages = &messages;
    d.Help = &help_;
    d.ConfigDirectory = configDirectory;
    station_ = std::make_unique<Station>(
        Controls(analysisTimer_.get(), refillTimer_.get(), captureTimer_.get(),
                 identLockTimer_.get(), watchdogTimer_.get()),
        d);
    Station* s = station_.get();
    analysisTimer_->SetHandler([s] { s->AnalysisTick(); });
    refillTimer_->SetHandler([s] { s->RefillTick(); });
    captureTimer_->SetHandler([s] { s->CaptureTick(); });
    identLockTimer_->SetHandler([s] { s->IdentLockEnds(); });
    watchdogTimer_->SetHandler([s] { s->WatchdogExpired(); });
}

LiveForm::~LiveForm() {
    // Unkey and close while everything the station points to still exists.
    station_->Shutdown();
    station_.reset();
}

}  // namespace sky
