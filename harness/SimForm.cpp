// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/SimForm.h"

#include "harness/SimTimerMaker.h"
#include "station/FormBuilder.h"

namespace sky {

namespace {
// Builds a whole station on one virtual clock, the caller's if given, otherwise one the form owns.
// Sim devices and timers come first, the station is then built over them, and the timers are bound
// to it last; teardown undoes this in reverse. Operator actions change a control and call the
// station's matching handler, as a window would.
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
    SimTimerMaker maker(clock);
    timers_ = std::make_unique<FormTimers>(maker);
    AnalysisTimer = maker.Made(FormTimer::Analysis);
    RefillTimer = maker.Made(FormTimer::Refill);
    CaptureTimer = maker.Made(FormTimer::Capture);
    IdentLockTimer = maker.Made(FormTimer::IdentLock);
    WatchdogTimer = maker.Made(FormTimer::Watchdog);
    SkedTimer = maker.Made(FormTimer::Sked);

    StationDevices d;
    d.Input = input.get();
    d.Output = output.get();
    d.Serial = &serial;
    d.Rig = options.rig != nullptr ? options.rig : &rig;
    d.Dial = options.dialReader != nullptr ? options.dialReader : &dial;
    d.Messages = &messages;
    d.Help = &help;
    d.ConfigDirectory = options.configDirectory;
    d.RememberSettings = options.rememberSettings;
    d.Clock = options.wallClock;
    d.Peers = options.datagrams != nullptr ? options.datagrams : &datagrams;
    // A close request is only recorded with its ask flag; the form itself stays up.
    d.CloseProgram = [this](bool ask) { closeRequests.push_back(ask); };
    d.OpenAircraftFeed = options.openAircraftFeed;
    // Without an opener from the caller, each opening adds its choice to feedsOpened and moves
    // aircraftFeed on: after two openings there are two entries and the pointer is at the second.
    if (!d.OpenAircraftFeed)
        d.OpenAircraftFeed = [this](const FeedChoice& choice) -> std::unique_ptr<AircraftFeed> {
            feedsOpened.push_back(choice);
            auto feed = std::make_unique<SimAircraftFeed>();
            aircraftFeed = feed.get();
            return feed;
        };

    station_ = std::make_unique<Station>(BuildFormControls(*this, *timers_), d);
    timers_->Bind(station_.get());
}

SimForm::~SimForm() {
    // The station closes its devices while timers and devices still exist, then goes
    // first, before anything it points to.
    station_->Shutdown();
    // The timers outlive the station here, so they must let go of its pointer before it is
    // destroyed.
    timers_->Bind(nullptr);
    station_.reset();
}

void SimForm::TypeInto(SimTextBox& box, const std::string& keys) {
    for (char k : keys) {
        // Boxes are told apart by address: a box other than these three gets its text with no
        // handler called.
        if (&box == &SendBox)
            station_->SendBoxKeyPress(k);
        else if (&box == &BeaconBox)
            station_->BeaconBoxKeyPress(k);
        else if (&box == &CallsignBox)
            station_->CallsignBoxKeyPress(k);
        // The handler runs before the key is in the box, so it sees the text as it was.
        box.Type(k);
    }
}

void SimForm::SetSpeed(int index) {
    // SpeedChosen is passed no index, so the group must hold the new one before the call.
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
