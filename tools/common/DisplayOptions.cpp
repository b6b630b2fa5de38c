#include "tools/common/DisplayOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "harness/SimForm.h"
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

std::set<std::string> DisplayOptionNames() {
    return {"speed", "freq", "window", "sens", "threshold"};
}

std::string ParseDisplayOptions(const Options& options, DisplayOptions& out) {
    std::string error;
    if (!WholeNumber(options, "speed", 0, 2, out.speed, error) ||
        !WholeNumber(options, "window", 0, 2, out.window, error) ||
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
        station.RadioGroup3Click();
    }
    const float f = static_cast<float>(o.freq);
    if (station.State().TxFrequency != f) station.SetTxFrequency(f);
    if (c.windowGroup->ItemIndex() != o.window) {
        c.windowGroup->SetItemIndex(o.window);
        station.RadioGroup2Click();
    }
    if (c.sensitivity->Position() != o.sens) {
        c.sensitivity->SetPosition(o.sens);
        station.TrackBar1Change();
    }
    if (c.threshold->Position() != o.threshold) {
        c.threshold->SetPosition(o.threshold);
        station.TrackBar3Change();
    }
}

void ApplyDisplayOptions(const DisplayOptions& options, SimForm& form) {
    ApplyDisplayOptions(options, form.station(),
                        {&form.RadioGroup3, &form.RadioGroup2, &form.TrackBar1, &form.TrackBar3});
}

}  // namespace sky
