// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station: the small coordinator of its parts.
// - wires the receiver, the transmitter, the record keeper, the sked and the macros to
//   the form's controls, and carries the window's event handlers;
// - runs the start-up, a speed change and the program's end across the parts, in order;
// - keeps the settings files up to date as the parts' settings change.
// The window (or a SimForm) only wires events to these handlers.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/ProgramInfo.h"
#include "base/SignalTables.h"
#include "config/Configuration.h"
#include "config/StationSettings.h"
#include "platform/AudioRecorder.h"
#include "platform/Controls.h"
#include "platform/DatagramSocket.h"
#include "platform/PttDevice.h"
#include "platform/RasterWriter.h"
#include "platform/RigReader.h"
#include "platform/SoundDevice.h"
#include "platform/WallClock.h"
#include "station/AircraftPicture.h"
#include "station/AircraftWatch.h"
#include "station/DeviceWatch.h"
#include "station/MacroKeys.h"
#include "station/NoticeBoard.h"
#include "station/PeerLink.h"
#include "station/Receiver.h"
#include "station/RecordKeeper.h"
#include "station/RigDial.h"
#include "station/SettingsKeeper.h"
#include "station/SetupChoice.h"
#include "station/SkedSwitcher.h"
#include "station/StationState.h"
#include "station/TimeMarks.h"
#include "station/TranscriptKeeper.h"
#include "station/Transmitter.h"

namespace sky {

// The form's controls the station works with, by role (see FormBuilder.h). All must be set,
// but a form without a sked timer refuses to start a sked.
struct FormControls {
    Button* TransmitButton = nullptr;  // "Tx ON" / "Tx OFF"
    Button* BeaconButton = nullptr;    // "Beacon ON" / "Beacon OFF"
    Button* IdentButton = nullptr;     // "CW I/D"
    Button* TuneButton = nullptr;      // "Tune Up" / "Tune Up Cancel"
    Panel* SetupPanel = nullptr;
    Panel* HoverReadout = nullptr;
    Panel* TxSign = nullptr;      // "TX ON"
    Panel* BeaconSign = nullptr;  // "Beacon ON"
    Label* LowerEdgeLabel = nullptr;
    Label* UpperEdgeLabel = nullptr;
    Label* HoverValue = nullptr;
    Label* NoticeLine = nullptr;  // under the raster
    Label* PttReadout = nullptr;  // shown while transmitting
    TextBox* SensitivityEcho = nullptr;
    TextBox* ThresholdEcho = nullptr;
    TextBox* CallsignBox = nullptr;  // in the setup panel
    TextBox* SendBox = nullptr;
    TextBox* SentBox = nullptr;
    TextBox* BeaconBox = nullptr;
    RadioGroup* PttPortGroup = nullptr;  // "PTT Function" in the setup panel
    RadioGroup* WindowWidthGroup = nullptr;
    RadioGroup* SpeedGroup = nullptr;
    TrackBar* SensitivitySlider = nullptr;
    TrackBar* ThresholdSlider = nullptr;
    MenuItem* SetupItem = nullptr;
    ImageView* RasterView = nullptr;
    ImageView* WaterfallView = nullptr;
    Timer* AnalysisTimer = nullptr;   // 100 ms
    Timer* RefillTimer = nullptr;     // 10 ms
    Timer* CaptureTimer = nullptr;    // 2 ms
    Timer* IdentLockTimer = nullptr;  // locks "CW I/D" while the ident goes out
    Timer* WatchdogTimer = nullptr;   // ends a transmission that runs too long
    Timer* SkedTimer = nullptr;       // switches the sked's periods
};

struct StationDevices {
    SoundInput* Input = nullptr;
    SoundOutput* Output = nullptr;
    PttDevice* Serial = nullptr;  // keys by a serial port's lines
    PttDevice* Rig = nullptr;     // keys through Hamlib; nullptr: no rig control
    RigReader* Dial = nullptr;    // the dial of the rig that keys, through CAT; nullptr: none
    MessageSink* Messages = nullptr;
    HelpViewer* Help = nullptr;
    std::string ConfigDirectory;        // "" = working directory
    const WallClock* Clock = nullptr;   // UTC; nullptr: the system's clock
    RasterWriter* Raster = nullptr;     // saves the raster log; nullptr: no log
    AudioRecorder* Recorder = nullptr;  // File / "Record audio"; nullptr: none
    // WSJT-X's UDP messages to and from the programs beside the station; nullptr: none.
    DatagramSocket* Peers = nullptr;
    // A server's Close: the program asks the operator first (ask) or closes. Unset: the
    // request is only noted.
    std::function<void(bool ask)> CloseProgram;
    // Opens the ADS-B feed the settings name (the window's are the POSIX ones); unset: the
    // station watches no aircraft.
    AircraftFeedOpener OpenAircraftFeed = nullptr;
    // Restore the window's choices from SKYPRINT.INI at start and keep them there as they
    // change. The window does; the offline tool and most tests do not.
    bool RememberSettings = false;
};

class Station : private Transmitter::Host, private SkedSwitcher::Host, private PeerLink::Host {
public:
    Station(const FormControls& controls, const StationDevices& devices);
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Start-up sequence; runs once, at the first activation.
    void FormActivate();
    void ApplySpeedSetting();
    void SpeedChosen() { ApplySpeedSetting(); }
    // False when the PTT did not key: the station is back in receive (the warning said so).
    bool StartTransmit() { return tx_.StartTransmit(); }
    void StopTransmit(bool clearSendBox = true) { tx_.StopTransmit(clearSendBox); }
    // Tunes to f: the markers, the Hell tone and the CW ident all follow. False (and the
    // frequency unchanged) outside the setting's range, 0 Hz to half the sample rate.
    bool SetTxFrequency(float f);

