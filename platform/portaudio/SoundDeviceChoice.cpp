// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/portaudio/SoundDeviceChoice.h"

namespace sky {

// Settles which device an open should use: a default name or a listed match gives an empty notice,
// and a name with no match gives the default together with a notice for the operator.
SoundDeviceChoice ChooseSoundDevice(const std::vector<SoundDeviceEntry>& devices,
                                    SoundDirection direction, const std::string& name) {
    SoundDeviceChoice choice;
    if (IsDefaultDeviceName(name)) return choice;
    for (const SoundDeviceEntry& d : devices) {
        if (d.direction != direction || d.name != name) continue;
        choice.kind = d.kind;
        // An entry of kind Default keeps the empty name, so the name is set only for devices
        // opened by it.
        if (d.kind != SoundDeviceKind::Default) choice.name = d.name;
        return choice;
    }
    choice.notice = FallbackNotice(direction, name, false);
    return choice;
}

std::string FallbackNotice(SoundDirection direction, const std::string& name, bool present) {
    const std::string which = DirectionName(direction);
    return "the " + which + " device \"" + name + "\" " +
           (present ? "could not be opened" : "is not there") + "; using the default " + which +
           " instead";
}

}  // namespace sky
