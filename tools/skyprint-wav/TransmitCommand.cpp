// SPDX-License-Identifier: GPL-3.0-or-later
// skyprint-wav transmit: a whole transmission in virtual time, written as the output
// device played it; with --live the same transmission goes to the real devices.
#include <cmath>
#include <cstdio>
#include <string>

#include "base/Callsign.h"
#include "base/PttMethod.h"
#include "tools/common/DisplayOptions.h"
#include "tools/skyprint-wav/Commands.h"
#include "tools/skyprint-wav/TransmitOptions.h"
#include "tools/skyprint-wav/TxToolSupport.h"
#include "tx/OutputPlayback.h"

namespace sky {

namespace {

constexpr const char* kUsage =
    "skyprint-wav transmit [--live [--ptt METHOD] [--output-device NAME]]\n"
    "                --speed S --freq F [--text TEXT] [--beacon TEXT] [--tune]\n"
    "                [--cwid CALL] [--watchdog MINUTES] --seconds N OUT.wav";
// The offline run keeps every played sample in memory: an hour is about 80 MB.
constexpr double kMaxOfflineSeconds = 3600.0;
constexpr double kMaxLiveSeconds = 86400.0;

// The text is typed key by key, and the box turns each Return into CR LF: a line break
// written CR LF, CR or LF becomes the one Return an operator would press for it.
std::string OneReturnPerLineBreak(const std::string& text) {
    std::string keys;
    keys.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        keys += text[i] == '\n' ? '\r' : text[i];
    }
    return keys;
}

// Parses the command line; returns 0 when `out` is complete, else the usage exit code.
int ParseTransmitOptions(int argc, char** argv, bool& live, TransmitOptions& out) {
    Options options(
        argc, argv, 1,
        {"speed", "freq", "text", "beacon", "cwid", "seconds", "ptt", "output-device", "watchdog"},
        {"tune", "live"});
    if (!options.ok()) return TxUsageError(options.error(), kUsage);
    live = options.Has("live");
    SpeedAndFrequency sf;
    std::string why;
    if (!ReadSpeedAndFrequency(options, true, sf, why)) return TxUsageError(why, kUsage);
    if (!options.Has("seconds")) return TxUsageError("--seconds is required", kUsage);
    const double most = live ? kMaxLiveSeconds : kMaxOfflineSeconds;
    const auto seconds = options.Number("seconds", 0.0, 0.0, most);
    if (!seconds) return TxUsageError(options.error(), kUsage);
    if (*seconds <= 0.0) return TxUsageError("--seconds must be more than 0", kUsage);
    // Live, the station's own watchdog guards the transmitter; offline a run is as long as
    // asked unless a watchdog is given.
    const auto watchdog = options.Int(settings::kWatchdog, live ? settings::kWatchdog.start : 0);
    if (!watchdog) return TxUsageError(options.error(), kUsage);
    if (options.Has("ptt") && !live) return TxUsageError("--ptt needs --live", kUsage);
    PttMethod ptt;
    if (options.Has("ptt") && !ParsePttMethod(options.Get("ptt"), ptt, why))
        return TxUsageError("--ptt: " + why, kUsage);
    if (options.Has("output-device") && !live)
        return TxUsageError("--output-device needs --live", kUsage);
    if (!CheckCallsignOption("cwid", options.Get("cwid"), why)) return TxUsageError(why, kUsage);
    const size_t files = options.Positional().size();
    if (files > 1 || (!live && files == 0))
        return TxUsageError(live ? "at most one output file" : "one output file is needed", kUsage);

    out.speed = sf.speed;
    out.freq = sf.freq;
    out.text = OneReturnPerLineBreak(options.Get("text"));
    out.beacon = options.Has("beacon");
    out.beaconText = OneReturnPerLineBreak(options.Get("beacon"));
    out.tune = options.Has("tune");
    out.cwid = options.Has("cwid");
    out.cwidCall = options.Get("cwid");
    out.seconds = *seconds;
    out.pttPort = options.Get("ptt");
    out.outputDevice = options.Get("output-device");
    out.watchdogMinutes = static_cast<int>(*watchdog);
    out.outputPath = files == 1 ? options.Positional()[0] : "";
    return 0;
}

// Runs the transmission on a sim station; returns what the output device played from
// its open on, in whole blocks, the first block that reaches the duration the last.
std::vector<int16_t> PlayOffline(const TransmitOptions& o) {
    SimForm form;
    Station& station = form.station();
    // Before the speed setting, so that the ident it renders carries the callsign.
    station.SetCallsign(o.cwidCall);
    station.SetWatchdogMinutes(o.watchdogMinutes);
    ApplySpeedAndFrequency(form, o.speed, o.freq);
    form.TypeSend(o.text);
    if (o.beacon) {
        form.TypeInto(form.BeaconBox, o.beaconText);
        station.ToggleBeacon();
    }
    station.ToggleTransmit();
    // Both before the first refill; the ident first, since tuning locks its button.
    if (o.cwid) station.SendIdent();
    if (o.tune) station.ToggleTune();

    constexpr int kBlock = OutputPlayback::kBlockSamples;
    const auto blocks = static_cast<size_t>(std::ceil(o.seconds * kSampleRate / kBlock));
    const size_t wanted = blocks * kBlock;
    // A block plays every kBlock samples of virtual time; the bound only guards the loop.
    for (size_t step = 0; form.output->Played().size() < wanted && step < blocks + 8; ++step)
        form.clock.AdvanceSamples(kBlock);
    std::vector<int16_t> played = form.output->Played();
    if (played.size() > wanted) played.resize(wanted);
    if (station.TransmitState().TxActive) {
        station.ToggleTransmit();
    } else if (!form.NoticeLine.Caption().empty()) {
        // The watchdog ended it: the file is as long as the transmission was.
        std::fprintf(stderr, "skyprint-wav: %s\n", form.NoticeLine.Caption().c_str());
    }
    return played;
}

}  // namespace

