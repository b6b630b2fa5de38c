// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/DisplayOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "harness/SimForm.h"
#include "station/Receiver.h"
#include "station/Station.h"

namespace sky {

namespace {

// Highest tone the 11025 Hz output can carry.
constexpr double kMaxFrequency = 5512.5;

bool WholeNumber(const Options& o, const char* name, int lo, int hi, int& out, std::string& error) {
    if (!o.Has(name)) return true;
    const std::string v = o.Get(name);
    char* end = nullptr;
    errno = 0;
    const long x = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || errno != 0 || x < lo || x > hi) {
        error = std::string("--") + name + " must be a whole number from " + std::to_string(lo) +
                " to " + std::to_string(hi) + " (got '" + v + "')";
        return false;
    }
    out = static_cast<int>(x);
    return true;
}

}  // namespace

std::string ParseSpeedOption(const std::string& text, int& item) {
    // Read as a whole number as before, so that every spelling of 0, 1 and 2 that
    // worked still does.
    char* end = nullptr;
    errno = 0;
    const long x = std::strtol(text.c_str(), &end, 10);
    const bool number = !text.empty() && *end == '\0' && errno == 0;
    if (number && x >= 0 && x <= 2) {
        item = static_cast<int>(x);
        return "";
    }
    constexpr long kPerMinute[] = {3, 6, 12};
    for (int i = 0; number && i < 3; ++i)
        if (x == kPerMinute[i]) {
            item = i;
            return "";
        }
    return "--speed must be 3, 6 or 12 characters a minute, or 0, 1 or 2 for the same "
           "speeds (got '" +
           text + "')";
}

std::set<std::string> DisplayOptionNames() {
    return {"speed", "freq", "window", "sens", "threshold"};
}

std::set<std::string> DisplayFlagNames() {
    return {"enhanced", "standard"};
}

std::string ParseDisplayOptions(const Options& options, DisplayOptions& out) {
    std::string error;
    if (options.Has("enhanced") && options.Has("standard"))
        return "--enhanced and --standard exclude each other";
    // Neither: the reading stays as it was (the default, or a raster's with --settings-from).
    if (options.Has("enhanced")) out.enhanced = true;
    if (options.Has("standard")) out.enhanced = false;
    if (options.Has("speed")) {
        int item = 0;
        error = ParseSpeedOption(options.Get("speed"), item);
        if (!error.empty()) return error;
        out.speed = item;
    }
    if (!WholeNumber(options, "window", 0, 2, out.window, error) ||
        !WholeNumber(options, "sens", 1, 100, out.sens, error) ||
        !WholeNumber(options, "threshold", 0, 100, out.threshold, error))
        return error;
    if (options.Has("freq")) {
        const std::string v = options.Get("freq");
        char* end = nullptr;
        errno = 0;
        const double f = std::strtod(v.c_str(), &end);
        if (v.empty() || *end != '\0' || errno != 0 || !std::isfinite(f) || f < 0.0 ||
            f > kMaxFrequency)
            return "--freq must be a frequency in Hz from 0 to 5512.5 (got '" + v + "')";
        out.freq = f;
    }
    return "";
}

void ApplyDisplayOptions(const DisplayOptions& o, Station& station, const DisplayControls& c) {
    if (c.speedGroup->ItemIndex() != o.speed) {
        c.speedGroup->SetItemIndex(o.speed);
        station.SpeedChosen();
    }
    const float f = static_cast<float>(o.freq);
    if (station.State().TxFrequency != f) station.SetTxFrequency(f);
    if (c.windowGroup->ItemIndex() != o.window) {
        c.windowGroup->SetItemIndex(o.window);
        station.WindowWidthChosen();
    }
    if (c.sensitivity->Position() != o.sens) {
        c.sensitivity->SetPosition(o.sens);
        station.SensitivityChanged();
    }
    if (c.threshold->Position() != o.threshold) {
        c.threshold->SetPosition(o.threshold);
        station.ThresholdChanged();
    }
    if (station.ReceiveState().Enhanced != o.enhanced) station.SetEnhancedRaster(o.enhanced);
}

void ApplyDisplayOptions(const DisplayOptions& options, SimForm& form) {
    ApplyDisplayOptions(
        options, form.station(),
        {&form.SpeedGroup, &form.WindowWidthGroup, &form.SensitivitySlider, &form.ThresholdSlider});
}

void ApplyDisplayOptions(const DisplayOptions& o, Receiver& receiver) {
    const Speed speed = SpeedFromItem(o.speed);
    if (receiver.Settings().SpeedIndex != speed) receiver.SetSpeed(speed);
    const float f = static_cast<float>(o.freq);
    if (receiver.Frequency() != f) receiver.Tune(f);
    if (receiver.WindowWidthItem() != o.window) receiver.SetWindowWidth(o.window);
    if (receiver.Sensitivity() != o.sens) receiver.SetSensitivity(o.sens);
    if (receiver.Threshold() != o.threshold) receiver.SetThreshold(o.threshold);
    receiver.SetEnhanced(o.enhanced);
}

}  // namespace sky
