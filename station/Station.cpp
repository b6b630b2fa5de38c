// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/Station.h"

#include "station/FormDefinition.h"
#include "station/RecordingLead.h"
#include "station/WatchdogNotice.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "base/SpeedProfile.h"

namespace sky {

namespace {

void ShowNumber(TextBox& box, int value) {
    box.Clear();
    box.SetSelTextBuf(std::to_string(value));
}

std::string Times(uint64_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string CaptureNotice(const CaptureLosses& l) {
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    const uint64_t lost = l.lostSamples + uint64_t{l.dropped} * CapturePipeline::kBlockSamples;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", static_cast<double>(lost) / kSampleRate);
    if (lost > 0) add(std::string(seconds) + " of audio lost");
    if (l.overflows > 0) add("the sound system dropped input " + Times(l.overflows, "time"));
    if (l.late > 0) add(Times(l.late, "block") + " taken late");
    if (l.overwritten > 0) add(Times(l.overwritten, "block") + " written over before analysis");
    return "Sound input: " + text;
}
}  // namespace

Station::Station(const FormControls& controls, const StationDevices& devices)
    : c_(controls),
      d_(devices),
      clock_(devices.Clock != nullptr ? devices.Clock : &systemClock_),
      notices_(*clock_, *controls.NoticeLine, *devices.Messages),
      capture_(*devices.Input, notices_, *controls.CaptureTimer),
      waterfall_(state_.Receive, spectrum_, grays_),
      raster_(state_.Receive, spectrum_, grays_),
      analyser_(state_.Receive, capture_, spectrum_, waterfall_, raster_, *controls.AnalysisTimer),
      config_(*devices.Messages,
              SetupControls{controls.SetupPanel, controls.CallsignBox, controls.PttPortGroup,
                            controls.SendBox},
              devices.ConfigDirectory),
      tx_(TransmitterControls{controls.TransmitButton, controls.BeaconButton, controls.IdentButton,
                              controls.TuneButton, controls.TxSign, controls.BeaconSign,
                              controls.PttReadout, controls.SendBox, controls.SentBox,
                              controls.BeaconBox, controls.SetupItem, controls.SpeedGroup,
                              controls.AnalysisTimer, controls.CaptureTimer, controls.RefillTimer,
                              controls.IdentLockTimer, controls.WatchdogTimer},
          TransmitterDevices{devices.Output, devices.Serial, devices.Rig, devices.Messages, clock_,
                             &config_},
          notices_, *this),
      rasterLog_(devices.Raster, notices_, devices.ConfigDirectory),
      sendMacros_(*clock_, config_.Callsign()) {
    tx_.SetExpander(&sendMacros_);
    // The table is a pure function of nothing; filling it here means no path, the offline
    // tool included, can ever read it empty.
    FillGrayMap(grays_);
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
    tx_.Ptt().OpenChosen();
    if (shutDown_) return;
    FillGrayMap(grays_);
    state_.AudioInputRunning = false;
    ApplySpeedSetting();
    WindowWidthChosen();
    restoring_ = false;
    KeepSettings();
    capture_.OpenAudioInput(kSampleRate);
    state_.AudioInputRunning = true;
    tx_.SetBeacon(false);
    waterfall_.InitWaterfallGeometry(c_.WaterfallView->Width(), c_.WaterfallView->Height());
    raster_.InitRasterGeometry(c_.RasterView->Width(), c_.RasterView->Height());
    raster_.RestartBand();
    marks_.StartLine(clock_->Now());
}

void Station::ApplySpeedSetting() {
    if (state_.AudioInputRunning) capture_.StopInput();

    const int item = c_.SpeedGroup->ItemIndex();
    const Speed speed = SpeedFromItem(item);
    state_.Receive.SpeedIndex = speed;
    tx_.SetSpeed(speed);
    const SpeedProfile& profile = ProfileFor(speed);
    c_.LowerEdgeLabel->SetCaption(profile.lowerLabel);
    c_.UpperEdgeLabel->SetCaption(profile.upperLabel);
    c_.UpperEdgeLabel->SetLeft(profile.upperLabelLeft);
    c_.WaterfallView->SetWidth(profile.imageWidth);

    capture_.ClearCompletedQueue();
    capture_.ResetBlocksCaptured();
    analyser_.ResetBlocksProcessed();
    analyser_.BuildHannTable(profile.fftSize);

    const int sens = c_.SensitivitySlider->Position();
    state_.Receive.Sensitivity = static_cast<float>(sens * sens * 0.01);
    ShowNumber(*c_.SensitivityEcho, sens);
    const int threshold = c_.ThresholdSlider->Position();
    state_.Receive.Threshold = static_cast<float>(threshold);
    ShowNumber(*c_.ThresholdEcho, threshold);

    if (state_.FirstActivation) {
        SetTxFrequency(form::kStartFrequency);
        state_.FirstActivation = false;
    } else {
        SetTxFrequency(state_.TxFrequency);
    }

    // A recording's blocks are analysed one way: a new speed ends it.
    StopRecording();
    tx_.ReadyAfterSpeed();
    capture_.ClearCaptureStarted();
    c_.SendBox->SetFocus();

    if (state_.AudioInputRunning) {
        capture_.QueueInputBuffers();
        capture_.StartInput();
    }
}

bool Station::SetTxFrequency(float f) {
    if (!settings::kFrequency.Holds(f)) return false;
    state_.TxFrequency = f;
    state_.Receive.MarkerX = MarkerFor(state_.Receive.SpeedIndex, f);
    tx_.SetFrequency(f, config_.Callsign());
    KeepSettings();
    return true;
}

bool Station::SetCallsign(const std::string& callsign) {
    if (!config_.SetCallsign(callsign)) return false;
    tx_.SetCallsign(state_.TxFrequency, config_.Callsign());
    return true;
}

bool Station::SetSpeed(int itemIndex) {
    if (!settings::kSpeed.Holds(itemIndex)) return false;
    c_.SpeedGroup->SetItemIndex(itemIndex);
    SpeedChosen();
    return true;
}

bool Station::SetWindowWidth(int itemIndex) {
    if (!settings::kWindow.Holds(itemIndex)) return false;
    c_.WindowWidthGroup->SetItemIndex(itemIndex);
    WindowWidthChosen();
    return true;
}

SetupChoice Station::CurrentSetup() const {
    return {inputDevice_, tx_.OutputDevice(), tx_.Ptt().Method(), tx_.WatchdogMinutes(),
            rasterLogOn_};
}

bool Station::SetupOk(const SetupChoice& choice) {
    // A failed write or read-back leaves everything as it was (the warning said why).
    if (!config_.ConfirmSetup()) return false;
    SetSoundDevices(choice.inputDevice, choice.outputDevice);
    SetWatchdogMinutes(choice.watchdogMinutes);
    SetRasterLog(choice.rasterLog);
    const bool keyed = tx_.Ptt().ConfirmSetup(choice.pttMethod);
    KeepSettings();
    c_.SendBox->SetFocus();
    return keyed;
}

void Station::CancelSetup() {
    config_.CancelSetup();
    tx_.Ptt().CancelSetup();
}

CaptureLosses Station::InputLosses() const {
    CaptureLosses l = capture_.Losses();
    l.overwritten = analyser_.BlocksOverwritten();
    return l;
}

StationSettings Station::Settings() const {
    StationSettings s;
    s.speedItem = ItemOf(state_.Receive.SpeedIndex);
    s.windowItem = 0;
    for (int i = 0; i < 3; ++i)
        if (state_.Receive.HalfWidth == HellRaster::kHalfWidths[i]) s.windowItem = i;
    s.sensitivity = c_.SensitivitySlider->Position();
    s.threshold = c_.ThresholdSlider->Position();
    s.frequency = state_.TxFrequency;
    s.watchdogMinutes = tx_.WatchdogMinutes();
    s.inputDevice = inputDevice_;
    s.outputDevice = tx_.OutputDevice();
    s.pttMethod = tx_.Ptt().Method();
    s.rasterLog = rasterLogOn_;
    s.enhanced = state_.Receive.Enhanced;
    s.macros = macros_;
    s.logFrequencyMHz = logFrequencyMHz_;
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
    SettingsRead read = ReadSettings(SettingsPath(), DefaultSettings());
    const StationSettings& s = read.settings;
    if (std::string why; !s.pttMethod.empty() && !tx_.Ptt().Restore(s.pttMethod, why))
        read.problems.push_back("ptt=" + s.pttMethod + ": " + why);
    kept_ = s;
    kept_.pttMethod = tx_.Ptt().Method();
    if (read.status == SettingsRead::Status::Missing) return;  // a first start: the form's own
    if (!read.problems.empty()) {
        std::string text = "Some settings in " + SettingsPath() +
                           " could not be used; they are back at their defaults:";
        for (const std::string& p : read.problems) text += "\n" + p;
        d_.Messages->Warning(text, kProgramTitle);
    }
    c_.SpeedGroup->SetItemIndex(s.speedItem);
    c_.WindowWidthGroup->SetItemIndex(s.windowItem);
    c_.SensitivitySlider->SetPosition(s.sensitivity);
    c_.ThresholdSlider->SetPosition(s.threshold);
    state_.TxFrequency = s.frequency;
    state_.FirstActivation = false;  // the kept frequency, not the first start's
    tx_.SetWatchdogMinutes(s.watchdogMinutes);
    rasterLogOn_ = s.rasterLog;
    state_.Receive.Enhanced = s.enhanced;
    macros_ = s.macros;
    logFrequencyMHz_ = s.logFrequencyMHz;
    skedPlan_ = {s.skedSeconds, s.skedFirst};
    inputDevice_ = s.inputDevice;
    d_.Input->SetDeviceName(inputDevice_);
    tx_.SetOutputDevice(s.outputDevice);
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
    inputDevice_ = input;
    d_.Input->SetDeviceName(input);
    tx_.SetOutputDevice(output);
    KeepSettings();
}

bool Station::SetPttMethod(const std::string& written) {
    if (!tx_.Ptt().Choose(written)) return false;
    KeepSettings();
    return true;
}

bool Station::TestPtt(const std::string& written, bool on) {
    return tx_.TestPtt(written, on);
}

bool Station::StartTransmit() {
    return tx_.StartTransmit();
}

void Station::StopTransmit(bool clearSendBox) {
    tx_.StopTransmit(clearSendBox);
}

void Station::CloseInput() {
    capture_.CloseAudioInput();
}

void Station::ReopenInput() {
    capture_.ClearCompletedQueue();
    capture_.OpenAudioInput(kSampleRate);
}

void Station::ToggleTransmit() {
    tx_.ToggleTransmit();
}

void Station::ToggleTune() {
    tx_.ToggleTune();
}

void Station::ToggleBeacon() {
    tx_.ToggleBeacon();
}

void Station::SendIdent() {
    tx_.SendIdent();
}

void Station::RefillTick() {
    tx_.RefillTick();
}

void Station::AnalysisTick() {
    WatchInput();
    if (const CaptureLosses losses = InputLosses(); !(losses == lossesShown_)) {
        lossesShown_ = losses;
        notices_.Post(CaptureNotice(losses), NoticeBoard::Topic::InputLosses);
    }
    const uint32_t before = analyser_.BlocksProcessed();
    const uint32_t overwrittenBefore = analyser_.BlocksOverwritten();
    const int columnsBefore = raster_.LineColumns();
    analyser_.AnalysisTick();
    if (analyser_.BlocksProcessed() != before) {
        const UtcTime now = clock_->Now();
        // Blocks passed over were never analysed: no row of theirs, nothing of them recorded.
        const uint32_t firstRead = before + (analyser_.BlocksOverwritten() - overwrittenBefore);
        for (uint32_t k = firstRead; k != analyser_.BlocksProcessed(); ++k) {
            marks_.WaterfallRow(now);
            if (Recording()) d_.Recorder->Write(CapturedBlock(k), CapturePipeline::kBlockSamples);
        }
        // The line count wraps to 0 as the raster scrolls a full line up.
        if (raster_.LineColumns() < columnsBefore) LineComplete(now);
        if (raster_.InkedColumns() != inkedColumns_) {
            inkedColumns_ = raster_.InkedColumns();
            heard_.Note(now);
        }
        c_.WaterfallView->Changed();  // it scrolled: every row moved
        int first = 0;
        int last = -1;
        if (raster_.TakeChangedRows(first, last)) c_.RasterView->ChangedRows(first, last);
    }
    rasterLog_.CheckFailures();
    CheckRecording();
    tx_.PollPtt();
}

void Station::CheckRecording() {
    if (d_.Recorder == nullptr) return;
    const std::string failure = d_.Recorder->TakeFailure();
    if (failure.empty()) return;
    if (!d_.Recorder->Recording()) {
        // Ended by the failure: every such end is said.
        recordingCut_ = failure;
        Notice("Recording cut short: " + failure);
    } else if (!recordingWarned_) {
        // Samples lost to a slow disk: the recording goes on, said once a recording.
        recordingWarned_ = true;
        Notice("The recording lost sound: " + failure);
    }
}

std::string Station::StartRecording() {
    if (d_.Recorder == nullptr) return "";
    StopRecording();
    const UtcTime now = clock_->Now();
    const std::string base = rasterLog_.NewBase(now);
    // The two blocks analysed last prime a decoder's analysis as they primed ours (the
    // longest analysis spans less than two blocks); the raster's place goes with them.
    const uint32_t next = analyser_.BlocksProcessed();
    RecordingLead lead;
    lead.leadInBlocks = static_cast<int>(std::min<uint32_t>(2, next));
    lead.hellRow = raster_.HellRow();
    lead.lineColumns = raster_.LineColumns();
    recordingCut_.clear();
    recordingWarned_ = false;
    if (!d_.Recorder->Start(base + ".wav", IsoUtc(now), FormatRecordingLead(lead))) {
        Notice("Cannot record: " + d_.Recorder->TakeFailure());
        return "";
    }
    for (uint32_t k = next - static_cast<uint32_t>(lead.leadInBlocks); k != next; ++k)
        d_.Recorder->Write(CapturedBlock(k), CapturePipeline::kBlockSamples);
    if (rasterLog_.Available()) {
        RasterStamp stamp = StampOf(Settings(), config_.Callsign());
        stamp.enhanced = state_.Receive.Enhanced;
        stamp.start = stamp.end = std::chrono::floor<std::chrono::seconds>(now);
        rasterLog_.SaveAs(base + ".png", raster_.Image(), stamp);
    }
    return base + ".wav";
}

void Station::StopRecording() {
    if (d_.Recorder == nullptr) return;
    d_.Recorder->Stop();
    CheckRecording();
}

void Station::LineComplete(UtcTime now) {
    marks_.CompleteLine(now);
    if (rasterLogOn_) SaveRasterPicture(now);
}

std::string Station::SaveRasterPicture(UtcTime now) {
    RasterStamp stamp = StampOf(Settings(), config_.Callsign());
    stamp.enhanced = state_.Receive.Enhanced;
    // From the oldest line still in the picture to now.
    for (int age = TimeMarks::kLines - 1; age >= 0; --age)
        if (const auto start = marks_.LineStart(age)) {
            stamp.start = std::chrono::floor<std::chrono::seconds>(*start);
            break;
        }
    stamp.end = std::chrono::floor<std::chrono::seconds>(now);
    return rasterLog_.Save(raster_.Image(), stamp, now);
}

std::string Station::SaveRaster() {
    return SaveRasterPicture(clock_->Now());
}

void Station::SetEnhancedRaster(bool on) {
    state_.Receive.Enhanced = on;
    KeepSettings();
}

void Station::SetRasterLog(bool on) {
    rasterLogOn_ = on;
    KeepSettings();
}

void Station::WatchdogExpired() {
    tx_.WatchdogExpired();
}

bool Station::SetWatchdogMinutes(int minutes) {
    if (!tx_.SetWatchdogMinutes(minutes)) return false;
    KeepSettings();
    return true;
}

void Station::IdentLockEnds() {
    tx_.IdentLockEnds();
}

void Station::SensitivityChanged() {
    const int p = c_.SensitivitySlider->Position();
    state_.Receive.Sensitivity = static_cast<float>(p * p * 0.01);
    ShowNumber(*c_.SensitivityEcho, p);
    c_.SendBox->SetFocus();
    KeepSettings();
}

void Station::ThresholdChanged() {
    const int p = c_.ThresholdSlider->Position();
    state_.Receive.Threshold = static_cast<float>(p);
    ShowNumber(*c_.ThresholdEcho, p);
    c_.SendBox->SetFocus();
    KeepSettings();
}

void Station::WindowWidthChosen() {
    // Only the three items set a width; anything else leaves it.
    const int item = c_.WindowWidthGroup->ItemIndex();
    if (settings::kWindow.Holds(item)) state_.Receive.HalfWidth = HellRaster::kHalfWidths[item];
    KeepSettings();
}

void Station::WaterfallHover(int x) {
    char text[32];
    std::snprintf(text, sizeof text, "%8.3f",
                  static_cast<double>(HoverFrequency(state_.Receive.SpeedIndex, x)));
    c_.HoverValue->SetCaption(text);
    c_.HoverReadout->SetVisible(true);
}

void Station::WaterfallClick(int x) {
    SetTxFrequency(ClickFrequency(state_.Receive.SpeedIndex, x));
}

void Station::FormMouseMove() {
    c_.HoverReadout->SetVisible(false);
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
    if (!ValidSkedPlan(plan) || c_.SkedTimer == nullptr || !activated_ || shutDown_) return false;
    sked_ = plan;
    skedPlan_ = plan;
    KeepSettings();
    if (!tx_.BeaconOn() && c_.BeaconBox->GetTextLen() > 0) {
        tx_.ToggleBeacon();
        skedBeacon_ = true;
    }
    // In step at once: a start within the station's own period transmits now.
    SkedTimerTimer();
    return true;
}

void Station::StopSked() {
    if (!sked_) return;
    EndSked();
    if (tx_.TransmitOn()) tx_.TxOff(true);
}

void Station::EndSked() {
    if (!sked_) return;
    sked_.reset();
    c_.SkedTimer->SetEnabled(false);
    if (skedBeacon_ && tx_.BeaconOn()) tx_.ToggleBeacon();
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
    if (phase.transmit != tx_.TransmitOn()) {
        skedSwitching_ = true;
        // Text still waiting when a period ends goes out in the next one.
        if (phase.transmit)
            tx_.TxOn();
        else
            tx_.TxOff(false);
        skedSwitching_ = false;
        if (!sked_) return;
        // A Tx ON that could not key has said why; the sked tries again next period.
        if (phase.transmit && !tx_.TransmitOn())
            notices_.Post("The sked could not transmit in this period; it goes on with the next");
        phase = SkedPhaseAt(*sked_, clock_->Now());
    }
    c_.SkedTimer->SetEnabled(true);
    c_.SkedTimer->SetInterval(static_cast<int>(phase.toSwitch.count()));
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

std::string Station::ContactLogPath() const {
    std::string dir = d_.ConfigDirectory;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + kContactLogFileName;
}

std::string Station::LogContact(Contact contact) {
    contact.myCall = config_.Callsign();
    const std::string error = AppendContact(ContactLogPath(), contact, clock_->Now());
    if (!error.empty()) return error;
    heard_.Clear();
    // Kept only when the settings file can hold it.
    if (settings::kLogFrequency.Holds(contact.frequencyMHz))
        logFrequencyMHz_ = contact.frequencyMHz;
    KeepSettings();
    return "";
}

void Station::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // Unkey before anything else: a stuck transmitter is the worst way to end.
    tx_.Unkey();
    c_.AnalysisTimer->SetEnabled(false);
    c_.RefillTimer->SetEnabled(false);
    c_.CaptureTimer->SetEnabled(false);
    c_.IdentLockTimer->SetEnabled(false);
    c_.WatchdogTimer->SetEnabled(false);
    sked_.reset();
    if (c_.SkedTimer != nullptr) c_.SkedTimer->SetEnabled(false);
    // What was received last is kept however the program ends: saved before the sound
    // devices close, which a dead device may make slow.
    if (activated_ && rasterLogOn_) SaveRasterPicture(clock_->Now());
    tx_.CloseOutput();
    capture_.CloseAudioInput();
    // A recording is closed whole; a failure in closing it is said, without a wait.
    StopRecording();
    rasterLog_.Flush();
}

}  // namespace sky
