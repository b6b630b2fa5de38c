// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which device an open uses for a name the operator chose, and what to tell the operator
// when that device is not there: the default is opened instead, never silently.
#include <string>
#include <vector>

#include "platform/portaudio/SoundDeviceList.h"

namespace sky {

struct SoundDeviceChoice {
    SoundDeviceKind kind = SoundDeviceKind::Default;
    std::string name;    // the device to open; "" for the default
    std::string notice;  // set when the named device is not there and the default stands in
};

// Looks the name up among the devices of that direction (exact, case and all).
SoundDeviceChoice ChooseSoundDevice(const std::vector<SoundDeviceEntry>& devices,
                                    SoundDirection direction, const std::string& name);

// What the operator is told when the default stands in for the named device: present
// says whether the device was listed (and then failed to open) or not found at all.
std::string FallbackNotice(SoundDirection direction, const std::string& name, bool present);

}  // namespace sky
