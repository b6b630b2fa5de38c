// SPDX-License-Identifier: GPL-3.0-or-later
// skyprint-wav devices: the sound devices to choose from, one a line: "input" or "output",
// a tab, and the name to give --input-device or --output-device.
#include <cstdio>

#include "platform/portaudio/SoundDeviceList.h"
#include "tools/common/Options.h"
#include "tools/skyprint-wav/Commands.h"

namespace sky {

namespace {
constexpr const char* kUsage = "usage: skyprint-wav devices\n";
}

void DevicesHelp() {
    std::fputs(kUsage, stdout);
    std::fputs(
        "The sound devices to choose from, one a line: \"input\" or \"output\", a tab,\n"
        "and the NAME to give --input-device or --output-device. The system default\n"
        "(\"default\") comes first, then the ALSA devices, then the sound server's sinks\n"
        "and sources (a USB sound card shows as both). It takes no options.\n",
        stdout);
}

int RunDevices(int argc, char** argv) {
    Options options(argc, argv, 1, {}, {});
    std::string why = options.error();
    if (why.empty() && !options.Positional().empty()) why = "unexpected " + options.Positional()[0];
    if (!why.empty()) {
        std::fprintf(stderr, "skyprint-wav devices: %s\n%s", why.c_str(), kUsage);
        return 2;
    }
    const std::vector<SoundDeviceEntry> devices = ListSoundDevices();
    if (devices.empty()) {
        std::fprintf(stderr, "skyprint-wav devices: no sound device found\n");
        return 1;
    }
    for (const SoundDeviceEntry& d : devices)
        std::printf("%s\t%s\n", DirectionName(d.direction), d.name.c_str());
    return 0;
}

}  // namespace sky
