// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/Station.h"

#include <algorithm>
#include <utility>

#include "base/Callsign.h"
#include "base/SpeedProfile.h"
#include "config/FeedChoice.h"
#include "peers/PeerAddress.h"
#include "station/FormDefinition.h"

namespace sky {

// Joins the window's controls and the devices to the parts that receive, transmit, keep records
// and talk to other programs. FormActivate loads the configuration, restores the settings and
// starts the receiver; after that, each analysis tick carries received lines to the transcript,
// the peers and the records. Most setters hand a value to the part that owns it and then call
// KeepSettings, which gathers the values again from those parts. The flags activated_, restoring_
// and shutDown_ decide when that may write. Shutdown unkeys first and then closes the parts in a
// fixed order.
Station::Station(const FormControls& controls, const StationDevices& devices)
    : c_(controls),
      d_(devices),
      clock_(devices.Clock != nullptr ? devices.Clock : &systemClock_),
      notices_(*clock_, *controls.NoticeLine, *devices.Messages),
      receiver_(
          ReceiveControls{controls.RasterView, controls.WaterfallView, controls.LowerEdgeLabel,
                          controls.UpperEdgeLabel, controls.HoverReadout, controls.HoverValue,
                          controls.SensitivityEcho, controls.ThresholdEcho, controls.AnalysisTimer,
                          controls.CaptureTimer},
          *devices.Input, notices_, *clock_),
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
      dial_(devices.Dial, notices_),
      transcript_(notices_, *clock_, devices.ConfigDirectory, config_.Callsign()),
      keeper_(RecordDevices{devices.Raster, devices.Recorder, devices.ConfigDirectory}, receiver_,
              notices_, *clock_, config_.Callsign(), dial_),
      settingsFile_(devices.ConfigDirectory, notices_, *devices.Messages),
      sked_(controls.SkedTimer, *controls.BeaconBox, tx_, notices_, *clock_, *this),
      macros_(*controls.SendBox, *clock_, config_.Callsign()),
      peers_(devices.Peers, notices_, *clock_, *this),
      watch_(devices.OpenAircraftFeed, notices_, notices_, devices.ConfigDirectory),
      inkLookup_([this](double from, double to) { return keeper_.InkBetween(from, to); }) {
    tx_.SetExpander(&macros_.Names());
    receiver_.SetReading(transcriptPane_);
    keeper_.SetTranscript(&transcript_);
    // This callback holds this, as inkLookup_ does, and the expander above is passed by address,
    // so the station must stay at one place in memory while they are in use.
    keeper_.SetFlights([this](double from, double to) { return watch_.FlightsBetween(from, to); });
}

void Station::FormActivate() {
    if (activated_ || shutDown_) return;
    // Set before the load, whose warning box may run the event loop: a second activation arriving
    // meanwhile returns at once.
    activated_ = true;
    config_.Load();
    // A warning box of the load may have let the window close meanwhile.
    if (shutDown_) return;
    state_.FirstActivation = true;
    // While this is set, the setters called below apply their values without writing the file. The
    // one KeepSettings after it is cleared writes whatever differs in the end.
    restoring_ = true;
    if (d_.RememberSettings) RestoreSettings();
    if (shutDown_) return;
    ShareWatched();  // the own call, as SKEDTONE.INI just gave it
    // Opened after the restore, which may have chosen another keying method.
    tx_.Ptt().OpenChosen();
    if (shutDown_) return;
    ApplySpeedSetting();
    WindowWidthChosen();
    restoring_ = false;
    KeepSettings();
    tx_.SetBeacon(false);
    receiver_.Start();
    keeper_.Start();
    peers_.Start();
}

void Station::ApplySpeedSetting() {
    // The input stops before anything is rebuilt and starts again after everything is.
    const Speed speed = SpeedFromItem(c_.SpeedGroup->ItemIndex());
    receiver_.BeginSpeed(speed);
    tx_.SetSpeed(speed);

    // RestoreSettings clears this flag, so the start frequency is used only when no kept one was
    // restored. Both branches go through SetTxFrequency, which tunes the receiver and the
    // transmitter while the input is still stopped.
    if (state_.FirstActivation) {
        SetTxFrequency(form::kStartFrequency);
        state_.FirstActivation = false;
    } else {
        SetTxFrequency(state_.TxFrequency);
    }

    // A recording's blocks are analysed one way: a new speed ends it.
    StopRecording();
    tx_.ReadyAfterSpeed();
    c_.SendBox->SetFocus();
    receiver_.EndSpeed();
}

// Sets the receiver and the transmitter to the same frequency, so that the two stay together. A
// value out of range returns false before anything is changed.
bool Station::SetTxFrequency(float f) {
    if (!settings::kFrequency.Holds(f)) return false;
    state_.TxFrequency = f;
    receiver_.Tune(f);
    tx_.SetFrequency(f, config_.Callsign());
    KeepSettings();
    return true;
}

// If config_ refuses the callsign, nothing is passed on. Otherwise the transmitter gets it as
// config_ now holds it, and the reader's watched words are renewed, as the own call is one of
// them.
bool Station::SetCallsign(const std::string& callsign) {
    if (!config_.SetCallsign(callsign)) return false;
    tx_.SetCallsign(state_.TxFrequency, config_.Callsign());
    ShareWatched();
    return true;
}

void Station::ShareWatched() {
    // The reader looks for them as wholes, below where their letters are each sure.
    receiver_.Reader().SetWatched(transcript_.Watched());
}

bool Station::SetSpeed(int itemIndex) {
    if (!settings::kSpeed.Holds(itemIndex)) return false;
    c_.SpeedGroup->SetItemIndex(itemIndex);
    SpeedChosen();
    return true;
}

bool Station::SetWindowWidth(int itemIndex) {
    if (!settings::kWindow.Holds(itemIndex)) return false;
    // The control is set first because WindowWidthChosen takes the item from it and not from an
    // argument.
    c_.WindowWidthGroup->SetItemIndex(itemIndex);
    WindowWidthChosen();
    return true;
}

void Station::AskForCallsignOnce() {
    if (callsignAsked_ || CallsignSet(config_.Callsign())) return;
    // Set before the box opens, so that an action taken while it is up cannot open a second one.
    callsignAsked_ = true;
    const std::string goesOut =
        config_.Callsign().empty()
            ? "the CW ident goes out as \"DE\" alone, and <MYCALL> as nothing."
            : std::string("the CW ident and <MYCALL> go out as ") + kNoCallsign + ".";
    d_.Messages->Warning(
        "The callsign is not set: " + goesOut + "\nSet it with SetUp. This is said once a session.",
        kProgramTitle);
}

void Station::ToggleTransmit() {
    // Asked only on the way on: switching off must not wait behind a box.
    if (!tx_.TransmitOn()) AskForCallsignOnce();
    tx_.ToggleTransmit();
    KeepSettings();  // the beacon text, once the operator has sent or beaconed with it
}

void Station::ToggleBeacon() {
    if (!tx_.BeaconOn()) AskForCallsignOnce();
    tx_.ToggleBeacon();
    KeepSettings();
}

void Station::SendIdent() {
    AskForCallsignOnce();
    tx_.SendIdent();
}

bool Station::StartSked(const SkedPlan& plan) {
    if (!activated_ || shutDown_) return false;
    // Asked before the start, because the box may stay open for a while. Start reads the clock
    // only afterwards, so the sked still begins in the period then running.
    AskForCallsignOnce();
    return sked_.Start(plan);
}

SetupChoice Station::CurrentSetup() const {
    // The values are given by position and must follow the order of SetupChoice's fields. Several
    // neighbours share a type, such as the two devices and the PTT method, so a swap would compile
    // unnoticed.
    return {receiver_.InputDevice(),
            tx_.OutputDevice(),
            tx_.Ptt().Method(),
            tx_.WatchdogMinutes(),
            keeper_.RasterLogOn(),
            peers_.On(),
            peerServer_,
            peerCloseUnasked_,
            transcript_.WatchList(),
            watchSound_,
            aircraftPath_.myLocator,
            aircraftPath_.myHeightM,
            aircraftPath_.dxCall,
            aircraftPath_.dxLocator,
            aircraftPath_.dxHeightM,
            pathFrequencyMHz_,
            aircraftFeed_,
            aircraftSound_};
}

// Once the configuration is confirmed, the parts are applied one after another, and a refusal by
// one does not hold back the rest. The result then speaks for the keying alone; a refused server
// or aircraft setting shows its own warning.
bool Station::SetupOk(const SetupChoice& choice) {
    // A failed write or read-back leaves everything as it was (the warning said why).
    if (!config_.ConfirmSetup()) return false;
    SetSoundDevices(choice.inputDevice, choice.outputDevice);
    SetWatchdogMinutes(choice.watchdogMinutes);
    SetRasterLog(choice.rasterLog);
    // A server that is not HOST:PORT is said, and the link stays as it was.
    SetPeerLink(choice.udp, choice.udpServer);
    peerCloseUnasked_ = choice.udpClose;
    transcript_.SetWatchList(choice.watchList);
    ShareWatched();
    watchSound_ = choice.watchSound;
    // A feed or path that is not usable is said, and the ones before stay.
    SetAircraft(
        choice.aircraftFeed,
        {choice.myLocator, choice.myHeightM, choice.dxCall, choice.dxLocator, choice.dxHeightM},
        choice.pathFrequencyMHz);
    aircraftSound_ = choice.aircraftSound;
    // The result is held until the end, so that the other choices are kept and the focus returns
    // to the send box even when the keying is refused.
    const bool keyed = tx_.Ptt().ConfirmSetup(choice.pttMethod);
    KeepSettings();
    c_.SendBox->SetFocus();
    return keyed;
}

void Station::CancelSetup() {
    config_.CancelSetup();
    tx_.Ptt().CancelSetup();
}

// Gathers the settings from the parts that use them, so that what is written is what is in force.
// A new setting needs a line here as well as one in RestoreSettings; without it the file would get
// the initial value of StationSettings whatever the operator chose.
StationSettings Station::Settings() const {
    StationSettings s;
    s.speedItem = ItemOf(receiver_.Settings().SpeedIndex);
    s.windowItem = receiver_.WindowWidthItem();
    s.sensitivity = receiver_.Sensitivity();
    s.threshold = receiver_.Threshold();
    s.frequency = state_.TxFrequency;
    s.watchdogMinutes = tx_.WatchdogMinutes();
    s.inputDevice = receiver_.InputDevice();
    s.outputDevice = tx_.OutputDevice();
    s.pttMethod = tx_.Ptt().Method();
    s.rasterLog = keeper_.RasterLogOn();
    s.enhanced = receiver_.Settings().Enhanced;
    s.macros = macros_.Texts();
    s.beacon = c_.BeaconBox->Text();
    s.logFrequencyMHz = keeper_.LogFrequencyMHz();
    s.skedSeconds = sked_.LastPlan().periodSeconds;
    s.skedFirst = sked_.LastPlan().transmitFirst;
    s.udp = peers_.On();
    s.udpServer = peerServer_;
    s.udpClose = peerCloseUnasked_;
    s.watchList = transcript_.WatchList();
    s.watchSound = watchSound_;
    s.transcriptPane = transcriptPane_;
    s.myLocator = aircraftPath_.myLocator;
    s.myHeightM = aircraftPath_.myHeightM;
    s.dxCall = aircraftPath_.dxCall;
    s.dxLocator = aircraftPath_.dxLocator;
    s.dxHeightM = aircraftPath_.dxHeightM;
    s.pathFrequencyMHz = pathFrequencyMHz_;
    s.aircraftFeed = aircraftFeed_;
    s.followDoppler = followDoppler_;
    s.aircraftSound = aircraftSound_;
    return s;
}

// Applies the file's settings to each part. The PTT method and the aircraft setting are tried
// before the warning box is shown, so that their problems appear in the same box as those found in
// reading.
void Station::RestoreSettings() {
    SettingsRead read = settingsFile_.Read();
    const StationSettings& s = read.settings;
    if (std::string why; !s.pttMethod.empty() && !tx_.Ptt().Restore(s.pttMethod, why))
        read.problems.push_back("ptt=" + s.pttMethod + ": " + why);
    StationSettings held = s;
    // The copy gets the method really in use, not the one the file names. If the file's method was
    // refused, holding it would make the next KeepSettings see a difference and overwrite the
    // operator's text, though nothing was changed.
    held.pttMethod = tx_.Ptt().Method();
    settingsFile_.Holds(held);
    if (read.status == SettingsRead::Status::Missing) return;  // a first start: the form's own
    const AircraftPathSetting path{s.myLocator, s.myHeightM, s.dxCall, s.dxLocator, s.dxHeightM};
    const std::string aircraftWhy = CheckAircraftSetting(s.aircraftFeed, path);
    if (!aircraftWhy.empty()) read.problems.push_back(aircraftWhy);
    settingsFile_.SayProblems(read.problems);
    c_.SpeedGroup->SetItemIndex(s.speedItem);
    c_.WindowWidthGroup->SetItemIndex(s.windowItem);
    receiver_.SetSensitivity(s.sensitivity);
    receiver_.SetThreshold(s.threshold);
    c_.SensitivitySlider->SetPosition(s.sensitivity);
    c_.ThresholdSlider->SetPosition(s.threshold);
    // Only stored here: the tuning itself waits for ApplySpeedSetting, which FormActivate calls
    // after this.
    state_.TxFrequency = s.frequency;
    state_.FirstActivation = false;  // the kept frequency, not the first start's
    tx_.SetWatchdogMinutes(s.watchdogMinutes);
    keeper_.SetRasterLog(s.rasterLog);
    receiver_.SetEnhanced(s.enhanced);
    macros_.SetTexts(s.macros);
    c_.BeaconBox->Clear();
    c_.BeaconBox->SetSelTextBuf(s.beacon);
    keeper_.SetLogFrequencyMHz(s.logFrequencyMHz);
    sked_.RestorePlan({s.skedSeconds, s.skedFirst});
    transcript_.SetWatchList(s.watchList);
    ShareWatched();
    watchSound_ = s.watchSound;
    transcriptPane_ = s.transcriptPane;
    receiver_.SetReading(transcriptPane_);
    receiver_.SetInputDevice(s.inputDevice);
    tx_.SetOutputDevice(s.outputDevice);
    peerCloseUnasked_ = s.udpClose;
    // A refused server has been reported by the first call. The second names none, which
    // SetPeerLink takes as the default server, so the kept on or off still applies.
    if (!SetPeerLink(s.udp, s.udpServer)) SetPeerLink(s.udp, "");
    followDoppler_ = s.followDoppler;
    aircraftSound_ = s.aircraftSound;
    // Skipped when the check above failed, as SetAircraft would warn of the same problem a second
    // time.
    if (aircraftWhy.empty()) SetAircraft(s.aircraftFeed, path, s.pathFrequencyMHz);
}

// Can be called after any change, since the file is written only when something differs. The guard
// holds back writes before activation and during the restore, when some parts still have their
// start values and would overwrite the kept ones. After shutdown has begun, it leaves the last
// write to Shutdown.
void Station::KeepSettings() {
    if (!d_.RememberSettings || !activated_ || restoring_ || shutDown_) return;
    settingsFile_.Keep(Settings());
}

void Station::SetSoundDevices(const std::string& input, const std::string& output) {
    receiver_.SetInputDevice(input);
    tx_.SetOutputDevice(output);
    KeepSettings();
}

bool Station::SetPttMethod(const std::string& written) {
    if (!tx_.Ptt().Choose(written)) return false;
    KeepSettings();
    return true;
}

void Station::AnalysisTick() {
    // Before the raster is kept: a picture saved now carries the newest dial, and a picture
    // saved at a line's end carries that line's text.
    dial_.Tick(PttInUse());
    const ReceivedBlocks got = receiver_.AnalysisTick();
    // Takes every line waiting, as one tick may find more than one.
    while (receiver_.TakeTranscriptLine(transcriptLine_)) {
        // Taken before the decode is sent, because the start time sent with it is read back from
        // the transcript. The frequency sent is held at zero or above and rounded to whole hertz:
        // 700.6 goes out as 701.
        transcript_.Take(transcriptLine_);
        // The programs beside the station see each line as a decode where it was heard.
        peers_.SendDecode(transcriptLine_, transcript_.Line(0).start,
                          static_cast<uint32_t>(std::max(0.0f, receiver_.Frequency()) + 0.5f));
    }
    keeper_.Keep(got);
    keeper_.CheckFailures();
    // The feed only hands over what its own thread read: this never waits on the network.
    watch_.Tick(UnixSeconds(clock_->Now()), AircraftFrequencyHz(), inkLookup_);
    // Follows the watch's tick, so that the receiver's shift comes from the picture just made and
    // not from the one before.
    FollowAircraft();
    tx_.PollPtt();
    // In receive; the refill ticks while transmitting.
    peers_.Tick();
}

void Station::RefillTick() {
    // shutDown_ is tested after the refill and not before it, because Shutdown closes the peers
    // and they must not be ticked after that.
    tx_.RefillTick();
    // Every 10 ms in transmit: a Halt Tx is taken within the block being played.
    if (!shutDown_) peers_.Tick();
}

void Station::SkedSwitchTick() {
    if (shutDown_) return;
    // Carries out a halt that PeerHaltTx put off. The sked's timer fires when a period is over, so
    // the sked stops here instead of switching to the next period.
    if (haltAtPeriodEnd_) {
        haltAtPeriodEnd_ = false;
        StopSked();
        return;
    }
    sked_.SwitchTick();
}

bool Station::SetPeerLink(bool on, const std::string& server) {
    if (!peers_.Configure(on, server.empty() ? kDefaultPeerServer : server)) {
        d_.Messages->Warning(
            "The UDP server \"" + server + "\" is not HOST:PORT (a port from 1 to 65535).",
            kProgramTitle);
        return false;
    }
    // Stored as given, so an empty server stays empty in the settings while the link uses the
    // default. A refused server never gets here, and the one before it stays stored.
    peerServer_ = server;
    KeepSettings();
    return true;
}

void Station::SetPeerCloseUnasked(bool on) {
    peerCloseUnasked_ = on;
    KeepSettings();
}

// With autoOnly and a sked running, the period under way is finished and only a mark is left for
// SkedSwitchTick. In the other cases the sked ends and the transmission stops now.
void Station::PeerHaltTx(bool autoOnly) {
    if (autoOnly && sked_.Running()) {
        haltAtPeriodEnd_ = true;
        return;
    }
    // As Tx OFF: released first; the text still waiting stays for the operator.
    sked_.End();
    // The sked has to be ended by now, or its next tick could key again. A transmission can also
    // be active without Tx ON, and TxOff is not used for that: it is stopped directly.
    if (tx_.TransmitOn())
        tx_.TxOff(false);
    else if (tx_.Active())
        tx_.StopTransmit(false);
}

void Station::PeerFreeText(const std::string& text, bool send) {
    c_.SendBox->Clear();
    c_.SendBox->SetSelTextBuf(text);
    // With Tx already on, a toggle would switch it off, so the new text is just left in the box.
    // Going through ToggleTransmit also brings the callsign question.
    if (send && !tx_.TransmitOn()) ToggleTransmit();
}

void Station::PeerClose() {
    notices_.Post(peerCloseUnasked_ ? "The UDP server asked the program to close"
                                    : "The UDP server asks the program to close");
    // The argument is true when the operator is to be asked first, the reverse of the setting.
    if (d_.CloseProgram) d_.CloseProgram(!peerCloseUnasked_);
}

// Fills every field, also those with nothing to tell: out may still hold an earlier status, and a
// sked's period left in it would be reported after the sked has ended.
void Station::PeerStatusNow(PeerStatus& out) const {
    out.dialHz = DialFrequencyHz();
    out.dxCall.clear();
    out.txEnabled = tx_.TransmitOn();
    out.transmitting = tx_.Active();
    // The station receives and transmits on one audio frequency, so both offsets get the same
    // value. Adding 0.5 before the cut rounds it: 980.5 becomes 981.
    const auto df = static_cast<uint32_t>(state_.TxFrequency + 0.5f);
    out.rxDf = df;
    out.txDf = df;
    out.periodSeconds.reset();
    if (sked_.Running()) out.periodSeconds = sked_.LastPlan().periodSeconds;
    out.deCall = config_.Callsign();
    out.deGrid.clear();
}

void Station::SetWatchList(const std::string& typed) {
    transcript_.SetWatchList(typed);
    ShareWatched();
    KeepSettings();
}

void Station::SetWatchSound(bool on) {
    watchSound_ = on;
    KeepSettings();
}

void Station::SetTranscriptPane(bool shown) {
    transcriptPane_ = shown;
    receiver_.SetReading(shown);
    KeepSettings();
}

void Station::SetEnhancedRaster(bool on) {
    receiver_.SetEnhanced(on);
    KeepSettings();
}

void Station::SetRasterLog(bool on) {
    keeper_.SetRasterLog(on);
    KeepSettings();
}

bool Station::SetWatchdogMinutes(int minutes) {
    if (!tx_.SetWatchdogMinutes(minutes)) return false;
    KeepSettings();
    return true;
}

void Station::SensitivityChanged() {
    receiver_.SetSensitivity(c_.SensitivitySlider->Position());
    // Gives the focus back after the slider was moved, so that the next keys go into the text to
    // send.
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

void Station::WaterfallClick(int x) {
    // The result is not needed: a click on a frequency out of range leaves the tuning as it was.
    SetTxFrequency(receiver_.ClickedFrequency(x));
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
void Station::CallsignBoxKeyPress(char& key) {
    UpperCaseCallsignKey(key);
}

std::string AboutText() {
    return std::string("Skyprint A Slow Form of FeldHell\n") +
           "For VHF Comms via Aircraft Reflections\n\n" + "Version " + kVersion +
           "\nA terminal for slow Feld-Hell over aircraft scatter: waterfall, Hell raster\n"
           "(standard or enhanced), Hell, beacon and CW ident transmit, sked timer,\n"
           "macros and an ADIF contact log; rasters and recordings kept in log/.\n"
           "PTT by a serial port's DTR and RTS lines (or one of them), through rigctld,\n"
           "or by a rig through Hamlib (CAT); or none, for VOX.\n\n"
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

void Station::SetMacroTexts(const std::array<std::string, kMacroCount>& texts) {
    macros_.SetTexts(texts);
    KeepSettings();
}

// A live reading from the rig goes before the frequency kept for the log. That one is in MHz, so
// 144.3 becomes 144300000 Hz, and zero means that none was given.
std::optional<double> Station::DialFrequencyHz() const {
    if (const std::optional<double> hz = dial_.Hz()) return hz;
    if (keeper_.LogFrequencyMHz() > 0.0) return keeper_.LogFrequencyMHz() * 1e6;
    return std::nullopt;
}

// Every check comes before the first change, so a refused call leaves feed, path and frequency as
// they were, together.
bool Station::SetAircraft(const std::string& feed, const AircraftPathSetting& path,
                          double pathFrequencyMHz) {
    std::string why = CheckAircraftSetting(feed, path);
    if (why.empty() && !settings::kPathFrequency.Holds(pathFrequencyMHz))
        why = "The path's frequency is 1 to 100000 MHz.";
    if (!why.empty()) {
        d_.Messages->Warning("The aircraft settings were not taken: " + why, kProgramTitle);
        return false;
    }
    FeedChoice choice;
    ParseFeedChoice(feed, choice, why);
    // Kept as WriteFeedChoice writes the parsed choice, not as it was typed; this is also the form
    // the settings file gets.
    aircraftFeed_ = WriteFeedChoice(choice);
    aircraftPath_ = path;
    pathFrequencyMHz_ = pathFrequencyMHz;
    watch_.Configure(choice, path);
    // The new path may have no aircraft in it, so the receiver's shift is renewed now and not at
    // the next tick.
    FollowAircraft();
    KeepSettings();
    return true;
}

// Always gives a number: the rig's dial, else the log's frequency, else the one from the setup
// panel.
double Station::AircraftFrequencyHz() const {
    if (const std::optional<double> dial = DialFrequencyHz()) return *dial;
    return pathFrequencyMHz_ * 1e6;
}

void Station::SetAircraftSound(bool on) {
    aircraftSound_ = on;
    KeepSettings();
}

void Station::SetFollowDoppler(bool on) {
    followDoppler_ = on;
    FollowAircraft();
    KeepSettings();
}

void Station::FollowAircraft() {
    const AircraftPicture& p = watch_.Picture();
    // Falls back to zero when following is switched off or no aircraft is in the path, which
    // returns the receiver to its unshifted tone.
    const double shift = followDoppler_ && p.inPath ? p.inPath->dopplerHz : 0.0;
    // This runs on every analysis tick, so an unchanged shift is not passed on again.
    if (shift != receiver_.ToneShiftHz()) receiver_.SetToneShiftHz(shift);
}

std::optional<double> Station::PointedRfHz(int x) const {
    // Takes the rig's own reading and not DialFrequencyHz, so a frequency typed for the log is not
    // shown as a measured one. With the dial at 432200000 Hz and 700 Hz under the pointer, the
    // result is 432200700 Hz.
    const std::optional<double> dial = dial_.Hz();
    if (!dial) return std::nullopt;
    return *dial + static_cast<double>(receiver_.HoverFrequencyAt(x));
}

std::string Station::LogContact(Contact contact) {
    // The aircraft that served the contact: those in the path while it was heard, or in
    // the last minutes before it was logged when its times say nothing.
    double from = UnixSeconds(contact.start), to = UnixSeconds(contact.end);
    // An end equal to or before the start leaves no span to search, so the last kContactAircraftS
    // seconds up to now are used.
    if (!(to > from)) {
        to = UnixSeconds(clock_->Now());
        from = to - kContactAircraftS;
    }
    // Filled in before the contact is logged, so that the keeper has the flights when it makes the
    // record.
    contact.flights = watch_.FlightsBetween(from, to);
    std::string record;
    const std::string error = keeper_.LogContact(contact, &record);
    // The peers are told only of a contact that the log has taken.
    if (!error.empty()) return error;
    KeepSettings();
    // The same record the file got, as a file of its own.
    contact.myCall = config_.Callsign();
    peers_.Logged(contact, AdifHeader(clock_->Now()) + record);
    return "";
}

void Station::Shutdown() {
    if (shutDown_) return;
    // Set before anything is closed, so that a second call returns at once and KeepSettings writes
    // no more. For that reason the last write below goes to settingsFile_ directly.
    shutDown_ = true;
    // Unkey before anything else: a stuck transmitter is the worst way to end.
    tx_.Unkey();
    dial_.Stop();
    // The programs beside the station learn at once that it is gone.
    peers_.Close();
    watch_.Close();
    // No tick may reach the parts while they are being closed. The sked's timer is not in this
    // list because Halt stops it.
    c_.AnalysisTimer->SetEnabled(false);
    c_.RefillTimer->SetEnabled(false);
    c_.CaptureTimer->SetEnabled(false);
    c_.IdentLockTimer->SetEnabled(false);
    c_.WatchdogTimer->SetEnabled(false);
    // Halt and not Stop, as the transmitter is already unkeyed: it only drops the plan and stops
    // the timer.
    sked_.Halt();
    // The beacon text as it stands at the end: typing in its box writes nothing by itself.
    if (d_.RememberSettings && activated_) settingsFile_.Keep(Settings());
    // What was received last is kept however the program ends: saved before the sound
    // devices close, which a dead device may make slow.
    if (activated_) keeper_.SaveOnClose();
    tx_.CloseOutput();
    receiver_.Close();
    // A recording is closed whole; a failure in closing it is said, without a wait.
    keeper_.Finish();
}

}  // namespace sky
