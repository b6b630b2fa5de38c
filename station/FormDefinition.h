// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main form as it starts: captions, item lists, start values and timer intervals.
// The Qt window, the sim form and the windowless live form all build from these, and
// the station switches between the same captions, so each is written once.
#include <array>

#include "base/Constants.h"
#include "base/SpeedProfile.h"
#include "config/SettingsTable.h"
#include "rx/HellRaster.h"
#include "rx/Waterfall.h"

namespace sky::form {

// Buttons; a toggle's caption shows the state the transmitter holds.
constexpr const char* kTxOn = "Tx ON";
constexpr const char* kTxOff = "Tx OFF";
constexpr const char* kBeaconOn = "Beacon ON";
constexpr const char* kBeaconOff = "Beacon OFF";
constexpr const char* kCwId = "CW I/D";
constexpr const char* kTuneUp = "Tune Up";
constexpr const char* kTuneUpCancel = "Tune Up Cancel";

// "PTT Function" in the setup panel.
constexpr std::array<const char*, 5> kPttItems = {"COM 1", "COM 2", "COM 3", "COM 4", "NONE"};
constexpr int kPttStartItem = 4;
// "Window Width".
constexpr std::array<const char*, 3> kWindowItems = {"100Hz.", "250Hz.", "500Hz."};
constexpr int kWindowStartItem = settings::kWindow.start;
// "Speed": the items are the speed profiles' captions.
constexpr Speed kStartSpeed = static_cast<Speed>(settings::kSpeed.start);
// The transmit frequency of the first start.
constexpr float kStartFrequency = static_cast<float>(settings::kFrequency.start);

struct Slider {
    int min;
    int max;
    int position;
};
constexpr Slider SliderOf(const WholeSetting& s) {
    return {s.min, s.max, s.start};
}
constexpr Slider kSensitivity = SliderOf(settings::kSensitivity);  // "Waterfall Sens."
constexpr Slider kThreshold = SliderOf(settings::kThreshold);      // "Hell Plot Threshold"

// The hover readout's value label starts empty at this left edge.
constexpr int kHoverValueLeft = 112;

// The two pictures' controls.
constexpr int kRasterWidth = HellRaster::kWidth;
constexpr int kRasterHeight = HellRaster::kHeight;
constexpr int kWaterfallWidth = Waterfall::kWidth;
constexpr int kWaterfallHeight = Waterfall::kHeight;

struct TimerStart {
    int intervalMs;
    bool enabled;
};
constexpr TimerStart kAnalysisTimer{100, true};  // analysis
constexpr TimerStart kRefillTimer{10, true};     // output refill
constexpr TimerStart kCaptureTimer{2, true};     // capture pump
// CW ident lockout: the station sets its interval each time it locks the button.
constexpr TimerStart kIdentLockTimer{1000, false};
// Transmit watchdog: the station sets its interval at each Tx ON.
constexpr TimerStart kWatchdogTimer{settings::kWatchdog.start * 60000, false};
// Sked period switches: off until a sked starts, which sets its interval to each switch.
constexpr TimerStart kSkedTimer{1000, false};

// The notice line under the raster.
constexpr int kNoticeLeft = 8;
// The PTT readout: under the transmit buttons, on the notice's row.
constexpr int kPttReadoutLeft = 528;

}  // namespace sky::form
