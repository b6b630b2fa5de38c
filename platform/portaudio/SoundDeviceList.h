// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound devices an operator can choose from, by the name to give for each.
//
// Two kinds of names meet here. PortAudio (19.6, as Debian ships it) sees only ALSA: the
// cards by their ALSA names, and the `default` and `pulse` devices through which a sound
// server (PulseAudio, or PipeWire's PulseAudio service) is reached. A USB sound card on a
// desktop is held by the sound server, so there it is one of the server's sinks (playback)
// and sources (capture) and the operator knows it by that name. Both are listed: what
// PortAudio lists, then what the sound server lists (SoundServerDevices.h), and either kind
// opens by its name (OpenChosenStream).
//
// "default" (or "") is the system default device. A name that PortAudio and the sound
// server both know is PortAudio's.
#include <string>
#include <vector>

namespace sky {

enum class SoundDirection { Input, Output };

// How a device is reached.
enum class SoundDeviceKind {
    Default,      // PortAudio's default device
    PortAudio,    // a PortAudio device, by its name
    SoundServer,  // a sink or source of the sound server, through ALSA's pulse device
};

struct SoundDeviceEntry {
    SoundDirection direction = SoundDirection::Input;
    std::string name;  // what to give SetDeviceName
    SoundDeviceKind kind = SoundDeviceKind::Default;
};

// The name of the system default device.
inline constexpr const char* kDefaultSoundDevice = "default";

// "input" or "output".
const char* DirectionName(SoundDirection direction);

// True for the names that mean the system default: "" and "default".
bool IsDefaultDeviceName(const std::string& name);

// Every device as things stand now: the inputs, then the outputs; in each the default
// first (when there is one), then PortAudio's devices, then the sound server's. Starts
// PortAudio for the look and asks the sound server, if one answers (at most about 2 s).
// Empty when there is no device at all.
std::vector<SoundDeviceEntry> ListSoundDevices();

}  // namespace sky
