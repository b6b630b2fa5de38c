// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sinks and sources of the sound server (PulseAudio, or PipeWire's PulseAudio
// service), and how PortAudio opens one of them by name.
//
// The names come from libpulse's introspection, asked once per look on a private main
// loop. Opening goes through ALSA's `pulse` device with the server's device name as its
// argument (`pulse:DEVICE="loop.monitor"`), handed to PortAudio as an ALSA device string.
// That is the stream's own choice: setting PULSE_SINK / PULSE_SOURCE in the environment
// around the open would reach the same device, but changes the whole process's environment
// while other threads (the window's, the sound drivers') may be reading it.
#include <string>
#include <vector>

namespace sky {

struct SoundServerDevices {
    bool reached = false;              // a server answered
    std::vector<std::string> sinks;    // playback devices, in the server's order
    std::vector<std::string> sources;  // capture devices, monitors of the sinks included
};

// Asks the server the environment points at (never starts one). Gives up after about 2 s.
SoundServerDevices QuerySoundServer();

// The ALSA device string that opens the server's device name through ALSA's pulse device;
// "" for a name that cannot be written into one (a quote or backslash in it).
std::string SoundServerPcm(const std::string& name);

}  // namespace sky
