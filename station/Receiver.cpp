// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/Receiver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Constants.h"
#include "base/NumberText.h"
#include "base/SpeedProfile.h"
#include "station/FormDefinition.h"

namespace sky {

namespace {

// Joins the sound input, the analysis and the two pictures into one receiver and mirrors its
// settings on the controls. Captured blocks go through the analyser into the spectrum, the
// waterfall and the raster, which read the shared settings_ by reference, so a changed slider or
// tuning needs no further call. AnalysisTick is the regular step: it watches the input, posts new
// losses, runs the analyser and reports what was gained by comparing counters from before and
// after. A speed change is split into BeginSpeed and EndSpeed, which must be called in that order.
// Pausing and closing clear listening_, so that a deliberate close is not taken for a lost device.
void ShowNumber(TextBox& box, int value) {
    box.Clear();
    box.SetSelTextBuf(std::to_string(value));
}

std::string Times(uint64_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// Names just the losses that are not zero, joined by "; ". The caller posts it when the totals
// have changed.
std::string CaptureNotice(const CaptureLosses& l) {
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    // Whole dropped blocks are turned into samples and added to the single ones, giving one
    // duration. The count is widened before the multiplication, so the product is 64-bit.
    const uint64_t lost = l.lostSamples + uint64_t{l.dropped} * CapturePipeline::kBlockSamples;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", static_cast<double>(lost) / kSampleRate);
    if (lost > 0) add(std::string(seconds) + " of audio lost");
    if (l.overflows > 0) add("the sound system dropped input " + Times(l.overflows, "time"));
    if (l.late > 0) add(Times(l.late, "block") + " taken late");
    if (l.overwritten > 0) add(Times(l.overwritten, "block") + " written over before analysis");
    return "Sound input: " + text;
}

// The waterfall's sensitivity grows with the square of the slider's position.
float SensitivityOf(int position) {
    // Position 50 gives 25 and position 100 gives 100, so the lower half of the slider covers a
    // quarter of the range.
    return static_cast<float>(position * position * 0.01);
}

}  // namespace

// Members are built in the order the header declares them, not the order written here. The
// settings, spectrum and gray map must stay declared ahead of the pipelines that take them, and
// the analyser after all it is handed.
Receiver::Receiver(const ReceiveControls& controls, SoundInput& input, NoticeBoard& notices,
                   const WallClock& clock)
    : c_(controls),
      input_(input),
      notices_(notices),
      clock_(clock),
      capture_(input, notices, *controls.CaptureTimer),
      waterfall_(settings_, spectrum_, grays_),
      raster_(settings_, spectrum_, grays_),
      analyser_(settings_, capture_, spectrum_, waterfall_, raster_, *controls.AnalysisTimer),
      sensitivity_(form::kSensitivity.position),
      threshold_(form::kThreshold.position),
      frequency_(form::kStartFrequency) {
    // A pure table: filled here, no path can read it empty.
    FillGrayMap(grays_);
    // Matches reading_ starting as true. SetReading returns early when nothing changes, so it
    // would not attach the reader itself.
    analyser_.SetReader(&reader_);
    settings_.Sensitivity = SensitivityOf(sensitivity_);
    settings_.Threshold = static_cast<float>(threshold_);
}

// An open that fails needs no handling here: with listening_ set, the next AnalysisTick finds the
// input closed and starts the reopening.
void Receiver::Start() {
    capture_.OpenAudioInput(kSampleRate);
    running_ = true;
    listening_ = true;
    waterfall_.InitWaterfallGeometry(c_.WaterfallView->Width(), c_.WaterfallView->Height());
    raster_.InitRasterGeometry(c_.RasterView->Width(), c_.RasterView->Height());
    raster_.RestartBand();
}

void Receiver::PauseForTransmit() {
    listening_ = false;
    capture_.CloseAudioInput();
}

void Receiver::ResumeAfterTransmit() {
    // Emptied before the open, so nothing left from before the transmission is analysed as new
    // sound.
    capture_.ClearCompletedQueue();
    capture_.OpenAudioInput(kSampleRate);
    listening_ = true;
}

void Receiver::Close() {
    listening_ = false;
    capture_.CloseAudioInput();
}

// The speed is stored first because the marker and the tone shift are both worked out from it. The
// pair ends with EndSpeed; until then a running receiver has its input stopped.
void Receiver::BeginSpeed(Speed speed) {
    if (running_) capture_.StopInput();
    settings_.SpeedIndex = speed;
    settings_.MarkerX = MarkerFor(speed, frequency_);
    // The shift is kept in hertz but applied in columns, so the same hertz must be converted again
    // for the new speed.
    SetToneShiftHz(toneShiftHz_);
    const SpeedProfile& profile = ProfileFor(speed);
    c_.LowerEdgeLabel->SetCaption(profile.lowerLabel);
    c_.UpperEdgeLabel->SetCaption(profile.upperLabel);
    c_.UpperEdgeLabel->SetLeft(profile.upperLabelLeft);
    c_.WaterfallView->SetWidth(profile.imageWidth);

    // The queue and both block counts are cleared together, so captured and processed blocks are
    // numbered from 0 again in step.
    capture_.ClearCompletedQueue();
    capture_.ResetBlocksCaptured();
    analyser_.ResetBlocksProcessed();
    analyser_.BuildHannTable(profile.fftSize);
    reader_.Reset(speed);
    ShowSliders();
}

void Receiver::SetReading(bool on) {
    if (on == reading_) return;
    reading_ = on;
    // Reset before it is attached, so it does not go on from a character left half read when it
    // was rested.
    if (on) reader_.Reset(settings_.SpeedIndex);
    analyser_.SetReader(on ? &reader_ : nullptr);
}

void Receiver::EndSpeed() {
    capture_.ClearCaptureStarted();
    if (running_) {
        capture_.QueueInputBuffers();
        capture_.StartInput();
    }
}

// Applies the held values to the settings as well as showing them.
void Receiver::ShowSliders() {
    settings_.Sensitivity = SensitivityOf(sensitivity_);
    ShowNumber(*c_.SensitivityEcho, sensitivity_);
    settings_.Threshold = static_cast<float>(threshold_);
    ShowNumber(*c_.ThresholdEcho, threshold_);
}

void Receiver::SetSensitivity(int position) {
    sensitivity_ = position;
    settings_.Sensitivity = SensitivityOf(position);
    ShowNumber(*c_.SensitivityEcho, position);
}

void Receiver::SetThreshold(int position) {
    threshold_ = position;
    settings_.Threshold = static_cast<float>(position);
    ShowNumber(*c_.ThresholdEcho, position);
}

void Receiver::SetWindowWidth(int item) {
    if (settings::kWindow.Holds(item)) settings_.HalfWidth = HellRaster::kHalfWidths[item];
}

// Finds the item by exact comparison, which works because SetWindowWidth copies its values from
// this same table. A width not in the table reads as item 0.
int Receiver::WindowWidthItem() const {
    for (int i = 0; i < 3; ++i)
        if (settings_.HalfWidth == HellRaster::kHalfWidths[i]) return i;
    return 0;
}

void Receiver::Tune(float frequency) {
    frequency_ = frequency;
    // The marker must move first: SetToneShiftHz subtracts it to get the shift in columns.
    settings_.MarkerX = MarkerFor(settings_.SpeedIndex, frequency);
    SetToneShiftHz(toneShiftHz_);
}

// A shift that is not finite counts as 0. The limits on the shifted frequency affect the column
// alone, not the stored hertz: tuned to 1000 Hz with a shift of -1500, the window sits at 0 Hz,
// and a later tune to 2000 puts it at 500.
void Receiver::SetToneShiftHz(double hz) {
    toneShiftHz_ = std::isfinite(hz) ? std::clamp(hz, -5000.0, 5000.0) : 0.0;
    if (toneShiftHz_ == 0.0) {
        settings_.ToneShiftX = 0;
        return;
    }
    const float shifted = std::clamp(frequency_ + static_cast<float>(toneShiftHz_), 0.0f,
                                     static_cast<float>(kSampleRate / 2.0));
    settings_.ToneShiftX = MarkerFor(settings_.SpeedIndex, shifted) - settings_.MarkerX;
}

void Receiver::Hover(int x) {
    // To the hertz a column spans, not to the thousandth: no more digits than it resolves.
    const Speed speed = settings_.SpeedIndex;
    c_.HoverValue->SetCaption(
        ReadingText(static_cast<double>(HoverFrequency(speed, x)), ProfileFor(speed).hoverStep));
    c_.HoverReadout->SetVisible(true);
}

void Receiver::HideHover() {
    c_.HoverReadout->SetVisible(false);
}

float Receiver::HoverFrequencyAt(int x) const {
    return HoverFrequency(settings_.SpeedIndex, x);
}

float Receiver::ClickedFrequency(int x) const {
    return ClickFrequency(settings_.SpeedIndex, x);
}

void Receiver::SetInputDevice(const std::string& name) {
    inputDevice_ = name;
    input_.SetDeviceName(name);
}

// The capture cannot know which blocks were written over before analysis, so that count is filled
// in from the analyser.
CaptureLosses Receiver::InputLosses() const {
    CaptureLosses l = capture_.Losses();
    l.overwritten = analyser_.BlocksOverwritten();
    return l;
}

ReceivedBlocks Receiver::AnalysisTick() {
    WatchInput();
    // Totals are compared with those last posted, so a loss is said once and not again at every
    // tick.
    if (const CaptureLosses losses = InputLosses(); !(losses == lossesShown_)) {
        lossesShown_ = losses;
        notices_.Post(CaptureNotice(losses), NoticeBoard::Topic::InputLosses);
    }
    // These counts must be read before the analyser runs, as the results below are differences
    // from them.
    const uint32_t before = analyser_.BlocksProcessed();
    const uint32_t overwrittenBefore = analyser_.BlocksOverwritten();
    const int columnsBefore = raster_.LineColumns();
    analyser_.AnalysisTick();
    ReceivedBlocks got;
    if (analyser_.BlocksProcessed() == before) return got;
    // Blocks passed over were never analysed.
    got.analysed = true;
    // The processed count includes blocks passed over. From 10 to 14 with one overwritten gives 11
    // up to, not including, 14: three blocks analysed.
    got.firstBlock = before + (analyser_.BlocksOverwritten() - overwrittenBefore);
    got.endBlock = analyser_.BlocksProcessed();
    // The line count wraps to 0 as the raster scrolls a full line up.
    got.lineComplete = raster_.LineColumns() < columnsBefore;
    got.windowPeak = raster_.TakeWindowPeak();
    if (raster_.InkedColumns() != inkedColumns_) {
        inkedColumns_ = raster_.InkedColumns();
        got.inked = true;
    }
    c_.WaterfallView->Changed();  // it scrolled: every row moved
    // An empty range to start with; the view is told of rows just when the raster reports a
    // change.
    int first = 0;
    int last = -1;
    if (raster_.TakeChangedRows(first, last)) c_.RasterView->ChangedRows(first, last);
    return got;
}

// Moves between two states, working and lost. A notice is posted on losing the input and another
// on its return; failed attempts in between are silent and just put off the next one.
void Receiver::WatchInput() {
    if (!listening_) return;
    const WatchTime now = clock_.Now();
    if (!inputReopen_.IsLost()) {
        if (capture_.IsOpen() && !capture_.Dead()) return;
        // Closed, never stopped and started again: a dead stream may hang on a start.
        capture_.CloseAudioInput();
        // What the close handed back was never filled.
        capture_.ClearCompletedQueue();
        inputReopen_.Lost(now);
        notices_.Post(NoSoundFromText(inputDevice_, now));
        return;
    }
    if (!inputReopen_.Due(now)) return;
    if (!capture_.TryOpenAudioInput(kSampleRate)) {
        inputReopen_.Failed(now);
        return;
    }
    inputReopen_.Back();
    notices_.Post(SoundBackText(inputDevice_, now));
}

}  // namespace sky
