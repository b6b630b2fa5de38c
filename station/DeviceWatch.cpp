// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/DeviceWatch.h"

#include <algorithm>
#include <cstdio>

namespace sky {

namespace {

// Words the sound notices and paces the reopening of a lost device. Times are cut to whole seconds
// within their UTC day. Lost starts the schedule, Due is asked against the last attempt, and
// Failed stretches the wait.
std::string UtcHhMmSs(WatchTime t) {
    using namespace std::chrono;
    const auto day = floor<days>(t);
    const hh_mm_ss<seconds> hms(floor<seconds>(t - day));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return text;
}

}  // namespace

std::string SoundDeviceLabel(const std::string& name) {
    return name.empty() || name == "default" ? "System default" : name;
}

std::string NoSoundFromText(const std::string& input, WatchTime since) {
    return "No sound from " + SoundDeviceLabel(input) + " since " + UtcHhMmSs(since);
}

std::string NoSoundToText(const std::string& output, WatchTime since) {
    return "No sound to " + SoundDeviceLabel(output) + " since " + UtcHhMmSs(since) +
           ": Tx OFF, the key is released";
}

std::string SoundBackText(const std::string& input, WatchTime since) {
    return "Sound from " + SoundDeviceLabel(input) + " again since " + UtcHhMmSs(since);
}

// A fresh loss also resets a wait that earlier failures had stretched.
void ReopenSchedule::Lost(WatchTime now) {
    lost_ = true;
    last_ = now;
    wait_ = kFirstWait;
}

bool ReopenSchedule::Due(WatchTime now) const {
    // Without the first test, a clock set back an hour would hold off the next try for that hour.
    return lost_ && (now < last_ || now - last_ >= wait_);
}

void ReopenSchedule::Failed(WatchTime now) {
    last_ = now;
    // Successive failures give 1000, 2000, 4000 and then 4000 ms again.
    wait_ = std::min(wait_ * 2, kLongestWait);
}

}  // namespace sky
