// skyprint-wav: the station's transmit and receive paths driven from the command line.
#include <cstdio>
#include <cstring>

#include "tools/skyprint-wav/Commands.h"

namespace {

void Usage() {
    std::fprintf(
        stderr,
        "usage: skyprint-wav encode --speed S --freq F --text TEXT OUT.wav\n"
        "       skyprint-wav cwid --freq F --call CALL OUT.wav\n"
        "       skyprint-wav transmit --speed S --freq F [--text TEXT] [--beacon TEXT]\n"
        "                    [--tune] [--cwid CALL] [--watchdog MINUTES] --seconds N OUT.wav\n"
        "       skyprint-wav transmit --live --speed S --freq F [--text TEXT]\n"
        "                    [--beacon TEXT] [--tune] [--cwid CALL] [--ptt METHOD]\n"
        "                    [--output-device NAME] [--watchdog MINUTES] --seconds N\n"
        "       skyprint-wav decode [--speed S] [--freq F] [--window W] [--sens P]\n"
        "                    [--threshold P] IN --raster R.png [--waterfall W.png]\n"
        "                    [--spectrum S.txt]\n"
        "       skyprint-wav receive --seconds N --raster R.png [--waterfall W.png]\n"
        "                    [--record REC.wav] [--speed S] [--freq F] [--window W]\n"
        "                    [--sens P] [--threshold P] [--input-device NAME]\n"
        "       skyprint-wav devices\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        Usage();
        return 2;
    }
    const char* command = argv[1];
    struct Entry {
        const char* name;
        int (*run)(int, char**);
    };
    static const Entry kCommands[] = {
        {"encode", sky::RunEncode}, {"cwid", sky::RunCwid},       {"transmit", sky::RunTransmit},
        {"decode", sky::RunDecode}, {"receive", sky::RunReceive}, {"devices", sky::RunDevices},
    };
    for (const Entry& e : kCommands)
        if (std::strcmp(command, e.name) == 0) return e.run(argc - 1, argv + 1);
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        Usage();
        return 0;
    }
    std::fprintf(stderr, "skyprint-wav: unknown command '%s'\n", command);
    Usage();
    return 2;
}