    // Tx ON, Beacon ON, CW I/D and a sked's start ask once a session, before anything goes
    // out, when no callsign is set (the box says what the ident and <MYCALL> send then);
    // the operator goes on from there. Tx ON/OFF and Beacon ON/OFF also keep the beacon text
    // in the settings, as does the program's end.
    void ToggleTransmit();
    void ToggleBeacon();
    void SendIdent();
    void ToggleTune() { tx_.ToggleTune(); }

    void AnalysisTick();
    // The refill; a gap the output let out in this transmission is noticed under the raster.
    void RefillTick();
    void CaptureTick() { receiver_.CaptureTick(); }
    void IdentLockEnds() { tx_.IdentLockEnds(); }
    // The transmit watchdog ran out: transmission stops as Tx OFF stops it, the beacon
    // goes off, and the notice says why and when.
    void WatchdogExpired() { tx_.WatchdogExpired(); }

    void SensitivityChanged();
    void ThresholdChanged();
    void WindowWidthChosen();
    void WaterfallHover(int x) { receiver_.Hover(x); }
    void WaterfallClick(int x);
    void FormMouseMove() { receiver_.HideHover(); }
    void SendBoxKeyPress(char& key);
    void BeaconBoxKeyPress(char& key);
    // The callsign box: letters typed go in as capitals, as the callsign is kept.
    void CallsignBoxKeyPress(char& key);

    void OpenSetup() { config_.OpenSetup(); }
    // Setup OK with the station's further choices as they stand.
    void ConfirmSetup() { SetupOk(CurrentSetup()); }
    void CancelSetup();  // setup Cancel: a PTT under test goes back to the one chosen
    // Setup OK: SKEDTONE.INI gets the panel's callsign and port, and the station takes the
    // further choices. False when the callsign is not one or the file could not be written
    // (the warning said so; nothing changed) or the PTT chosen could not be opened (the one
    // before keys again).
    bool SetupOk(const SetupChoice& choice);
    // The panel's callsign as OK checks it, for a window that closes panels of its own
    // before SetupOk: false after the warning, and the panels should stay open.
    bool SetupCallsignOk() { return config_.PanelCallsignOk(); }
    SetupChoice CurrentSetup() const;
    void ShowAbout();
    void OpenEnglishHelp();
    void OpenDutchHelp();

    // Program end by any route: unkey first, then close the devices, then the raster as
    // it stands goes to the log. Safe to repeat.
    void Shutdown();

    // File / "Save raster": the raster as it stands, saved under log/ now, whether the log
    // is on or not. The path it gets, or "" when this station keeps no log.
    std::string SaveRaster() { return keeper_.SaveRaster(); }
    // File / "Record audio": what the station receives, from the next block on, into
    // log/<UTC>.wav, with the raster as it stands saved beside it under the same name (its
    // fields hold the settings a decode needs). The path, or "" when it could not start
    // (said on the notice line). A speed setting, which changes the analysis, ends it; so
    // does a write that fails (a full disk), keeping what was written.
    std::string StartRecording() { return keeper_.StartRecording(); }
    void StopRecording() { keeper_.StopRecording(); }
    bool Recording() const { return keeper_.Recording(); }
    // Why the last recording was cut short; "" while it runs or when it ended whole.
    const std::string& RecordingCutShort() const { return keeper_.RecordingCutShort(); }
    // Each completed raster line saved under log/ (on unless the settings say otherwise).
    void SetRasterLog(bool on);
    bool RasterLogOn() const { return keeper_.RasterLogOn(); }
    // When the raster's lines and the waterfall's minutes were received.
    const TimeMarks& Marks() const { return keeper_.Marks(); }
    UtcTime Now() const { return clock_->Now(); }

