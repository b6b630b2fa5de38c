// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/SimForm.h"

#include "station/FormDefinition.h"

namespace sky {

namespace {
VirtualClock& ClockFor(const SimFormOptions& o, std::unique_ptr<VirtualClock>& own) {
    if (o.sharedClock) return *o.sharedClock;
    own = std::make_unique<VirtualClock>();
    return *own;
}
}  // namespace

SimForm::SimForm(const SimFormOptions& options) : clock(ClockFor(options, ownClock_)) {
    // Devices first, so that at equal times a completion is seen before a timer tick.
    input = std::make_unique<SimSoundInput>(clock, &log);
    output = std::make_unique<SimSoundOutput>(clock, &log);
    input->available = options.inputAvailable;
    output->available = options.outputAvailable;
    AnalysisTimer = std::make_unique<SimTimer>(clock, form::kAnalysisTimer.intervalMs,
                                               form::kAnalysisTimer.enabled);
    RefillTimer = std::make_unique<SimTimer>(clock, form::kRefillTimer.intervalMs,
                                             form::kRefillTimer.enabled);
    CaptureTimer = std::make_unique<SimTimer>(clock, form::kCaptureTimer.intervalMs,
                                              form::kCaptureTimer.enabled);
    IdentLockTimer = std::make_unique<SimTimer>(clock, form::kIdentLockTimer.intervalMs,
                                                form::kIdentLockTimer.enabled);
    WatchdogTimer = std::make_unique<SimTimer>(clock, form::kWatchdogTimer.intervalMs,
                                               form::kWatchdogTimer.enabled);

    const FormControls c = Controls(AnalysisTimer.get(), RefillTimer.get(), CaptureTimer.get(),
                                    IdentLockTimer.get(), WatchdogTimer.get());

    StationDevices d;
    d.Input = input.get();
    d.Output = output.get();
    d.Serial = &serial;
    d.Rig = &rig;
    d.Messages = &messages;
    d.Help = &help;
    d.ConfigDirectory = options.configDirectory;
    d.RememberSettings = options.rememberSettings;
    d.Clock = options.wallClock;

    station_ = std::make_unique<Station>(c, d);
    Station* s = station_.get();
    AnalysisTimer->SetHandler([s] { s->AnalysisTick(); });
    RefillTimer->SetHandler([s] { s->RefillTick(); });
    CaptureTimer->SetHandler([s] { s->CaptureTick(); });
    IdentLockTimer->SetHandler([s] { s->IdentLockEnds(); });
    WatchdogTimer->SetHandler([s] { s->WatchdogExpired(); });
}

SimForm::~SimForm() {
    // The station closes its devices while timers and devices still exist, then goes
    // first, before anything it points to.
    station_->Shutdown();
    station_.reset();
}

void SimForm::TypeInto(SimTextBox& box, const std::string& keys) {
    for (char k : keys) {
        if (&box == &SendBox)
            station_->SendBoxKeyPress(k);
        else if (&box == &BeaconBox)
            station_->BeaconBoxKeyPress(k);
        box.Type(k);
    }
}

void SimForm::SetSpeed(int index) {
    SpeedGroup.SetItemIndex(index);
    station_->SpeedChosen();
}

void SimForm::SetWindowWidth(int index) {
    WindowWidthGroup.SetItemIndex(index);
    station_->WindowWidthChosen();
}

void SimForm::SetSensitivity(int position) {
    SensitivitySlider.SetPosition(position);
    station_->SensitivityChanged();
}

void SimForm::SetThreshold(int position) {
    ThresholdSlider.SetPosition(position);
    station_->ThresholdChanged();
}

}  // namespace sky
