// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/portaudio/SoundDeviceList.h"

#include <portaudio.h>

#include <algorithm>

#include "platform/portaudio/PortAudioSystem.h"
#include "platform/portaudio/SoundServerDevices.h"

namespace sky {

namespace {

// Builds the device list by merging what PortAudio reports with the sound server's sinks and
// sources, one direction after the other. Every entry goes through one add step that drops empty
// and repeated names, so the order of the add calls decides which kind a shared name gets.
bool Has(const PaDeviceInfo& info, SoundDirection direction) {
    return (direction == SoundDirection::Input ? info.maxInputChannels : info.maxOutputChannels) >
           0;
}

// Adds a device unless one of that direction already has the name: the first kind wins.
void Add(std::vector<SoundDeviceEntry>& devices, SoundDirection direction, const std::string& name,
         SoundDeviceKind kind) {
    // The direction is part of the match, so a card that both records and plays gets an entry in
    // each.
    const bool known = std::any_of(devices.begin(), devices.end(), [&](const SoundDeviceEntry& d) {
        return d.direction == direction && d.name == name;
    });
    if (!known && !name.empty()) devices.push_back({direction, name, kind});
}

}  // namespace

const char* DirectionName(SoundDirection direction) {
    return direction == SoundDirection::Input ? "input" : "output";
}

bool IsDefaultDeviceName(const std::string& name) {
    return name.empty() || name == kDefaultSoundDevice;
}

std::vector<SoundDeviceEntry> ListSoundDevices() {
    std::vector<SoundDeviceEntry> devices;
    // Keeps PortAudio started until the return. The entries copy their names into strings, because
    // the device info belongs to PortAudio and must not be used after its stop.
    PortAudioSystem system;
    if (!system.Ok()) return devices;
    // Only what PortAudio can open is offered: the server's devices open through it too.
    const SoundServerDevices server = QuerySoundServer();
    for (const SoundDirection direction : {SoundDirection::Input, SoundDirection::Output}) {
        const PaDeviceIndex fallback = direction == SoundDirection::Input
                                           ? Pa_GetDefaultInputDevice()
                                           : Pa_GetDefaultOutputDevice();
        // Added first, so a PortAudio device that is itself called "default" is then dropped as
        // known and the name keeps the kind Default.
        if (fallback != paNoDevice)
            Add(devices, direction, kDefaultSoundDevice, SoundDeviceKind::Default);
        // A negative count, which is PortAudio's error code, simply runs the loop zero times.
        for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
            if (info != nullptr && info->name != nullptr && Has(*info, direction))
                Add(devices, direction, info->name, SoundDeviceKind::PortAudio);
        }
        for (const std::string& name :
             direction == SoundDirection::Input ? server.sources : server.sinks)
            Add(devices, direction, name, SoundDeviceKind::SoundServer);
    }
    return devices;
}

}  // namespace sky