    // What the offline tool and the tests ask of the station, as the operator would.
    // Each keeps everything that depends on it consistent.
    // "" for none; false, and nothing changed, when it is not a callsign. The ident follows.
    bool SetCallsign(const std::string& callsign);
    // A choice in the "Speed" / "Window Width" group; false, and nothing chosen, for an
    // item the group does not have.
    bool SetSpeed(int itemIndex);
    bool SetWindowWidth(int itemIndex);
    // The raster prints the enhanced reading (weak signals without a slider) or, off,
    // the window's peak under the sliders. Takes effect from the next frame.
    void SetEnhancedRaster(bool on);
    // Longest continuous transmission: 1..settings::kWatchdog.max, or 0 for no limit. False
    // (and the limit unchanged) for anything else. Counts from the next Tx ON.
    bool SetWatchdogMinutes(int minutes);
    // Keys by this method from now on instead of the configured one; false (after the
    // warning, with PttError() saying why) when it cannot be opened. NONE: no keying.
    bool UsePtt(const PttMethod& method) { return tx_.Ptt().Use(method); }

    // The setup panel's further choices, kept in the settings file.
    // Sound devices by name ("" = the system default), taken at their next open.
    void SetSoundDevices(const std::string& input, const std::string& output);
    // A PTT method as written (base/PttMethod.h), or "" for SKEDTONE.INI's port. False,
    // after a warning, when it is no method or cannot be opened; the settings then keep
    // the one before.
    bool SetPttMethod(const std::string& written);
    // Test PTT in the setup panel: keys (true) or releases (false) by a written method, ""
    // being the port the panel's "PTT Function" shows, in receive only. The method under
    // test stays open until the panel closes; OK or Cancel put the chosen one back. False
    // with PttError() saying why, and always while transmitting.
    bool TestPtt(const std::string& written, bool on) { return tx_.TestPtt(written, on); }
    // The settings as they stand now (what the settings file holds when remembered).
    StationSettings Settings() const;

    // The sked timer: from now on the station transmits in its own periods of `plan`
    // (SkedTimer.h) and listens in the others, through Tx ON and Tx OFF as the operator
    // would; a period's end unkeys even in the middle of a character. The beacon is put on
    // while it runs when the beacon box holds text, so the send box goes out, else the
    // beacon text. The operator's Tx OFF ends it. False for a plan out of range or when
    // the form has no sked timer.
    bool StartSked(const SkedPlan& plan);
    // Ends the sked; a transmission under way stops as Tx OFF stops it.
    void StopSked() { sked_.Stop(); }
    bool SkedRunning() const { return sked_.Running(); }
    // The plan of the last sked started, kept between runs (a minute, transmit first until
    // one is).
    const SkedPlan& LastSkedPlan() const { return sked_.LastPlan(); }
    // Where the running sked stands now; none when it is off.
    std::optional<SkedPhase> SkedNow() const { return sked_.Now(); }
    // The sked timer's tick: switches to the period now due.
    void SkedSwitchTick();

    // The operator's eight texts (F1-F8), kept in the settings.
    const std::array<std::string, kMacroCount>& MacroTexts() const { return macros_.Texts(); }
    void SetMacroTexts(const std::array<std::string, kMacroCount>& texts);
    // F1..F8 (index 0..7): the text goes into the send box at the caret.
    void InsertMacro(int index) { macros_.Insert(index); }

    // The transcript the character reader makes of the raster, with the watched calls read.
    // Each analysis tick takes the lines the receiver finished.
    TranscriptKeeper& Transcript() { return transcript_; }
    const TranscriptKeeper& Transcript() const { return transcript_; }
    // The operator's watched calls and words, as typed; the own call is always watched.
    void SetWatchList(const std::string& typed);
    // A watched call read also sounds (the window makes the sound).
    void SetWatchSound(bool on);
    bool WatchSound() const { return watchSound_; }
    // The window's transcript pane is shown.
    void SetTranscriptPane(bool shown);
    bool TranscriptPaneShown() const { return transcriptPane_; }
    // The call most recently read that is not the station's own; "" before any (Log
    // contact offers it).
    const std::string& LastHeardCall() const { return transcript_.LastHeardCall(); }

