// SPDX-License-Identifier: GPL-3.0-or-later
// skyprint-wav channel: a recording through a simulated aircraft-scatter path (Doppler,
// flutter, noise), so that a receiver can be tried on conditions that repeat exactly.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/common/AudioFiles.h"
#include "tools/common/ChannelSimulator.h"
#include "tools/common/Options.h"
#include "tools/skyprint-wav/Commands.h"

namespace sky {

namespace {

constexpr const char* kName = "skyprint-wav channel";

constexpr const char* kUsage =
    "usage: skyprint-wav channel IN OUT.wav --snr DB [--doppler HZ] [--doppler-rate HZ_PER_S]\n"
    "                    [--flutter HZ] [--seed N]\n";

void ChannelHelp() {
    std::fputs(kUsage, stdout);
    std::fputs(
        "  IN              a WAV (PCM, float, A-law or mu-law) or FLAC recording at any\n"
        "                  rate (mixed to mono, resampled to 11025 Hz)\n"
        "  OUT.wav         the result, 11025 Hz mono 16-bit, on the input's own scale\n"
        "  --snr           signal to noise ratio in 2500 Hz, -30 to 100 dB (required)\n"
        "  --doppler       frequency shift at the start, -2500 to 2500 Hz (default 0)\n"
        "  --doppler-rate  how fast the shift changes, -500 to 500 Hz a second (default 0)\n"
        "  --flutter       Rayleigh fading bandwidth, 0.01 to 300 Hz; 0 = none (default 0)\n"
        "  --seed          the random seed, 0 or more (default 1): the same seed gives the\n"
        "                  same output on every machine\n"
        "\n"
        "The path, in this order:\n"
        "  Doppler  the whole signal moves by doppler + doppler-rate * t Hz, t the seconds\n"
        "           since the start of the recording. The shift is single-sideband (made\n"
        "           on the analytic signal): a tone at F comes out at F + shift, with no\n"
        "           mirror image at F - shift.\n"
        "  Flutter  the analytic signal times a complex Gaussian gain: Rayleigh fading\n"
        "           whose spectrum is a Gaussian with a two-sigma width of the given\n"
        "           bandwidth (the Watterson frequency spread). The gain has unit mean\n"
        "           power, so the average signal power is unchanged.\n"
        "  Noise    white Gaussian noise over 0 to 5512.5 Hz. SNR = S / N, where N is the\n"
        "           noise power in 2500 Hz (the whole noise is N * 5512.5 / 2500) and S\n"
        "           the key-down power of the input: its mean power outside silent\n"
        "           stretches (32 or more samples of exact zero). Hell is on-off keyed,\n"
        "           and the mean over the whole file would depend on how much of the\n"
        "           text is blank. A recording without silences is measured whole; under\n"
        "           flutter the SNR is the average one.\n"
        "The signal is not rescaled: samples beyond 16 bits are clipped, and a warning\n"
        "says how many.\n",
        stdout);
}

int UsageError(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n%s(skyprint-wav channel --help tells more)\n", kName, why.c_str(),
                 kUsage);
    return 2;
}

// Reads --name into `value` (left as it is when absent); false with `why` set when the
// text is not a number.
bool ReadNumber(const Options& o, const char* name, double& value, std::string& why) {
    if (!o.Has(name)) return true;
    const std::string text = o.Get(name);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(v)) {
        why = std::string("--") + name + " must be a number (got '" + text + "')";
        return false;
    }
    value = v;
    return true;
}

}  // namespace

int RunChannel(int argc, char** argv) {
    Options o(argc, argv, 1, {"snr", "doppler", "doppler-rate", "flutter", "seed"}, {"help"});
    if (!o.ok()) return UsageError(o.error());
    if (o.Has("help")) {
        ChannelHelp();
        return 0;
    }
    if (!o.Has("snr")) return UsageError("--snr is required");
    ChannelSettings settings;
    std::string why;
    if (!ReadNumber(o, "snr", settings.snrDb, why) ||
        !ReadNumber(o, "doppler", settings.dopplerHz, why) ||
        !ReadNumber(o, "doppler-rate", settings.dopplerRateHzPerS, why) ||
        !ReadNumber(o, "flutter", settings.flutterHz, why))
        return UsageError(why);
    if (const std::string bad = CheckChannelSettings(settings); !bad.empty())
        return UsageError("--" + bad);
    const auto seed = o.Int("seed", 1, 0, LONG_MAX);
    if (!seed) return UsageError(o.error());
    settings.seed = static_cast<uint64_t>(*seed);
    if (o.Positional().size() != 2) return UsageError("an input and an output file are needed");
    const std::string& in = o.Positional()[0];
    const std::string& out = o.Positional()[1];

    const Recording recording = ReadRecording(in);
    if (!recording.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", kName, recording.error.c_str());
        return 1;
    }
    // The noise is set against the signal: without one there is nothing to measure it by.
    if (ChannelSimulator::SignalPower(recording.samples) == 0.0) {
        std::fprintf(stderr, "%s: %s holds only silence: no signal to set the noise against\n",
                     kName, in.c_str());
        return 1;
    }
    size_t clipped = 0;
    const std::vector<int16_t> samples =
        ChannelSimulator::ToPcm16(ChannelSimulator(settings).Apply(recording.samples), clipped);
    if (clipped > 0)
        std::fprintf(stderr, "%s: warning: %zu of %zu samples clipped to 16 bits\n", kName, clipped,
                     samples.size());
    if (const std::string error = WriteWav(out, samples); !error.empty()) {
        std::fprintf(stderr, "%s: %s\n", kName, error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace sky
