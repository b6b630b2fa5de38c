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
    Timer1 = std::make_unique<SimTimer>(clock, form::kTimer1.intervalMs, form::kTimer1.enabled);
    Timer2 = std::make_unique<SimTimer>(clock, form::kTimer2.intervalMs, form::kTimer2.enabled);
    Timer3 = std::make_unique<SimTimer>(clock, form::kTimer3.intervalMs, form::kTimer3.enabled);
    Timer4 = std::make_unique<SimTimer>(clock, form::kTimer4.intervalMs, form::kTimer4.enabled);
    Timer5 = std::make_unique<SimTimer>(clock, form::kTimer5.intervalMs, form::kTimer5.enabled);

    const FormControls c =
        Controls(Timer1.get(), Timer2.get(), Timer3.get(), Timer4.get(), Timer5.get());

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
    Timer1->SetHandler([s] { s->Timer1Timer(); });
    Timer2->SetHandler([s] { s->Timer2Timer(); });
    Timer3->SetHandler([s] { s->Timer3Timer(); });
    Timer4->SetHandler([s] { s->Timer4Timer(); });
    Timer5->SetHandler([s] { s->Timer5Timer(); });
}

SimForm::~SimForm() {
    // The station closes its devices while timers and devices still exist, then goes
    // first, before anything it points to.
    station_->Shutdown();
    station_.reset();
}

void SimForm::TypeInto(SimTextBox& box, const std::string& keys) {
    for (char k : keys) {
        if (&box == &Memo4)
            station_->Memo4KeyPress(k);
        else if (&box == &Memo6)
            station_->Memo6KeyPress(k);
        box.Type(k);
    }
}

void SimForm::SetSpeed(int index) {
    RadioGroup3.SetItemIndex(index);
    station_->RadioGroup3Click();
}

void SimForm::SetWindowWidth(int index) {
    RadioGroup2.SetItemIndex(index);
    station_->RadioGroup2Click();
}

void SimForm::SetSensitivity(int position) {
    TrackBar1.SetPosition(position);
    station_->TrackBar1Change();
}

void SimForm::SetThreshold(int position) {
    TrackBar3.SetPosition(position);
    station_->TrackBar3Change();
}

}  // namespace sky