    // The aircraft that may carry the signal: the feed, the next crossings of the path, the
    // one in it now. Kept up to date each analysis tick.
    const AircraftPicture& Aircraft() const { return watch_.Picture(); }
    const AircraftWatch& AircraftWatching() const { return watch_; }
    // The enhanced reading's tone window starts at the Doppler shift foretold for the
    // aircraft in the path, when one is. Kept in the settings.
    void SetFollowDoppler(bool on);
    bool FollowDoppler() const { return followDoppler_; }
    // The ADS-B feed as written (config/FeedChoice.h), the path, and the frequency its
    // Doppler shift is foretold at while CAT reads no dial. False, after a warning, when
    // one of them is not usable; nothing changes then. Empty locators leave the path open.
    bool SetAircraft(const std::string& feed, const AircraftPathSetting& path,
                     double pathFrequencyMHz);
    const std::string& AircraftFeedWritten() const { return aircraftFeed_; }
    const AircraftPathSetting& AircraftPath() const { return aircraftPath_; }
    // The frequency the Doppler shift is foretold at: the dial's, else the path's setting.
    double AircraftFrequencyHz() const;
    // A promising crossing's notice also sounds (the window makes the sound).
    void SetAircraftSound(bool on);
    bool AircraftSound() const { return aircraftSound_; }

    // When the raster printed a signal since the last contact logged.
    const HeardSpan& Heard() const { return keeper_.Heard(); }
    // Appends the contact, with this station's callsign, to SKYPRINT.ADI in the working
    // directory; the frequency is kept for the next. "" on success, else why not (nothing
    // was written then).
    std::string LogContact(Contact contact);
    double LogFrequencyMHz() const { return keeper_.LogFrequencyMHz(); }

    // The rig's dial frequency in Hz while CAT reads it, else the frequency last entered
    // for the contact log, else none.
    std::optional<double> DialFrequencyHz() const;
    // The rig's dial as CAT reads it (rigctld or a rig through Hamlib keying).
    const RigDial& Dial() const { return dial_; }
    // The RF frequency under waterfall column x: the rig's dial plus the audio offset
    // there (upper sideband); none while the dial is not known.
    std::optional<double> PointedRfHz(int x) const;

    // WSJT-X's UDP messages (PeerLink.h): on or off, toward HOST:PORT ("" for the default
    // server). False, after a warning, for a server that is not HOST:PORT; nothing changes
    // then.
    bool SetPeerLink(bool on, const std::string& server);
    // The server's Close closes the program without asking.
    void SetPeerCloseUnasked(bool on);
    const PeerLink& Peers() const { return peers_; }
    // One line of the transcript, read from the raster at `utc`, `audioOffsetHz` up the
    // audio: a Decode for the programs beside the station, kept for their Replay.
    void SendDecode(const TranscriptLine& line, UtcTime utc, uint32_t audioOffsetHz) {
        peers_.SendDecode(line, utc, audioOffsetHz);
    }
    // The own locator for this session (a server's Location); "" when none is known.
    const std::string& OwnLocator() const { return peers_.SessionLocator(); }
    std::string ContactLogPath() const { return keeper_.ContactLogPath(); }

