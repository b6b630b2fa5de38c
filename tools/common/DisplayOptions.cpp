// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/DisplayOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "base/NumberText.h"
#include "harness/SimForm.h"
#include "station/Receiver.h"
#include "station/Station.h"

namespace sky {

namespace {

// The speed group's items as operators say them.
constexpr long kPerMinute[] = {3, 6, 12};

// An absent option returns true with `out` untouched, so the caller's default stands. On failure
// `error` is filled in and `out` keeps its old value.
bool WholeNumber(const Options& o, const WholeSetting& setting, int& out, std::string& error) {
    const char* name = setting.option;
    if (!o.Has(name)) return true;
    const std::string v = o.Get(name);
    char* end = nullptr;
    errno = 0;
    const long long x = std::strtoll(v.c_str(), &end, 10);
    // strtoll stops at the first character it can't use, so "12x" leaves `end` on the x. Empty
    // text would pass that test, because `end` then sits on the terminator, and so it is checked
    // on its own. errno catches a number too big for long long, and Holds sees the value before
    // the cast to int could cut it.
    if (v.empty() || *end != '\0' || errno != 0 || !setting.Holds(x)) {
        error = std::string("--") + name + " must be a whole number from " +
                std::to_string(setting.min) + " to " + std::to_string(setting.max) + " (got '" + v +
                "')";
        return false;
    }
    out = static_cast<int>(x);
    return true;
}

// The same contract as WholeNumber: absent means true and no change, and `out` is written only
// when the value is accepted. strtod also reads exponents, so 1e3 is taken as 1000 before the
// range check.
bool RealNumber(const Options& o, const RealSetting& setting, double& out, std::string& error) {
    const char* name = setting.option;
    if (!o.Has(name)) return true;
    const std::string v = o.Get(name);
    char* end = nullptr;
    errno = 0;
    const double x = std::strtod(v.c_str(), &end);
    if (v.empty() || *end != '\0' || errno != 0 || !setting.Holds(x)) {
        error = std::string("--") + name + " must be a frequency in " + setting.unit + " from " +
                PlainNumber(setting.min) + " to " + PlainNumber(setting.max) + " (got '" + v + "')";
        return false;
    }
    out = x;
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
    // The item numbers are tried first, then the characters a minute: "2" gives item 2 here, while
    // "12" falls through to the loop and also ends as item 2.
    if (number && settings::kSpeed.Holds(x)) {
        item = static_cast<int>(x);
        return "";
    }
    // `number` has to guard the loop, because strtol returns the leading digits of bad text: "6x"
    // yields 6 and would otherwise be taken for item 1.
    for (int i = 0; number && i < 3; ++i)
        if (x == kPerMinute[i]) {
            item = i;
            return "";
        }
    return "--speed must be 3, 6 or 12 characters a minute, or 0, 1 or 2 for the same "
           "speeds (got '" +
           text + "')";
}

std::string SpeedHelpLine(const std::string& use) {
    return OptionLine("--speed", std::string(settings::kSpeed.help) +
                                     " (0, 1 and 2 name the same speeds; " + use + ")");
}

std::string SpeedDefault() {
    // The table's start is an item index, so it goes through kPerMinute to be shown in characters
    // a minute: item 0 reads "default 3".
    return "default " + std::to_string(kPerMinute[settings::kSpeed.start]);
}

std::string DisplayOptionsHelp() {
    namespace k = settings;
    // The "(default)" mark is placed from the settings table, so the help stays right if the
    // starting value changes there.
    const bool enhanced = k::kEnhanced.start != 0;
    return SpeedHelpLine(SpeedDefault()) + HelpLine(k::kFrequency) + HelpLine(k::kWindow) +
           HelpLine(k::kSensitivity) + HelpLine(k::kThreshold) +
           OptionLine("--enhanced",
                      std::string("the raster prints the enhanced reading: weak signals at any "
                                  "input level without the sliders (they then act on the "
                                  "waterfall only); the tone is followed within the window as "
                                  "Doppler moves it") +
                          (enhanced ? " (default)" : "")) +
           OptionLine("--standard",
                      std::string("the raster prints the window's peak under the sliders") +
                          (enhanced ? "" : " (default)"));
}

std::set<std::string> DisplayOptionNames() {
    namespace k = settings;
    // Names are given without the leading dashes, the form in which Options looks them up and
    // stores them.
    return {k::kSpeed.option, k::kFrequency.option, k::kWindow.option, k::kSensitivity.option,
            k::kThreshold.option};
}

std::set<std::string> DisplayFlagNames() {
    return {"enhanced", "standard"};
}

// Fields of `out` are written one by one as their options pass, so after an error message the
// earlier ones may already hold new values. A bad --window, for example, is reported after a good
// --speed has been stored.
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
    // The || chain stops at the first failure, so `error` describes one option, and the options
    // after it in this order are not looked at.
    if (!WholeNumber(options, settings::kWindow, out.window, error) ||
        !WholeNumber(options, settings::kSensitivity, out.sens, error) ||
        !WholeNumber(options, settings::kThreshold, out.threshold, error) ||
        !RealNumber(options, settings::kFrequency, out.freq, error))
        return error;
    return "";
}

// Each control gets its new value before its station method is called, so whatever that method
// reads from the control is already current. A control that already matches is skipped together
// with its call. All four pointers in `c` must be set, as each is dereferenced.
void ApplyDisplayOptions(const DisplayOptions& o, Station& station, const DisplayControls& c) {
    if (c.speedGroup->ItemIndex() != o.speed) {
        c.speedGroup->SetItemIndex(o.speed);
        station.SpeedChosen();
    }
    // Narrowed once, so that the comparison and the set use the same float. A value such as 980.1
    // has no exact float, and the double compared with a stored float would look different on
    // every call.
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

// Picks the station and the four controls out of the form and leaves the work to the overload
// above.
void ApplyDisplayOptions(const DisplayOptions& options, SimForm& form) {
    ApplyDisplayOptions(
        options, form.station(),
        {&form.SpeedGroup, &form.WindowWidthGroup, &form.SensitivitySlider, &form.ThresholdSlider});
}

// With no controls to go through, the receiver's own current values decide what has to change, and
// the speed item is first turned into a Speed. The reading is passed on each time, without a
// comparison.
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
