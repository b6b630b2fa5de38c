// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver: the sound input, the analysis, the waterfall and the raster, with the
// settings they read. It owns those settings and the sliders' values; the controls only
// show them. A dead or lost input is said and opened again until it is back.
#include <cstdint>
#include <string>

#include "base/SignalTables.h"
#include "config/SettingsTable.h"
#include "platform/Controls.h"
#include "platform/SoundDevice.h"
#include "platform/WallClock.h"
#include "rx/CapturePipeline.h"
#include "rx/CharacterReader.h"
#include "rx/HellRaster.h"
#include "rx/ReceiveSettings.h"
#include "rx/Spectrum.h"
#include "rx/SpectrumAnalyser.h"
#include "rx/TranscriptLine.h"
#include "rx/Waterfall.h"
#include "station/DeviceWatch.h"
#include "station/NoticeBoard.h"

namespace sky {

// The controls the receiver shows itself on. All must be set.
struct ReceiveControls {
    ImageView* RasterView = nullptr;
    ImageView* WaterfallView = nullptr;
    Label* LowerEdgeLabel = nullptr;  // the waterfall's edge frequencies
    Label* UpperEdgeLabel = nullptr;
    Panel* HoverReadout = nullptr;
    Label* HoverValue = nullptr;
    TextBox* SensitivityEcho = nullptr;
    TextBox* ThresholdEcho = nullptr;
    Timer* AnalysisTimer = nullptr;  // drives AnalysisTick
    Timer* CaptureTimer = nullptr;   // drives CaptureTick
};

// What one analysis tick received: blocks [firstBlock, endBlock) were analysed (those
// passed over are not among them).
struct ReceivedBlocks {
    uint32_t firstBlock = 0;
    uint32_t endBlock = 0;
    bool lineComplete = false;  // the raster scrolled a full line up
    bool inked = false;         // the raster printed a signal
    bool analysed = false;      // the analysis went on by a block at least
    float windowPeak = 0.0f;    // the strongest magnitude in the Hell window in these blocks
};

class Receiver {
public:
    Receiver(const ReceiveControls& controls, SoundInput& input, NoticeBoard& notices,
             const WallClock& clock);
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    // Opens the input and lays out both pictures on their views: the start of listening.
    void Start();
    // Out of receive for a transmission, and back into it.
    void PauseForTransmit();
    void ResumeAfterTransmit();
    // The end: the input closes and is not watched any more.
    void Close();

    // A speed setting in two halves, around what else the station rebuilds: the input
    // stops, the analysis is rebuilt for `speed` and the sliders' values are applied;
    // then the input starts again.
    void BeginSpeed(Speed speed);
    void EndSpeed();
    // The same in one step, for a receiver on its own.
    void SetSpeed(Speed speed) {
        BeginSpeed(speed);
        EndSpeed();
    }

    // The sliders: "Waterfall Sens." 1..100 and "Hell Plot Threshold" 0..100.
    void SetSensitivity(int position);
    void SetThreshold(int position);
    int Sensitivity() const { return sensitivity_; }
    int Threshold() const { return threshold_; }
    // "Window Width" item 0..2; any other leaves the width as it is.
    void SetWindowWidth(int item);
    int WindowWidthItem() const;
    void SetEnhanced(bool on) { settings_.Enhanced = on; }
    // Tunes to the frequency the Hell window and the waterfall's marker sit on; a speed
    // setting keeps it.
    void Tune(float frequency);
    float Frequency() const { return frequency_; }
    // The enhanced reading's tone window sits this far (Hz) from the marker, to the nearest
    // column; 0 puts it back on the marker. A tune or a speed setting keeps the shift.
    void SetToneShiftHz(double hz);
    double ToneShiftHz() const { return toneShiftHz_; }
    // The hover readout over waterfall column x, and its end.
    void Hover(int x);
    void HideHover();
    // The audio frequency the hover readout shows over waterfall column x.
    float HoverFrequencyAt(int x) const;
    // The frequency a click on waterfall column x tunes to.
    float ClickedFrequency(int x) const;

    // The input's name as chosen ("" = the system default), taken at its next open.
    void SetInputDevice(const std::string& name);
    const std::string& InputDevice() const { return inputDevice_; }

    // CaptureTimer's pump.
    void CaptureTick() { capture_.CaptureTick(); }
    // AnalysisTimer's tick: the input is watched, its losses said, and a block analysed.
    ReceivedBlocks AnalysisTick();

    // The next line the character reader finished, one per line the raster printed, in
    // order; false when there is none.
    bool TakeTranscriptLine(TranscriptLine& line) { return reader_.TakeLine(line); }
    // The character reader reads (the start) or rests. Resting it costs the analysis
    // nothing; it starts over when it reads again.
    void SetReading(bool on);
    bool Reading() const { return reading_; }

    const ReceiveSettings& Settings() const { return settings_; }
    const Bitmap& RasterImage() const { return raster_.Image(); }
    const Bitmap& WaterfallImage() const { return waterfall_.Image(); }
    const Spectrum& SpectrumData() const { return spectrum_; }
    uint32_t BlocksCaptured() const { return capture_.BlocksCaptured(); }
    uint32_t BlocksProcessed() const { return analyser_.BlocksProcessed(); }
    // What the input lost since the start.
    CaptureLosses InputLosses() const;
    // Captured block k since the last speed setting (valid while k is among the last 8).
    const int16_t* CapturedBlock(uint32_t k) const { return capture_.Slot(k); }
    // Where the raster prints next, and a place to go on from (a recording's lead).
    int HellRow() const { return raster_.HellRow(); }
    int LineColumns() const { return raster_.LineColumns(); }
    void ResumeRasterAt(int hellRow, int lineColumns) { raster_.ResumeAt(hellRow, lineColumns); }
    // Called after every analysis frame (the offline tool writes the spectra from it).
    void SetFrameObserver(SpectrumAnalyser::FrameObserver observer, void* context) {
        analyser_.SetFrameObserver(observer, context);
    }

    // The pipelines, for the receive tests and benchmarks that drive one by hand.
    CapturePipeline& Capture() { return capture_; }
    const CapturePipeline& Capture() const { return capture_; }
    SpectrumAnalyser& Analyser() { return analyser_; }
    Waterfall& WaterfallDisplay() { return waterfall_; }
    HellRaster& Raster() { return raster_; }
    const HellRaster& Raster() const { return raster_; }
    Spectrum& SpectrumData() { return spectrum_; }
    CharacterReader& Reader() { return reader_; }

private:
    // A dead or lost input is said, closed, and opened again with back-off.
    void WatchInput();
    void ShowSliders();

    ReceiveControls c_;
    SoundInput& input_;
    NoticeBoard& notices_;
    const WallClock& clock_;
    ReceiveSettings settings_;
    GrayMap grays_{};
    Spectrum spectrum_;
    CapturePipeline capture_;
    Waterfall waterfall_;
    HellRaster raster_;
    CharacterReader reader_;
    bool reading_ = true;
    SpectrumAnalyser analyser_;
    int sensitivity_;
    int threshold_;
    float frequency_;
    double toneShiftHz_ = 0.0;
    bool running_ = false;    // the input was opened and is to be kept so
    bool listening_ = false;  // in receive: the input is watched
    std::string inputDevice_;
    uint32_t inkedColumns_ = 0;  // the raster's count when last looked at
    CaptureLosses lossesShown_;
    ReopenSchedule inputReopen_;
};

}  // namespace sky
