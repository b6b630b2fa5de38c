// SPDX-License-Identifier: GPL-3.0-or-later
// skyprint-wav cwid: the Morse ident "DE <call>" as the CW I/D button queues it.
#include <cstdio>
#include <string>

#include "base/Callsign.h"
#include "tools/skyprint-wav/Commands.h"
#include "tools/skyprint-wav/TxToolSupport.h"

namespace sky {

namespace {
// Renders the Morse ident to a sound file by driving a simulated station form instead of building
// the tones here. The checked callsign and frequency are set on the form, its ident action fills
// the transmit queue, and the queue is drained into the samples that are written out.
constexpr const char* kUsage = "skyprint-wav cwid --freq F --call CALL OUT.wav";
}

void CwidHelp() {
    std::printf("usage: %s\n", kUsage);
    std::fputs(
        (std::string("The Morse ident \"DE CALL\" as the ident button queues it.\n") +
         HelpLine(settings::kFrequency, "required") +
         OptionLine("--call", std::string("the callsign the ident sends. ") + kCallsignRule) +
         OptionLine("OUT.wav", "the audio, 11025 Hz mono 16-bit"))
            .c_str(),
        stdout);
}

int RunCwid(int argc, char** argv) {
    Options options(argc, argv, 1, {"freq", "call"}, {});
    if (!options.ok()) return TxUsageError(options.error(), kUsage);
    SpeedAndFrequency sf;
    std::string why;
    if (!ReadSpeedAndFrequency(options, false, sf, why)) return TxUsageError(why, kUsage);
    if (!options.Has("call")) return TxUsageError("--call is required", kUsage);
    if (options.Positional().size() != 1) return TxUsageError("one output file is needed", kUsage);
    // The callsign is checked before the form exists, so a bad one ends as a usage error.
    if (!CheckCallsignOption("call", options.Get("call"), why)) return TxUsageError(why, kUsage);

    SimForm form;
    form.station().SetCallsign(options.Get("call"));
    // Callsign and frequency must both be set before SendIdent, which takes no arguments. This
    // command accepts no speed option, so a fixed 0 is passed.
    ApplySpeedAndFrequency(form, 0, sf.freq);
    form.station().SendIdent();
    std::vector<int16_t> samples;
    DrainQueue(form.station().Tx().Queue(), samples);
    return WriteOutputFile(options.Positional()[0], samples);
}

}  // namespace sky
