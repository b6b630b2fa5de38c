// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receive display settings the offline commands take on the command line, and
// how they reach a station: through the same controls and handlers as the operator.
#include <set>
#include <string>

#include "platform/sim/SimControls.h"
#include "tools/common/Options.h"

namespace sky {

class Receiver;
class SimForm;
class Station;

// Each starts where the station's setting does (config/SettingsTable.h).
struct DisplayOptions {
    int speed = settings::kSpeed.start;          // item of the speed group (see ParseSpeedOption)
    double freq = settings::kFrequency.start;    // --freq Hz, the transmit (and Hell window) one
    int window = settings::kWindow.start;        // --window, item of the window-width group
    int sens = settings::kSensitivity.start;     // --sens, waterfall sensitivity slider
    int threshold = settings::kThreshold.start;  // --threshold, Hell plot threshold slider
    bool enhanced = settings::kEnhanced.start != 0;  // --enhanced / --standard
};

// --speed as operators give it: 3, 6 or 12 characters a minute, or the speed group's
// item 0, 1 or 2 that scripts have always used (the two sets do not overlap). Sets `item`
// and returns "", or returns a message naming --speed and what it takes.
std::string ParseSpeedOption(const std::string& text, int& item);

// --speed's line in a command's help, with `use` ("required", or its default) after the
// numbers it takes.
std::string SpeedHelpLine(const std::string& use);
// "default 3": the speed a station starts at, as --speed writes it.
std::string SpeedDefault();

// The help of every display option, in a command's help: speed, frequency, window,
// sensitivity, threshold and the two readings.
std::string DisplayOptionsHelp();

// The valued option names ParseDisplayOptions reads, for building an Options.
std::set<std::string> DisplayOptionNames();
// The flags it reads: --enhanced and --standard (the raster's two ways of reading).
std::set<std::string> DisplayFlagNames();

// Reads and checks the display options; absent ones keep their defaults. Returns ""
// or a message naming the bad option and its allowed range.
std::string ParseDisplayOptions(const Options& options, DisplayOptions& out);

// The controls a station was built over that the settings go through.
struct DisplayControls {
    SimRadioGroup* speedGroup = nullptr;   // SpeedGroup
    SimRadioGroup* windowGroup = nullptr;  // WindowWidthGroup
    SimTrackBar* sensitivity = nullptr;    // SensitivitySlider
    SimTrackBar* threshold = nullptr;      // ThresholdSlider
};

// Applies the settings after start-up as the operator would: each control that differs
// is set and its handler called (speed, then frequency, window width, sensitivity,
// threshold), then the raster's reading. The frequency goes in as a waterfall click
// would put it.
void ApplyDisplayOptions(const DisplayOptions& options, Station& station,
                         const DisplayControls& controls);
void ApplyDisplayOptions(const DisplayOptions& options, SimForm& form);
// The same, in the same order, straight into a started receiver.
void ApplyDisplayOptions(const DisplayOptions& options, Receiver& receiver);

}  // namespace sky
