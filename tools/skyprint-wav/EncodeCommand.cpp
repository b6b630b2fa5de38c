// SPDX-License-Identifier: GPL-3.0-or-later
// skyprint-wav encode: a text rendered by the Hell synthesizer, one character after another.
#include <cstdio>
#include <memory>
#include <string>

#include "base/SpeedProfile.h"
#include "tools/common/DisplayOptions.h"
#include "tools/skyprint-wav/Commands.h"
#include "tools/skyprint-wav/TxToolSupport.h"
#include "tx/HellSynth.h"

namespace sky {

namespace {
constexpr const char* kUsage = "skyprint-wav encode --speed S --freq F --text TEXT OUT.wav";
}

void EncodeHelp() {
    std::printf("usage: %s\n", kUsage);
    std::fputs((std::string("The Hell audio of TEXT, character by character, exactly as the\n"
                            "transmitter renders it.\n") +
                SpeedHelpLine("required") + HelpLine(settings::kFrequency, "required") +
                OptionLine("--text",
                           "the characters to render; one without a glyph sends nothing, "
                           "a space 28 columns of silence") +
                OptionLine("OUT.wav", "the audio, 11025 Hz mono 16-bit"))
                   .c_str(),
               stdout);
}

int RunEncode(int argc, char** argv) {
    Options options(argc, argv, 1, {"speed", "freq", "text"}, {});
    if (!options.ok()) return TxUsageError(options.error(), kUsage);
    SpeedAndFrequency sf;
    std::string why;
    if (!ReadSpeedAndFrequency(options, true, sf, why)) return TxUsageError(why, kUsage);
    if (!options.Has("text")) return TxUsageError("--text is required", kUsage);
    if (options.Positional().size() != 1) return TxUsageError("one output file is needed", kUsage);

    SimForm form;
    ApplySpeedAndFrequency(form, sf.speed, sf.freq);
    const Station& station = form.station();
    const SpeedProfile& speed = ProfileFor(station.TransmitState().SpeedIndex);
    // The station's tone and ramp, rendered into a queue of our own.
    auto queue = std::make_unique<TxQueue>();
    std::vector<int16_t> samples;
    // One character at a time, drained as it goes: a long text would overrun the ring.
    for (char c : options.Get("text")) {
        SendHellChar(static_cast<uint8_t>(c), speed, station.TransmitState().PhaseIncrement,
                     station.Ramp(), *queue);
        DrainQueue(*queue, samples);
    }
    return WriteOutputFile(options.Positional()[0], samples);
}

}  // namespace sky
