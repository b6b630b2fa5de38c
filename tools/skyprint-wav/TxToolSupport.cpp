// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/skyprint-wav/TxToolSupport.h"

#include <cstdio>

#include "base/Callsign.h"
#include "tools/common/AudioFiles.h"
#include "tools/common/DisplayOptions.h"

namespace sky {

// The steps shared by the transmit-side commands. Options are checked into a speed and a
// frequency, a sim form is set to them, queued samples move into a vector, and the vector goes out
// as a WAV. The checks print nothing and leave their message in `why`; TxUsageError prints such a
// message, and its 2 keeps a usage error apart from the 1 of a failed file write.
int TxUsageError(const std::string& why, const char* usage) {
    if (!why.empty()) std::fprintf(stderr, "skyprint-wav: %s\n", why.c_str());
    std::fprintf(stderr, "usage: %s\n", usage);
    return 2;
}

bool CheckCallsignOption(const std::string& option, const std::string& value, std::string& why) {
    // Lower case is taken, in capitals, as the setup panel takes it.
    if (value.empty() || IsCallsign(UpperCaseCallsign(value))) return true;
    why = "--" + option + ": " + QuoteForMessage(value) + " is not a callsign. " + kCallsignRule;
    return false;
}

bool ReadSpeedAndFrequency(Options& options, bool needSpeed, SpeedAndFrequency& out,
                           std::string& why) {
    if (needSpeed && !options.Has("speed")) {
        why = "--speed is required";
        return false;
    }
    if (!options.Has("freq")) {
        why = "--freq is required";
        return false;
    }
    // Stays 0, a valid item, when the caller does not need a speed and none was given. `out` is
    // written only once both values have passed, so a failure leaves it untouched.
    int speed = 0;
    if (options.Has("speed")) {
        why = ParseSpeedOption(options.Get("speed"), speed);
        if (!why.empty()) return false;
    }
    const auto freq = options.Number(settings::kFrequency, settings::kFrequency.start);
    if (!freq) {
        why = options.error();
        return false;
    }
    out.speed = speed;
    out.freq = static_cast<float>(*freq);
    return true;
}

void ApplySpeedAndFrequency(SimForm& form, int speed, float freq) {
    form.station().SetSpeed(speed);
    form.station().SetTxFrequency(freq);
}

void DrainQueue(TxQueue& queue, std::vector<int16_t>& into) {
    // The level is read once, before the first Take, so the count does not shrink while samples
    // leave the queue.
    for (uint32_t n = queue.Level(); n > 0; --n) into.push_back(queue.Take());
}

int WriteOutputFile(const std::string& path, const std::vector<int16_t>& samples) {
    const std::string error = WriteWav(path, samples);
    if (error.empty()) return 0;
    std::fprintf(stderr, "skyprint-wav: %s\n", error.c_str());
    return 1;
}

}  // namespace sky
