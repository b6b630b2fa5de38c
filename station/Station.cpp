// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/Station.h"

#include "station/FormDefinition.h"
#include "station/WatchdogNotice.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "base/SpeedProfile.h"

namespace sky {

namespace {

// How often the PTT is looked after in receive: a daemon restarted is found again well
// before an operator's next Tx ON.
constexpr auto kPttPollEvery = std::chrono::seconds(3);
std::string Times(uint64_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}
}  // namespace

Station::Station(const FormControls& controls, const StationDevices& devices)
    : c_(controls),
      d_(devices),
      clock_(devices.Clock != nullptr ? devices.Clock : &systemClock_),
      notices_(*clock_, *controls.NoticeLine, *devices.Messages),
      queue_(std::make_unique<TxQueue>()),
      cwid_(std::make_unique<CwIdent>()),
      receiver_(
          ReceiveControls{controls.RasterView, controls.WaterfallView, controls.LowerEdgeLabel,
                          controls.UpperEdgeLabel, controls.HoverReadout, controls.HoverValue,
                          controls.SensitivityEcho, controls.ThresholdEcho, controls.AnalysisTimer,
                          controls.CaptureTimer},
          *devices.Input, notices_, *clock_),
      feeder_(state_.Transmit, *controls.SendBox, *controls.SentBox, *controls.BeaconBox,
              clipboard_, *queue_, ramp_),
      playback_(state_.Transmit, *queue_, *devices.Output, notices_, *controls.RefillTimer,
                feeder_),
      ptt_(*devices.Serial, devices.Rig, notices_),
      config_(*devices.Messages,
              SetupControls{controls.SetupPanel, controls.CallsignBox, controls.PttPortGroup,
                            controls.SendBox},
              devices.ConfigDirectory),
      keeper_(RecordDevices{devices.Raster, devices.Recorder, devices.ConfigDirectory}, receiver_,
              notices_, *clock_, config_.Callsign()),
      sendMacros_(*clock_, config_.Callsign()) {
    feeder_.SetExpander(&sendMacros_);
    // The tables are pure functions of nothing; filling them here means no path,
    // the offline tool included, can ever read them empty.
    FillRampTable(ramp_);
}

void Station::FormActivate() {
    if (activated_ || shutDown_) return;
    activated_ = true;
    config_.Load();
    // A warning box of the load may have let the window close meanwhile.
    if (shutDown_) return;
    state_.FirstActivation = true;
    restoring_ = true;  // the start-up's own settings are not news to keep
    if (d_.RememberSettings) RestoreSettings();
    if (shutDown_) return;
    OpenChosenPtt();
    if (shutDown_) return;
    FillRampTable(ramp_);
    ApplySpeedSetting();
    WindowWidthChosen();
    restoring_ = false;
    KeepSettings();
    state_.Transmit.BeaconActive = false;
    receiver_.Start();
    keeper_.Start();
}

void Station::ApplySpeedSetting() {
    // The input stops before anything is rebuilt and starts again after everything is.
    const Speed speed = SpeedFromItem(c_.SpeedGroup->ItemIndex());
    receiver_.BeginSpeed(speed);
    state_.Transmit.SpeedIndex = speed;
    state_.Transmit.TxActive = false;

    if (state_.FirstActivation) {
        SetTxFrequency(form::kStartFrequency);
        state_.FirstActivation = false;
    } else {
        SetTxFrequency(state_.TxFrequency);
    }

    // A recording's blocks are analysed one way: a new speed ends it.
    StopRecording();
    // Tuning stops here: the button must not go on offering to cancel it.
    state_.Transmit.TuneActive = false;
    c_.TuneButton->SetCaption(form::kTuneUp);
    playback_.ResetBlocks();
    c_.TransmitButton->SetEnabled(true);
    c_.IdentButton->SetEnabled(false);
    c_.TuneButton->SetEnabled(false);
    c_.SendBox->SetFocus();
    receiver_.EndSpeed();
}

void Station::SetTxFrequency(float f) {
    state_.TxFrequency = f;
    receiver_.Tune(f);
    cwid_->BuildCwId(f, config_.Callsign(), ramp_);
    state_.Transmit.PhaseIncrement =
        static_cast<float>(static_cast<double>(f) * kTwoPi * (1.0 / kSampleRate));
    KeepSettings();
}

bool Station::SetCallsign(const std::string& callsign) {
    if (!config_.SetCallsign(callsign)) return false;
    cwid_->BuildCwId(state_.TxFrequency, config_.Callsign(), ramp_);
    return true;
}

void Station::SetSpeed(int itemIndex) {
    c_.SpeedGroup->SetItemIndex(itemIndex);
    SpeedChosen();
}

void Station::SetWindowWidth(int itemIndex) {
    c_.WindowWidthGroup->SetItemIndex(itemIndex);
    WindowWidthChosen();
}

bool Station::UsePtt(const PttMethod& method) {
    return ptt_.Reopen(method);
}

bool Station::UsePttPort(const std::string& port) {
    return ptt_.Reopen(port);
}

bool Station::OpenChosenPtt() {
    // The settings file's method is checked when it is read or set: it parses.
    PttMethod method;
    std::string why;
    if (!pttMethod_.empty() && ParsePttMethod(pttMethod_, method, why)) return ptt_.Reopen(method);
    if (config_.PttPort() == "NONE") return ptt_.Reopen(PttMethod::None());
    return ptt_.Reopen(config_.PttPort());
}

SetupChoice Station::CurrentSetup() const {
    return {receiver_.InputDevice(), outputDevice_, pttMethod_, state_.WatchdogMinutes,
            keeper_.RasterLogOn()};
}

bool Station::SetupOk(const SetupChoice& choice) {
    // A failed write or read-back leaves everything as it was (the warning said why).
    if (!config_.ConfirmSetup()) return false;
    const bool tested = pttUnderTest_;
    pttUnderTest_ = false;
    SetSoundDevices(choice.inputDevice, choice.outputDevice);
    SetWatchdogMinutes(choice.watchdogMinutes);
    SetRasterLog(choice.rasterLog);
    bool keyed = true;
    // The panel's NONE has always left a port opened before in use, and still does; a
    // port that Test PTT opened is closed, though.
    const bool keepOpenPort =
        choice.pttMethod.empty() && pttMethod_.empty() && !tested && config_.PttPort() == "NONE";
    if (!keepOpenPort) keyed = SetPttMethod(choice.pttMethod);
    c_.SendBox->SetFocus();
    return keyed;
}

void Station::CancelSetup() {
    config_.CancelSetup();
    if (!pttUnderTest_) return;
    pttUnderTest_ = false;
    OpenChosenPtt();
}

StationSettings Station::Settings() const {
    StationSettings s;
    s.speedItem = ItemOf(receiver_.Settings().SpeedIndex);
    s.windowItem = receiver_.WindowWidthItem();
    s.sensitivity = receiver_.Sensitivity();
    s.threshold = receiver_.Threshold();
    s.frequency = state_.TxFrequency;
    s.watchdogMinutes = state_.WatchdogMinutes;
    s.inputDevice = receiver_.InputDevice();
    s.outputDevice = outputDevice_;
    s.pttMethod = pttMethod_;
    s.rasterLog = keeper_.RasterLogOn();
    s.enhanced = receiver_.Settings().Enhanced;
    s.macros = macros_;
    s.logFrequencyMHz = keeper_.LogFrequencyMHz();
    s.skedSeconds = skedPlan_.periodSeconds;
    s.skedFirst = skedPlan_.transmitFirst;
    return s;
}

std::string Station::SettingsPath() const {
    std::string dir = d_.ConfigDirectory;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + kSettingsFileName;
}

void Station::RestoreSettings() {
    StationSettings defaults;
    defaults.speedItem = ItemOf(form::kStartSpeed);
    defaults.windowItem = form::kWindowStartItem;
    defaults.sensitivity = form::kSensitivity.position;
    defaults.threshold = form::kThreshold.position;
    defaults.frequency = form::kStartFrequency;
    defaults.watchdogMinutes = kWatchdogDefaultMinutes;
    SettingsRead read = ReadSettings(SettingsPath(), defaults);
    const StationSettings& s = read.settings;
    if (!s.pttMethod.empty()) {
        PttMethod method;
        std::string why;
        if (ParsePttMethod(s.pttMethod, method, why))
            pttMethod_ = s.pttMethod;
        else
            read.problems.push_back("ptt=" + s.pttMethod + ": " + why);
    }
    kept_ = s;
    kept_.pttMethod = pttMethod_;
    if (read.status == SettingsRead::Status::Missing) return;  // a first start: the form's own
    if (!read.problems.empty()) {
        std::string text = "Some settings in " + SettingsPath() +
                           " could not be used; they are back at their defaults:";
        for (const std::string& p : read.problems) text += "\n" + p;
        d_.Messages->Warning(text, kProgramTitle);
    }
    c_.SpeedGroup->SetItemIndex(s.speedItem);
    c_.WindowWidthGroup->SetItemIndex(s.windowItem);
    receiver_.SetSensitivity(s.sensitivity);
    receiver_.SetThreshold(s.threshold);
    c_.SensitivitySlider->SetPosition(s.sensitivity);
    c_.ThresholdSlider->SetPosition(s.threshold);
    state_.TxFrequency = s.frequency;
    state_.FirstActivation = false;  // the kept frequency, not the first start's
    state_.WatchdogMinutes = s.watchdogMinutes;
    keeper_.SetRasterLog(s.rasterLog);
    receiver_.SetEnhanced(s.enhanced);
    macros_ = s.macros;
    keeper_.SetLogFrequencyMHz(s.logFrequencyMHz);
    skedPlan_ = {s.skedSeconds, s.skedFirst};
    receiver_.SetInputDevice(s.inputDevice);
    outputDevice_ = s.outputDevice;
    d_.Output->SetDeviceName(outputDevice_);
}

void Station::KeepSettings() {
    if (!d_.RememberSettings || !activated_ || restoring_ || shutDown_) return;
    const StationSettings now = Settings();
    if (now == kept_) return;
    const std::string error = SaveSettings(SettingsPath(), now);
    if (!error.empty()) {
        // Once a run: each slider step would say it again.
        if (!settingsWriteWarned_)
            notices_.Post("Cannot keep the settings in " + SettingsPath() + ": " + error);
        settingsWriteWarned_ = true;
        return;
    }
    kept_ = now;
}

void Station::SetSoundDevices(const std::string& input, const std::string& output) {
    receiver_.SetInputDevice(input);
    outputDevice_ = output;
    d_.Output->SetDeviceName(output);
    KeepSettings();
}

bool Station::SetPttMethod(const std::string& written) {
    PttMethod method;
    std::string why;
    if (!written.empty() && !ParsePttMethod(written, method, why)) {
        d_.Messages->Warning("Not a PTT method: " + written + "\n" + why, kProgramTitle);
        return false;
    }
    const std::string before = pttMethod_;
    pttMethod_ = written.empty() ? "" : FormatPttMethod(method);
    if (!OpenChosenPtt()) {
        // The one before keys again, and stays the one kept.
        if (pttMethod_ != before) {
            pttMethod_ = before;
            OpenChosenPtt();
        }
        return false;
    }
    KeepSettings();
    return true;
}

bool Station::TestPtt(const std::string& written, bool on) {
    if (state_.Transmit.TxActive) return false;
    testKeyHeld_ = false;
    if (!on) return ptt_.SetPtt(false);
    const std::string text = written.empty() ? config_.PanelPort() : written;
    PttMethod method;
    std::string why;
    if (!ParsePttMethod(text, method, why)) {
        d_.Messages->Warning("Not a PTT method: " + text + "\n" + why, kProgramTitle);
        return false;
    }
    if (!(method == ptt_.Method()) || !ptt_.PttPortOpen()) {
        pttUnderTest_ = true;
        if (!ptt_.Reopen(method)) return false;
    }
    testKeyHeld_ = ptt_.SetPtt(true);
    return testKeyHeld_;
}

void Station::PollPtt() {
    const UtcTime now = clock_->Now();
    // A clock set back starts the count afresh.
    if (now >= lastPttPoll_ && now - lastPttPoll_ < kPttPollEvery) return;
    lastPttPoll_ = now;
    // Test PTT holds the key on purpose.
    if (state_.Transmit.TxActive || testKeyHeld_) return;
    const bool doubted = !ptt_.KeyStateKnown();
    // A key in doubt is released again, and the rig asked back, each time.
    ptt_.Poll();
    if (doubted && ptt_.KeyState() == false)
        notices_.Post("The PTT released after all: the key is off");
    ShowKeyState();
}

bool Station::StartTransmit() {
    state_.Transmit.TxActive = true;
    notices_.ClearLine();
    underrunsAtTxOn_ = underrunsShown_ = playback_.Underruns();
    c_.SendBox->SetFocus();
    c_.AnalysisTimer->SetEnabled(false);
    c_.CaptureTimer->SetEnabled(false);
    c_.IdentButton->SetEnabled(true);
    c_.TuneButton->SetEnabled(true);
    c_.SetupItem->SetEnabled(false);
    c_.SpeedGroup->SetEnabled(false);
    receiver_.PauseForTransmit();
    queue_->Reset();
    // A flag left over from the last transmission must not send the first refill
    // into a block the device still holds.
    playback_.ResetBlocks();
    // Keyed before any sound, so that nothing plays on a key that is not confirmed on; a
    // key that did not come on has been released, and nothing is sent on an unknown key.
    if (!ptt_.SetPtt(true)) {
        ReturnToReceive(false);
        ptt_.WarnFailure();
        return false;
    }
    // The output opens with the first block whole; with no output there is nothing to
    // send, and the key goes off again at once (the notice said why).
    playback_.OpenAudioOutput(kSampleRate);
    if (!playback_.IsOpen()) {
        state_.Transmit.TxActive = false;
        const bool released = ptt_.SetPtt(false);
        ReturnToReceive(false);
        if (!released) ptt_.WarnFailure();
        return false;
    }
    c_.RefillTimer->SetEnabled(true);
    c_.PttReadout->SetCaption("PTT: " + FormatPttMethod(ptt_.Method()));
    // Each Tx ON starts a fresh watchdog period, from the moment the key is on.
    if (state_.WatchdogMinutes > 0) {
        c_.WatchdogTimer->SetInterval(state_.WatchdogMinutes * 60000);
        c_.WatchdogTimer->SetEnabled(true);
    }
    return true;
}

void Station::StopTransmit(bool clearSendBox) {
    state_.Transmit.TxActive = false;
    // Unkeyed before any device is touched or anything is said.
    const bool released = ptt_.SetPtt(false);
    ReturnToReceive(clearSendBox);
    if (!released) ptt_.WarnFailure();
}

void Station::ReturnToReceive(bool clearSendBox) {
    state_.Transmit.TxActive = false;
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
    if (clearSendBox) c_.SendBox->Clear();
    c_.SpeedGroup->SetEnabled(true);
    receiver_.ResumeAfterTransmit();
}

void Station::ToggleTransmit() {
    if (c_.TransmitButton->Caption() == form::kTxOn) {
        c_.TransmitButton->SetCaption(form::kTxOff);
        if (!StartTransmit()) {
            c_.TransmitButton->SetCaption(form::kTxOn);
            ShowKeyState();
            return;
        }
        c_.TxSign->SetVisible(true);
    } else {
        // The operator's Tx OFF (or the watchdog's) ends a sked too: nothing keys again.
        if (!skedSwitching_) EndSked();
        c_.TransmitButton->SetCaption(form::kTxOn);
        // Text still waiting when a sked period ends goes out in the next one.
        StopTransmit(!skedSwitching_);
        ShowKeyState();
    }
}

void Station::ToggleTune() {
    const std::string caption = c_.TuneButton->Caption();
    if (caption == form::kTuneUp) {
        c_.TuneButton->SetCaption(form::kTuneUpCancel);
        playback_.RestartTune();
        state_.Transmit.TuneActive = true;
        c_.IdentButton->SetEnabled(false);
    } else if (caption == form::kTuneUpCancel) {
        c_.TuneButton->SetCaption(form::kTuneUp);
        state_.Transmit.TuneActive = false;
        c_.IdentButton->SetEnabled(true);
    }
    c_.SendBox->SetFocus();
}

void Station::ToggleBeacon() {
    if (c_.BeaconButton->Caption() == form::kBeaconOn) {
        c_.BeaconButton->SetCaption(form::kBeaconOff);
        state_.Transmit.BeaconActive = true;
        c_.BeaconSign->SetVisible(true);
    } else {
        c_.BeaconButton->SetCaption(form::kBeaconOn);
        state_.Transmit.BeaconActive = false;
        c_.BeaconSign->SetVisible(false);
    }
    c_.SendBox->SetFocus();
}

void Station::SendIdent() {
    c_.IdentButton->SetEnabled(false);
    cwid_->QueueInto(*queue_);
    c_.IdentLockTimer->SetInterval((cwid_->CwIdBlocks() + 2) * 500);
    c_.IdentLockTimer->SetEnabled(true);
    c_.SendBox->SetFocus();
}

void Station::RefillTick() {
    if (WatchOutput()) return;
    playback_.RefillTick();
    const uint64_t underruns = playback_.Underruns();
    if (underruns == underrunsShown_ || !state_.Transmit.TxActive) return;
    underrunsShown_ = underruns;
    notices_.Post("Sound output ran dry " + Times(underruns - underrunsAtTxOn_, "time") +
                      " in this transmission: gaps of silence went on the air",
                  NoticeBoard::Topic::Underruns);
}

void Station::ShowKeyState() {
    // A key that may still be on, or that the rig says is on, keeps the sign lit: it
    // shows what may be on the air.
    c_.TxSign->SetVisible(state_.Transmit.TxActive || ptt_.KeyState().value_or(true));
}

void Station::AnalysisTick() {
    keeper_.Keep(receiver_.AnalysisTick());
    keeper_.CheckFailures();
    PollPtt();
}

void Station::SetEnhancedRaster(bool on) {
    receiver_.SetEnhanced(on);
    KeepSettings();
}

void Station::SetRasterLog(bool on) {
    keeper_.SetRasterLog(on);
    KeepSettings();
}

void Station::WatchdogExpired() {
    c_.WatchdogTimer->SetEnabled(false);
    if (!state_.Transmit.TxActive) return;
    // Beacon first, so nothing reloads the send box on the way out.
    if (c_.BeaconButton->Caption() == form::kBeaconOff) ToggleBeacon();
    if (c_.TransmitButton->Caption() == form::kTxOff) ToggleTransmit();
    notices_.Post(WatchdogNotice(state_.WatchdogMinutes,
                                 std::chrono::system_clock::to_time_t(clock_->Now())));
}

bool Station::SetWatchdogMinutes(int minutes) {
    if (minutes < 0 || minutes > kWatchdogMaxMinutes) return false;
    state_.WatchdogMinutes = minutes;
    KeepSettings();
    return true;
}

void Station::IdentLockEnds() {
    c_.IdentButton->SetEnabled(true);
    c_.IdentLockTimer->SetEnabled(false);
}

void Station::SensitivityChanged() {
    receiver_.SetSensitivity(c_.SensitivitySlider->Position());
    c_.SendBox->SetFocus();
    KeepSettings();
}

void Station::ThresholdChanged() {
    receiver_.SetThreshold(c_.ThresholdSlider->Position());
    c_.SendBox->SetFocus();
    KeepSettings();
}

void Station::WindowWidthChosen() {
    receiver_.SetWindowWidth(c_.WindowWidthGroup->ItemIndex());
    KeepSettings();
}

void Station::WaterfallHover(int x) {
    receiver_.Hover(x);
}

void Station::WaterfallClick(int x) {
    SetTxFrequency(receiver_.ClickedFrequency(x));
}

void Station::FormMouseMove() {
    receiver_.HideHover();
}

namespace {
// Typed letters go out upper case; the C locale's rule, whatever the desktop's locale.
void UpperCaseTyped(char& key) {
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
}
}  // namespace

void Station::SendBoxKeyPress(char& key) {
    UpperCaseTyped(key);
}
void Station::BeaconBoxKeyPress(char& key) {
    UpperCaseTyped(key);
}

std::string AboutText() {
    return std::string("Skyprint A Slow Form of FeldHell\n") +
           "For VHF Comms via Aircraft Reflections\n\n" + "Version " + kVersion +
           "\nA terminal for slow Feld-Hell over aircraft scatter: waterfall, Hell raster,\n"
           "Hell and CW ident transmit, with PTT on a serial port's DTR and RTS lines.\n\n"
           "Free software under the GNU GPL, version 3 or later (GPL-3.0-or-later); no warranty.";
}

void Station::ShowAbout() {
    d_.Messages->Information(AboutText(), "Information");
}
void Station::OpenEnglishHelp() {
    d_.Help->OpenPage("skprhelp.htm");
}
void Station::OpenDutchHelp() {
    d_.Help->OpenPage("skprhelp-nl-def-02.htm");
}

bool Station::StartSked(const SkedPlan& plan) {
    if (!ValidSkedPlan(plan) || skedTimer_ == nullptr || !activated_ || shutDown_) return false;
    sked_ = plan;
    skedPlan_ = plan;
    KeepSettings();
    if (c_.BeaconButton->Caption() == form::kBeaconOn && c_.BeaconBox->GetTextLen() > 0) {
        ToggleBeacon();
        skedBeacon_ = true;
    }
    // In step at once: a start within the station's own period transmits now.
    SkedTimerTimer();
    return true;
}

void Station::StopSked() {
    if (!sked_) return;
    EndSked();
    if (c_.TransmitButton->Caption() == form::kTxOff) ToggleTransmit();
}

void Station::EndSked() {
    if (!sked_) return;
    sked_.reset();
    skedTimer_->SetEnabled(false);
    if (skedBeacon_ && c_.BeaconButton->Caption() == form::kBeaconOff) ToggleBeacon();
    skedBeacon_ = false;
}

std::optional<SkedPhase> Station::SkedNow() const {
    if (!sked_) return std::nullopt;
    return SkedPhaseAt(*sked_, clock_->Now());
}

void Station::SkedTimerTimer() {
    // A warning of a Tx ON runs the event loop: the timer may fire again meanwhile.
    if (!sked_ || skedSwitching_ || shutDown_) return;
    SkedPhase phase = SkedPhaseAt(*sked_, clock_->Now());
    if (phase.transmit != (c_.TransmitButton->Caption() == form::kTxOff)) {
        skedSwitching_ = true;
        ToggleTransmit();
        skedSwitching_ = false;
        if (!sked_) return;
        // A Tx ON that could not key has said why; the sked tries again next period.
        if (phase.transmit && c_.TransmitButton->Caption() != form::kTxOff)
            notices_.Post("The sked could not transmit in this period; it goes on with the next");
        phase = SkedPhaseAt(*sked_, clock_->Now());
    }
    skedTimer_->SetEnabled(true);
    skedTimer_->SetInterval(static_cast<int>(phase.toSwitch.count()));
}

void Station::SetMacroTexts(const std::array<std::string, kMacroCount>& texts) {
    macros_ = texts;
    KeepSettings();
}

void Station::InsertMacro(int index) {
    if (index < 0 || index >= kMacroCount) return;
    c_.SendBox->SetFocus();
    c_.SendBox->SetSelTextBuf(macros_[static_cast<size_t>(index)]);
}

std::string Station::LogContact(Contact contact) {
    const std::string error = keeper_.LogContact(std::move(contact));
    if (!error.empty()) return error;
    KeepSettings();
    return "";
}

void Station::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // Unkey before anything else: a stuck transmitter is the worst way to end.
    state_.Transmit.TxActive = false;
    ptt_.Release();
    c_.AnalysisTimer->SetEnabled(false);
    c_.RefillTimer->SetEnabled(false);
    c_.CaptureTimer->SetEnabled(false);
    c_.IdentLockTimer->SetEnabled(false);
    c_.WatchdogTimer->SetEnabled(false);
    sked_.reset();
    if (skedTimer_ != nullptr) skedTimer_->SetEnabled(false);
    // What was received last is kept however the program ends: saved before the sound
    // devices close, which a dead device may make slow.
    if (activated_) keeper_.SaveOnClose();
    playback_.CloseAudioOutput();
    receiver_.Close();
    // A recording is closed whole; a failure in closing it is said, without a wait.
    keeper_.Finish();
}

}  // namespace sky
