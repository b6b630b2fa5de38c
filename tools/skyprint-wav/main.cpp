// SPDX-License-Identifier: GPL-3.0-or-later
// skyprint-wav: the station's transmit and receive paths driven from the command line.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/NumberText.h"
#include "base/ProgramInfo.h"
#include "config/SettingsTable.h"
#include "tools/skyprint-wav/Commands.h"

namespace {

// On stdout when asked for, on stderr after a usage error.
void Usage(std::FILE* to) {
    // This is a format string, so a literal percent sign added to the text must be doubled. The
    // two %s near the end take the lowest and highest frequency from the settings table, in that
    // order, which keeps the help in step with the limits.
    std::fprintf(to,
                 "usage: skyprint-wav encode --speed S --freq F --text TEXT OUT.wav\n"
                 "       skyprint-wav cwid --freq F --call CALL OUT.wav\n"
                 "       skyprint-wav transmit --speed S --freq F [--text TEXT] [--beacon TEXT]\n"
                 "                    [--tune] [--cwid CALL] [--watchdog MINUTES] --seconds N\n"
                 "                    OUT.wav\n"
                 "       skyprint-wav transmit --live --speed S --freq F [--text TEXT]\n"
                 "                    [--beacon TEXT] [--tune] [--cwid CALL] [--ptt METHOD]\n"
                 "                    [--output-device NAME] [--watchdog MINUTES] --seconds N\n"
                 "       skyprint-wav decode [--settings-from R0.png] [--speed S] [--freq F]\n"
                 "                    [--window W] [--sens P] [--threshold P] IN [--raster R.png]\n"
                 "                    [--waterfall W.png] [--spectrum S.txt] [--enhanced]\n"
                 "                    [--text] [--watch CALL[,CALL...]]\n"
                 "       skyprint-wav receive --seconds N [--raster R.png] [--waterfall W.png]\n"
                 "                    [--record REC.wav] [--speed S] [--freq F] [--window W]\n"
                 "                    [--sens P] [--threshold P] [--input-device NAME]\n"
                 "                    [--enhanced] [--text] [--watch CALL[,CALL...]]\n"
                 "       skyprint-wav channel IN OUT.wav --snr DB [--doppler HZ]\n"
                 "                    [--doppler-rate HZ_PER_S] [--flutter HZ] [--seed N]\n"
                 "                    [--level DB]\n"
                 "       skyprint-wav aircraft --sbs HOST:PORT | --json URL|FILE\n"
                 "                    --my-locator L [--my-height M] --dx-locator L\n"
                 "                    [--dx-height M] --freq-mhz F [--seconds N] [--at TIME]\n"
                 "       skyprint-wav devices\n"
                 "       skyprint-wav --help | --version\n"
                 "       skyprint-wav COMMAND --help    that command's usage and its options\n"
                 "\n"
                 "  --speed S  3, 6 or 12 characters a minute; 0, 1 and 2 name the same speeds\n"
                 "  --freq F   tone frequency in Hz, %s to %s\n"
                 "  channel    a recording through a simulated aircraft-scatter path: Doppler\n"
                 "             shift and sweep, Rayleigh flutter, noise at an SNR in 2500 Hz\n"
                 "             (skyprint-wav channel --help tells the model)\n"
                 "  aircraft   the next aircraft to cross the path to a partner, from an\n"
                 "             ADS-B decoder's feed: when, how high, their Doppler\n",
                 sky::PlainNumber(sky::settings::kFrequency.min).c_str(),
                 sky::PlainNumber(sky::settings::kFrequency.max).c_str());
}

// Whole words only, so "--helpme" is no match. Serves both the command word and the arguments
// after it.
bool IsHelp(const char* arg) {
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

// The options of any command that take no value.
bool IsFlag(const char* arg) {
    // A name listed here lets a --help right after it count as a request; after any other word
    // that starts with "--" it is read as that option's value.
    for (const char* flag : {"--tune", "--live", "--enhanced", "--standard"})
        if (std::strcmp(arg, flag) == 0) return true;
    return false;
}

// Whether a command's arguments ask for help: --help where an option may stand, not as
// the value of the option before it.
bool AsksForHelp(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        if (!IsHelp(argv[i])) continue;
        // The first argument has nothing before it, and the empty string stands in so that a
        // leading --help counts.
        const char* before = i > 0 ? argv[i - 1] : "";
        // `--tune --help` and `OUT.wav --help` ask for help; in `--freq --help` the word is the
        // value of --freq and goes to the command as it stands.
        const bool valueOfBefore = std::strncmp(before, "--", 2) == 0 && !IsFlag(before);
        // A help word taken as a value does not end the search: in `--cwid -h OUT.wav -h` the
        // second one still counts.
        if (!valueOfBefore) return true;
    }
    return false;
}

}  // namespace

// The first argument picks a row of the command table, and that row's function decides the exit
// code. General help and the version go to stdout with 0; a missing or unknown command gets the
// usage on stderr with 2.
int main(int argc, char** argv) {
    // Must come first: with no arguments argv[1] is a null pointer, which strcmp below may not be
    // given.
    if (argc < 2) {
        Usage(stderr);
        return 2;
    }
    const char* command = argv[1];
    struct Entry {
        const char* name;
        int (*run)(int, char**);
        void (*help)();
    };
    // A row makes a command known to the dispatch and to its own --help. The general usage text is
    // separate and needs its own lines for a new command.
    static const Entry kCommands[] = {
        {"encode", sky::RunEncode, sky::EncodeHelp},
        {"cwid", sky::RunCwid, sky::CwidHelp},
        {"transmit", sky::RunTransmit, sky::TransmitHelp},
        {"decode", sky::RunDecode, sky::DecodeHelp},
        {"receive", sky::RunReceive, sky::ReceiveHelp},
        {"devices", sky::RunDevices, sky::DevicesHelp},
        {"channel", sky::RunChannel, sky::ChannelHelp},
        {"aircraft", sky::RunAircraft, sky::AircraftHelp},
    };
    for (const Entry& e : kCommands) {
        if (std::strcmp(command, e.name) != 0) continue;
        // The search starts after the command word: for `encode --freq 1000 --help` argc is 5 and
        // three words are searched. It comes before the run, so help is given even when required
        // options are missing.
        if (AsksForHelp(argc - 2, argv + 2)) {
            e.help();
            return 0;
        }
        // The command word becomes the callee's argv[0]: `skyprint-wav cwid --freq 800` arrives as
        // three words starting with "cwid".
        return e.run(argc - 1, argv + 1);
    }
    // Reached only when no table name matched. Words after it are ignored, so `skyprint-wav --help
    // encode` prints the general usage.
    if (IsHelp(command)) {
        Usage(stdout);
        return 0;
    }
    if (std::strcmp(command, "--version") == 0) {
        std::printf("skyprint-wav %s\n", SKYPRINT_VERSION);
        return 0;
    }
    std::fprintf(stderr, "skyprint-wav: unknown command '%s'\n", command);
    Usage(stderr);
    return 2;
}
