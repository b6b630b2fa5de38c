#pragma once
// Developers: read CONTRIBUTING.md at the top of the tree before changing anything.
// The station: owns the state and every pipeline, and carries the window's event
// handlers. The window (or a SimForm) only wires events to these handlers.
#include <memory>
#include <string>

#include "base/ProgramInfo.h"
#include "config/Configuration.h"
#include "platform/Controls.h"
#include "platform/SerialPort.h"
#include "platform/SoundDevice.h"
#include "rx/CapturePipeline.h"
#include "rx/HellRaster.h"
#include "rx/Spectrum.h"
#include "rx/SpectrumAnalyser.h"
#include "rx/Waterfall.h"
#include "base/SignalTables.h"
#include "station/StationState.h"
#include "tx/CwIdent.h"
#include "tx/OutputPlayback.h"
#include "tx/PttKeyer.h"
#include "tx/TextFeeder.h"
#include "tx/TxQueue.h"

namespace sky {

// The form's controls the station works with. All must be set.
struct FormControls {
    Button* Button1 = nullptr;          // "Tx ON" / "Tx OFF"
    Button* Button2 = nullptr;          // "Beacon ON" / "Beacon OFF"
    Button* Button3 = nullptr;          // "CW I/D"
    Button* Button9 = nullptr;          // "Tune Up" / "Tune Up Cancel"
    Panel* Panel1 = nullptr;            // setup panel
    Panel* Panel2 = nullptr;            // hover readout
    Panel* Panel3 = nullptr;            // "TX ON"
    Panel* Panel4 = nullptr;            // "Beacon ON"
    Label* Label5 = nullptr;            // upper-edge frequency
    Label* Label7 = nullptr;            // hover readout value
    TextBox* Memo1 = nullptr;           // sensitivity echo
    TextBox* Memo2 = nullptr;           // threshold echo
    TextBox* Memo3 = nullptr;           // callsign in the setup panel
    TextBox* Memo4 = nullptr;           // send box
    TextBox* Memo5 = nullptr;           // sent box
    TextBox* Memo6 = nullptr;           // beacon box
    RadioGroup* RadioGroup1 = nullptr;  // PTT port
    RadioGroup* RadioGroup2 = nullptr;  // window width
    RadioGroup* RadioGroup3 = nullptr;  // speed
    TrackBar* TrackBar1 = nullptr;      // sensitivity
    TrackBar* TrackBar3 = nullptr;      // threshold
    MenuItem* SetUp1 = nullptr;
    ImageView* Image2 = nullptr;  // raster
    ImageView* Image3 = nullptr;  // waterfall
    Timer* Timer1 = nullptr;      // analysis, 100 ms
    Timer* Timer2 = nullptr;      // output refill, 10 ms
    Timer* Timer3 = nullptr;      // capture pump, 2 ms
    Timer* Timer4 = nullptr;      // CW ident lockout
};

struct StationDevices {
    SoundInput* Input = nullptr;
    SoundOutput* Output = nullptr;
    SerialPort* Serial = nullptr;
    MessageSink* Messages = nullptr;
    HelpViewer* Help = nullptr;
    std::string ConfigDirectory;  // "" = working directory
};

class Station {
public:
    Station(const FormControls& controls, const StationDevices& devices);
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Start-up sequence; runs once, at the first activation.
    void FormActivate();
    void ApplySpeedSetting();
    void RadioGroup3Click() { ApplySpeedSetting(); }
    void StartTransmit();
    void StopTransmit();
    void SetTxFrequency(float f);

    void Button1Click();  // transmit toggle
    void Button2Click();  // beacon toggle
    void Button3Click();  // CW ident
    void Button9Click();  // tune toggle

    void Timer1Timer();
    void Timer2Timer() { playback_.Timer2Timer(); }
    void Timer3Timer() { capture_.Timer3Timer(); }
    void Timer4Timer();

    void TrackBar1Change();
    void TrackBar3Change();
    void RadioGroup2Click();
    void Image3MouseMove(int x);
    void Image3MouseUp(int x);
    void FormMouseMove();
    void Memo4KeyPress(char& key);
    void Memo6KeyPress(char& key);

    void SetUp1Click() { config_.SetUp1Click(); }
    void BitBtn1Click() { config_.BitBtn1Click(); }
    void BitBtn2Click() { config_.BitBtn2Click(); }
    void About2Click();
    void HelpEnglish1Click();
    void HelpDutch1Click();

    // Program end by any route: unkey first, then close the devices. Safe to repeat.
    void Shutdown();

    StationState& State() { return state_; }
    const StationState& State() const { return state_; }
    TxQueue& Queue() { return *queue_; }
    const CwIdent& CwId() const { return *cwid_; }
    CapturePipeline& Capture() { return capture_; }
    SpectrumAnalyser& Analyser() { return analyser_; }
    Spectrum& SpectrumData() { return spectrum_; }
    Waterfall& WaterfallDisplay() { return waterfall_; }
    HellRaster& Raster() { return raster_; }
    OutputPlayback& Playback() { return playback_; }
    PttKeyer& Ptt() { return ptt_; }
    Configuration& Config() { return config_; }
    const RampTable& Ramp() const { return ramp_; }
    const GrayMap& Grays() const { return grays_; }
    Clipboard& FeederClipboard() { return clipboard_; }
    bool Activated() const { return activated_; }

private:
    FormControls c_;
    StationDevices d_;
    StationState state_;
    RampTable ramp_{};
    GrayMap grays_{};
    Clipboard clipboard_;
    std::unique_ptr<TxQueue> queue_;  // 2 MB: kept off the stack
    std::unique_ptr<CwIdent> cwid_;
    Spectrum spectrum_;
    CapturePipeline capture_;
    Waterfall waterfall_;
    HellRaster raster_;
    SpectrumAnalyser analyser_;
    TextFeeder feeder_;
    OutputPlayback playback_;
    PttKeyer ptt_;
    Configuration config_;
    bool activated_ = false;
    bool shutDown_ = false;
};

// The about box's text.
std::string AboutText();

}  // namespace sky
