// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station's transmit side: the sample queue, the feeder that moves the send box onto
// the air, the output and its refill, the CW ident, tune, beacon, the watchdog and the PTT.
// It owns the transmit, tune and beacon states; the buttons' captions and the signs only
// show them. The text waiting to go out is its send queue, which the send box shows and
// edits; the feeder takes each character from its head.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "base/EditText.h"
#include "base/SignalTables.h"
#include "base/SpeedProfile.h"
#include "config/Configuration.h"
#include "config/SettingsTable.h"
#include "platform/Controls.h"
#include "platform/PttDevice.h"
#include "platform/SoundDevice.h"
#include "platform/WallClock.h"
#include "station/ChosenPtt.h"
#include "station/NoticeBoard.h"
#include "tx/CwIdent.h"
#include "tx/OutputPlayback.h"
#include "tx/TextExpander.h"
#include "tx/TextFeeder.h"
#include "tx/TransmitSettings.h"
#include "tx/TxQueue.h"

namespace sky {

// The controls the transmit side shows its state on, or locks while it transmits. All set.
struct TransmitterControls {
    Button* TransmitButton = nullptr;  // "Tx ON" / "Tx OFF"
    Button* BeaconButton = nullptr;    // "Beacon ON" / "Beacon OFF"
    Button* IdentButton = nullptr;     // "CW I/D"
    Button* TuneButton = nullptr;      // "Tune Up" / "Tune Up Cancel"
    Panel* TxSign = nullptr;
    Panel* BeaconSign = nullptr;
    Label* PttReadout = nullptr;
    TextBox* SendBox = nullptr;  // shows and edits the send queue
    TextBox* SentBox = nullptr;
    TextBox* BeaconBox = nullptr;
    MenuItem* SetupItem = nullptr;     // locked while transmitting
    RadioGroup* SpeedGroup = nullptr;  // locked while transmitting
    Timer* AnalysisTimer = nullptr;    // the receive side's ticks, stopped while transmitting
    Timer* CaptureTimer = nullptr;
    Timer* RefillTimer = nullptr;
    Timer* IdentLockTimer = nullptr;
    Timer* WatchdogTimer = nullptr;
};

struct TransmitterDevices {
    SoundOutput* Output = nullptr;
    PttDevice* Serial = nullptr;
    PttDevice* Rig = nullptr;               // nullptr: no rig control
    MessageSink* Warnings = nullptr;        // boxes for the operator's own mistakes
    const WallClock* Clock = nullptr;       // UTC: every time the transmit side shows
    const Configuration* Config = nullptr;  // SKEDTONE.INI's port
};

class Transmitter {
public:
    // What the transmit side asks of the rest of the station.
    class Host {
    public:
        // The input gives the sound card up before the key goes on.
        virtual void CloseInput() = 0;
        // Back in receive: what the input completed meanwhile is dropped and it opens again.
        virtual void ReopenInput() = 0;
        // Tx OFF by the operator, the watchdog or a dead output, before anything stops.
        virtual void TxOffPressed() = 0;

    protected:
        ~Host() = default;
    };

    Transmitter(const TransmitterControls& controls, const TransmitterDevices& devices,
                NoticeBoard& notices, Host& host);

    // The toggles, as the operator presses them; the captions and signs follow.
    void ToggleTransmit();
    void ToggleBeacon();
    void ToggleTune();
    void SendIdent();
    // Tx ON: false when the PTT did not key (said), and the toggle stays off.
    bool TxOn();
    // Tx OFF without the operator: text still waiting stays when clearSendBox is false.
    void TxOff(bool clearSendBox);
    void SetBeacon(bool on);

    // The transmission itself, without the toggle. Start keys before the first sound and
    // returns false, back in receive, when the PTT did not key or the output did not open.
    bool StartTransmit();
    // Unkeys before any device is touched or anything is said.
    void StopTransmit(bool clearSendBox = true);

    void RefillTick();  // a dead output ends the transmission; gaps are noticed
    void IdentLockEnds();
    void WatchdogExpired();  // Tx OFF, the beacon off, and the notice says why and when
    // In receive, every few seconds: the PTT's connection kept up, a key in doubt put right.
    void PollPtt();
    // Test PTT in the setup panel; always false while transmitting.
    bool TestPtt(const std::string& written, bool on);
    // Program end: not active, and unkeyed before anything else.
    void Unkey();
    void CloseOutput() { playback_.CloseAudioOutput(); }

    // What the station sets.
    void SetSpeed(Speed speed);  // also ends an active flag left over
    // The toggles as a speed setting leaves them: tune off, ready for Tx ON.
    void ReadyAfterSpeed();
    void SetFrequency(float f, const std::string& callsign);  // tone and ident
    void SetCallsign(float f, const std::string& callsign) { cwid_->BuildCwId(f, callsign, ramp_); }
    // 1..settings::kWatchdog.max, or 0 for no limit; false and unchanged for anything else.
    bool SetWatchdogMinutes(int minutes);
    // By name, "" for the system default; taken at the next open.
    void SetOutputDevice(const std::string& name);
    void SetExpander(const TextExpander* expander) { feeder_.SetExpander(expander); }

    bool TransmitOn() const { return txOn_; }  // the toggle offers Tx OFF
    bool BeaconOn() const { return settings_.BeaconActive; }
    bool TuneOn() const { return settings_.TuneActive; }
    bool Active() const { return settings_.TxActive; }
    const TransmitSettings& Settings() const { return settings_; }
    int WatchdogMinutes() const { return watchdogMinutes_; }
    const std::string& OutputDevice() const { return outputDevice_; }
    uint64_t Underruns() const { return playback_.Underruns(); }
    uint32_t OutputDeaths() const { return outputDeaths_; }
    const RampTable& Ramp() const { return ramp_; }
    const CwIdent& CwId() const { return *cwid_; }

    // The text waiting to go out.
    const EditText& SendQueue() const { return sendQueue_; }
    ChosenPtt& Ptt() { return ptt_; }
    const ChosenPtt& Ptt() const { return ptt_; }
    TxQueue& Queue() { return *queue_; }
    OutputPlayback& Playback() { return playback_; }
    Clipboard& FeederClipboard() { return clipboard_; }

private:
    // Out of transmit into receive: output closed, input reopened, controls unlocked.
    void ReturnToReceive(bool clearSendBox);
    // The TX sign: lit while transmitting, and while the key may still be on.
    void ShowKeyState();
    void ShowTune(bool on);
    // In transmit: a dead output is a Tx OFF, said. True when it ended the transmission.
    bool WatchOutput();

    TransmitterControls c_;
    SoundOutput& output_;
    const WallClock& clock_;
    NoticeBoard& notices_;
    Host& host_;
    TransmitSettings settings_;
    RampTable ramp_{};
    Clipboard clipboard_;
    EditText sendQueue_;
    std::unique_ptr<TxQueue> queue_;  // 2 MB: kept off the stack
    std::unique_ptr<CwIdent> cwid_;
    TextFeeder feeder_;
    OutputPlayback playback_;
    ChosenPtt ptt_;
    bool txOn_ = false;
    int watchdogMinutes_ = settings::kWatchdog.start;  // 0: no limit
    std::string outputDevice_;
    std::chrono::system_clock::time_point lastPttPoll_{};
    uint64_t underrunsAtTxOn_ = 0, underrunsShown_ = 0;
    uint32_t outputDeaths_ = 0;
};

}  // namespace sky
