// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the offline transmit-side commands share: argument checks, a sim station set to
// a speed and a frequency, and the output file.
#include <cstdint>
#include <string>
#include <vector>

#include "harness/SimForm.h"
#include "tools/common/Options.h"
#include "tx/TxQueue.h"

namespace sky {

// Prints why and the command's usage line on stderr; returns the usage exit code 2.
int TxUsageError(const std::string& why, const char* usage);

// --speed (3, 6 or 12, or the item 0..2) and --freq (Hz, kept as the station keeps it: a 32-bit
// float). Both are required; false with options.error() or `missing` set when they are not usable.
struct SpeedAndFrequency {
    int speed = 0;
    float freq = 0.0f;
};
bool ReadSpeedAndFrequency(Options& options, bool needSpeed, SpeedAndFrequency& out,
                           std::string& why);

// The callsign given to `option` (--cwid, --call): "" for none, else a callsign as the station
// takes it. False with `why` set when it is not one.
bool CheckCallsignOption(const std::string& option, const std::string& value, std::string& why);

// Applies a speed and a frequency exactly as the operator's actions do: the speed
// setting first (which sets 1000 Hz the first time), then a frequency as a click sets it.
void ApplySpeedAndFrequency(SimForm& form, int speed, float freq);

// Takes everything waiting in the queue, in order.
void DrainQueue(TxQueue& queue, std::vector<int16_t>& into);

// Writes the WAV file; on failure says so on stderr and returns 1, else 0.
int WriteOutputFile(const std::string& path, const std::vector<int16_t>& samples);

}  // namespace sky
