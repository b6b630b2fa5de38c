// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/Transmitter.h"

#include <chrono>
#include <cstdio>

#include "base/Constants.h"
#include "station/DeviceWatch.h"
#include "station/FormDefinition.h"
#include "station/WatchdogNotice.h"
#include "tx/SendableText.h"

namespace sky {

namespace {
// How often the PTT is looked after in receive: a daemon restarted is found again well
// before an operator's next Tx ON.
constexpr auto kPttPollEvery = std::chrono::seconds(3);

std::string Times(uint64_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// "17:49Z ": what heads a transmission's line in the sent box, its Tx ON in UTC.
std::string SentLineHead(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    const hh_mm_ss<minutes> time{floor<minutes>(t - floor<days>(t))};
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02dZ ", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()));
    return text;
}
}  // namespace

Transmitter::Transmitter(const TransmitterControls& controls, const TransmitterDevices& devices,
                         NoticeBoard& notices, Host& host)
    : c_(controls),
      output_(*devices.Output),
      clock_(*devices.Clock),
      notices_(notices),
      host_(host),
      queue_(std::make_unique<TxQueue>()),
      cwid_(std::make_unique<CwIdent>()),
      feeder_(settings_, sendQueue_, *controls.SentBox, *controls.BeaconBox, clipboard_, *queue_,
              ramp_),
      playback_(settings_, *queue_, *devices.Output, notices, *controls.RefillTimer, feeder_),
      ptt_(*devices.Serial, devices.Rig, notices, *devices.Warnings, *devices.Config) {
    // A pure function of nothing: filled here, no path can ever read it empty.
    FillRampTable(ramp_);
    c_.SendBox->Bind(&sendQueue_);
    // What Hell passes over in silence is marked as it is typed, here and in the beacon's.
    c_.SendBox->MarkCharacters(&Unsendable);
    c_.BeaconBox->MarkCharacters(&Unsendable);
}

void Transmitter::ToggleTransmit() {
    if (!txOn_) {
        TxOn();
        return;
    }
    host_.TxOffPressed();
    TxOff(true);
}

bool Transmitter::TxOn() {
    txOn_ = true;
    c_.TransmitButton->SetCaption(form::kTxOff);
    if (!StartTransmit()) {
        txOn_ = false;
        c_.TransmitButton->SetCaption(form::kTxOn);
        ShowKeyState();
        return false;
    }
    c_.TxSign->SetVisible(true);
    return true;
}

void Transmitter::TxOff(bool clearSendBox) {
    txOn_ = false;
    c_.TransmitButton->SetCaption(form::kTxOn);
    StopTransmit(clearSendBox);
    ShowKeyState();
}

void Transmitter::ToggleBeacon() {
    SetBeacon(!settings_.BeaconActive);
    c_.SendBox->SetFocus();
}

void Transmitter::SetBeacon(bool on) {
    c_.BeaconButton->SetCaption(on ? form::kBeaconOff : form::kBeaconOn);
    settings_.BeaconActive = on;
    c_.BeaconSign->SetVisible(on);
}

void Transmitter::ShowTune(bool on) {
    c_.TuneButton->SetCaption(on ? form::kTuneUpCancel : form::kTuneUp);
}

void Transmitter::ToggleTune() {
    if (!settings_.TuneActive) {
        ShowTune(true);
        playback_.RestartTune();
        settings_.TuneActive = true;
        c_.IdentButton->SetEnabled(false);
    } else {
        ShowTune(false);
        settings_.TuneActive = false;
        c_.IdentButton->SetEnabled(true);
    }
    c_.SendBox->SetFocus();
}

void Transmitter::SendIdent() {
    c_.IdentButton->SetEnabled(false);
    cwid_->QueueInto(*queue_);
    c_.IdentLockTimer->SetInterval((cwid_->CwIdBlocks() + 2) * 500);
    c_.IdentLockTimer->SetEnabled(true);
    c_.SendBox->SetFocus();
}

void Transmitter::IdentLockEnds() {
    c_.IdentButton->SetEnabled(true);
    c_.IdentLockTimer->SetEnabled(false);
}

bool Transmitter::StartTransmit() {
    settings_.TxActive = true;
    notices_.ClearLine();
    underrunsAtTxOn_ = underrunsShown_ = playback_.Underruns();
    c_.SendBox->SetFocus();
    c_.AnalysisTimer->SetEnabled(false);
    c_.CaptureTimer->SetEnabled(false);
    c_.IdentButton->SetEnabled(true);
    c_.TuneButton->SetEnabled(true);
    c_.SetupItem->SetEnabled(false);
    c_.SpeedGroup->SetEnabled(false);
    host_.CloseInput();
    queue_->Reset();
    // A flag left over from the last transmission must not send the first refill
    // into a block the device still holds.
    playback_.ResetBlocks();
    PttKeyer& keyer = ptt_.Keyer();
    // Keyed before any sound, so that nothing plays on a key that is not confirmed on; a
    // key that did not come on has been released, and nothing is sent on an unknown key.
    if (!keyer.SetPtt(true)) {
        ReturnToReceive(false);
        keyer.WarnFailure();
        return false;
    }
    // The output opens with the first block whole; with no output there is nothing to
    // send, and the key goes off again at once (the notice said why).
    playback_.OpenAudioOutput(kSampleRate);
    if (!playback_.IsOpen()) {
        settings_.TxActive = false;
        const bool released = keyer.SetPtt(false);
        ReturnToReceive(false);
        if (!released) keyer.WarnFailure();
        return false;
    }
    feeder_.StartLine(SentLineHead(clock_.Now()));
    c_.RefillTimer->SetEnabled(true);
    c_.PttReadout->SetCaption("PTT: " + FormatPttMethod(keyer.Method()));
    // Each Tx ON starts a fresh watchdog period, from the moment the key is on.
    if (watchdogMinutes_ > 0) {
        c_.WatchdogTimer->SetInterval(watchdogMinutes_ * 60000);
        c_.WatchdogTimer->SetEnabled(true);
    }
    return true;
}

void Transmitter::StopTransmit(bool clearSendBox) {
    settings_.TxActive = false;
    // Unkeyed before any device is touched or anything is said.
    const bool released = ptt_.Keyer().SetPtt(false);
    ReturnToReceive(clearSendBox);
    if (!released) ptt_.Keyer().WarnFailure();
}

void Transmitter::ReturnToReceive(bool clearSendBox) {
    settings_.TxActive = false;
    c_.WatchdogTimer->SetEnabled(false);
    c_.PttReadout->SetCaption("");
    c_.SendBox->SetFocus();
    playback_.CloseAudioOutput();
    c_.RefillTimer->SetEnabled(false);
    c_.IdentButton->SetEnabled(false);
    c_.TuneButton->SetEnabled(false);
    c_.SetupItem->SetEnabled(true);
    c_.AnalysisTimer->SetEnabled(true);
    c_.CaptureTimer->SetEnabled(true);
    if (clearSendBox) sendQueue_.Clear();
    c_.SpeedGroup->SetEnabled(true);
    host_.ReopenInput();
}

void Transmitter::RefillTick() {
    if (WatchOutput()) return;
    playback_.RefillTick();
    const uint64_t underruns = playback_.Underruns();
    if (underruns == underrunsShown_ || !settings_.TxActive) return;
    underrunsShown_ = underruns;
    notices_.Post("Sound output ran dry " + Times(underruns - underrunsAtTxOn_, "time") +
                      " in this transmission: gaps of silence went on the air",
                  NoticeBoard::Topic::Underruns);
}

bool Transmitter::WatchOutput() {
    if (!settings_.TxActive) return false;
    if (playback_.IsOpen() && !playback_.Dead()) return false;
    const auto now = clock_.Now();
    ++outputDeaths_;
    // Tx OFF as if pressed, which releases the key.
    if (txOn_)
        ToggleTransmit();
    else
        StopTransmit(false);
    notices_.Post(NoSoundToText(outputDevice_, now));
    return true;
}

void Transmitter::WatchdogExpired() {
    c_.WatchdogTimer->SetEnabled(false);
    if (!settings_.TxActive) return;
    // Beacon first, so nothing reloads the send box on the way out.
    if (settings_.BeaconActive) ToggleBeacon();
    if (txOn_) ToggleTransmit();
    notices_.Post(
        WatchdogNotice(watchdogMinutes_, std::chrono::system_clock::to_time_t(clock_.Now())));
}

void Transmitter::ShowKeyState() {
    // A key that may still be on, or that the rig says is on, keeps the sign lit: it
    // shows what may be on the air.
    c_.TxSign->SetVisible(settings_.TxActive || ptt_.Keyer().KeyState().value_or(true));
}

void Transmitter::PollPtt() {
    const auto now = clock_.Now();
    // A clock set back starts the count afresh.
    if (now >= lastPttPoll_ && now - lastPttPoll_ < kPttPollEvery) return;
    lastPttPoll_ = now;
    // Test PTT holds the key on purpose.
    if (settings_.TxActive || ptt_.TestKeyHeld()) return;
    PttKeyer& keyer = ptt_.Keyer();
    const bool doubted = !keyer.KeyStateKnown();
    // A key in doubt is released again, and the rig asked back, each time.
    keyer.Poll();
    if (doubted && keyer.KeyState() == false)
        notices_.Post("The PTT released after all: the key is off");
    ShowKeyState();
}

bool Transmitter::TestPtt(const std::string& written, bool on) {
    if (settings_.TxActive) return false;
    return ptt_.Test(written, on);
}

void Transmitter::Unkey() {
    settings_.TxActive = false;
    ptt_.Keyer().Release();
}

void Transmitter::SetSpeed(Speed speed) {
    settings_.SpeedIndex = speed;
    settings_.TxActive = false;
}

void Transmitter::ReadyAfterSpeed() {
    // Tuning stops here: the button must not go on offering to cancel it.
    settings_.TuneActive = false;
    ShowTune(false);
    playback_.ResetBlocks();
    c_.TransmitButton->SetEnabled(true);
    c_.IdentButton->SetEnabled(false);
    c_.TuneButton->SetEnabled(false);
}

void Transmitter::SetFrequency(float f, const std::string& callsign) {
    cwid_->BuildCwId(f, callsign, ramp_);
    settings_.PhaseIncrement =
        static_cast<float>(static_cast<double>(f) * kTwoPi * (1.0 / kSampleRate));
}

bool Transmitter::SetWatchdogMinutes(int minutes) {
    if (!settings::kWatchdog.Holds(minutes)) return false;
    watchdogMinutes_ = minutes;
    return true;
}

void Transmitter::SetOutputDevice(const std::string& name) {
    outputDevice_ = name;
    output_.SetDeviceName(name);
}

}  // namespace sky