void TransmitHelp() {
    std::printf("usage: %s\n", kUsage);
    char seconds[128];
    std::snprintf(seconds, sizeof seconds,
                  "how long to transmit: more than 0, at most %g (%g with --live)",
                  kMaxOfflineSeconds, kMaxLiveSeconds);
    char watchdog[64];
    std::snprintf(watchdog, sizeof watchdog, "default %d with --live, none offline",
                  settings::kWatchdog.start);
    std::fputs(
        (std::string(
             "A whole transmission in simulated time: what the sound card would play from the\n"
             "moment it opens, priming silence included. With --live the same transmission\n"
             "goes to the real sound card in real time; Ctrl+C, SIGTERM or SIGHUP end it\n"
             "cleanly and unkey.\n") +
         SpeedHelpLine("required") + HelpLine(settings::kFrequency, "required") +
         OptionLine("--text",
                    "typed into the send box before the start; a line break is one "
                    "Return") +
         OptionLine("--beacon", "switches the beacon on with TEXT in the beacon box") +
         OptionLine("--tune", "the tuning tone from the start") +
         OptionLine("--cwid", std::string("the CW ident \"DE CALL\" right after the start. ") +
                                  kCallsignRule) +
         HelpLine(settings::kWatchdog, watchdog) + OptionLine("--seconds", seconds) +
         OptionLine("--live", "on the real sound card in real time; OUT.wav is then optional") +
         OptionLine("--ptt",
                    "(with --live) how the transmitter is keyed: NONE, COM1..COM9 or a /dev/ "
                    "path (with :RTS or :DTR for one line only), rigctld, rigctld:HOST:PORT "
                    "or hamlib:MODEL:DEVICE[:BAUD]; without it nothing is keyed") +
         OptionLine("--output-device",
                    "(with --live) the sound output by a name the devices command lists; a "
                    "name that is not there gets a warning and the default is used") +
         OptionLine("OUT.wav", "what the sound card played, 11025 Hz mono 16-bit"))
            .c_str(),
        stdout);
}

int RunTransmit(int argc, char** argv) {
    bool live = false;
    TransmitOptions options;
    if (const int usage = ParseTransmitOptions(argc, argv, live, options); usage != 0) return usage;
    if (live) return RunLiveTransmit(options);
    return WriteOutputFile(options.outputPath, PlayOffline(options));
}

}  // namespace sky