    // What the station shows and holds, read-only.
    const StationState& State() const { return state_; }
    // The faults met while operating, newest on the notice line.
    const NoticeBoard& Notices() const { return notices_; }
    const std::string& Callsign() const { return config_.Callsign(); }
    const std::string& PttPort() const { return config_.PttPort(); }
    // The method that keys now (NONE when none is open).
    const PttMethod& PttInUse() const { return tx_.Ptt().Keyer().Method(); }
    bool PttPortOpen() const { return tx_.Ptt().Keyer().PttPortOpen(); }
    // Why the last PTT open or keying failed.
    const std::string& PttError() const { return tx_.Ptt().Keyer().Error(); }
    // False while the PTT may be keyed against the station's will (the warning said so).
    bool PttKeyStateKnown() const { return tx_.Ptt().Keyer().KeyStateKnown(); }
    // The transmit side: its toggles' states, the queue, the output and the PTT choice
    // with its keyer (the confirmed key state for the TX sign, and ReadBack).
    Transmitter& Tx() { return tx_; }
    const Transmitter& Tx() const { return tx_; }
    const TransmitSettings& TransmitState() const { return tx_.Settings(); }
    int WatchdogMinutes() const { return tx_.WatchdogMinutes(); }
    const Configuration& Config() const { return config_; }
    // What the receiver shows and holds.
    const ReceiveSettings& ReceiveState() const { return receiver_.Settings(); }
    const Bitmap& RasterImage() const { return receiver_.RasterImage(); }
    const Bitmap& WaterfallImage() const { return receiver_.WaterfallImage(); }
    const Spectrum& SpectrumData() const { return receiver_.SpectrumData(); }
    uint32_t BlocksCaptured() const { return receiver_.BlocksCaptured(); }
    uint32_t BlocksProcessed() const { return receiver_.BlocksProcessed(); }
    // Gaps the output let out, and what the input lost, since the station started.
    uint64_t Underruns() const { return tx_.Underruns(); }
    // Transmissions a dead output has ended since the start.
    uint32_t OutputDeaths() const { return tx_.OutputDeaths(); }
    CaptureLosses InputLosses() const { return receiver_.InputLosses(); }
    // Captured block k since the last speed setting (valid while k is among the last 8).
    const int16_t* CapturedBlock(uint32_t k) const { return receiver_.CapturedBlock(k); }
    const CwIdent& CwId() const { return tx_.CwId(); }
    const RampTable& Ramp() const { return tx_.Ramp(); }
    bool Activated() const { return activated_; }
    // Called after every analysis frame (the offline tool writes the spectra from it).
    void SetFrameObserver(SpectrumAnalyser::FrameObserver observer, void* context) {
        receiver_.SetFrameObserver(observer, context);
    }

    // The receiving part, which the window's tests paint into and the scenarios look into.
    Receiver& Receiving() { return receiver_; }
    const Receiver& Receiving() const { return receiver_; }

private:
    // What the transmitter asks of the station.
    void CloseInput() override { receiver_.PauseForTransmit(); }
    void ReopenInput() override { receiver_.ResumeAfterTransmit(); }
    void TxOffPressed() override { sked_.End(); }
    // What the sked asks of the station.
    void SkedPlanChosen() override { KeepSettings(); }
    // What the programs beside the station ask of it, and what it tells them.
    void PeerHaltTx(bool autoOnly) override;
    void PeerFreeText(const std::string& text, bool send) override;
    void PeerClose() override;
    void PeerStatusNow(PeerStatus& out) const override;
    // Takes the settings file's choices into the controls and the station (start-up).
    void RestoreSettings();
    // Writes the settings file when something in it changed.
    void KeepSettings();
    // The tone window follows the aircraft in the path, or goes back to the marker.
    void FollowAircraft();
    // The watched calls, own call first, to the reader.
    void ShareWatched();
    // Before the first transmission of a session without a callsign: the box that says so.
    void AskForCallsignOnce();

    FormControls c_;
    StationDevices d_;
    SystemWallClock systemClock_;
    const WallClock* clock_;
    // Before the pipelines, whose warnings it turns into notices.
    NoticeBoard notices_;
    StationState state_;
    Receiver receiver_;
    // Before the transmitter, which reads its port.
    Configuration config_;
    Transmitter tx_;
    RigDial dial_;
    TranscriptKeeper transcript_;    // after the configuration whose callsign it watches
    TranscriptLine transcriptLine_;  // the line being handed over, kept off the stack
    RecordKeeper keeper_;            // after the receiver, the configuration and the dial it reads
    bool activated_ = false;
    bool shutDown_ = false;
    SettingsKeeper settingsFile_;
    bool restoring_ = false;  // the start-up's own settings are not news to keep
    bool callsignAsked_ = false;
    bool watchSound_ = settings::kWatchSound.start != 0;
    bool transcriptPane_ = settings::kTranscriptPane.start != 0;
    SkedSwitcher sked_;  // after the transmitter it switches
    MacroKeys macros_;
    PeerLink peers_;
    std::string peerServer_;  // as the settings hold it: "" for the default
    bool peerCloseUnasked_ = false;
    bool haltAtPeriodEnd_ = false;  // a Halt Tx for the sked's end of period
    bool followDoppler_ = settings::kFollowDoppler.start != 0;
    bool aircraftSound_ = settings::kAircraftSound.start != 0;
    std::string aircraftFeed_;
    AircraftPathSetting aircraftPath_;
    double pathFrequencyMHz_ = settings::kPathFrequency.start;
    AircraftWatch watch_;  // after the notices and the record keeper it reads
    InkLookup inkLookup_;  // the record keeper's, made once
};

// How far back a contact logged without times looks for the aircraft that served it.
constexpr double kContactAircraftS = 600.0;

// The about box's text.
std::string AboutText();

}  // namespace sky
