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

// Makes a degraded but repeatable copy of a recording. RunChannel checks the whole command line
// before it opens the input, so a usage mistake costs no work and returns 2, while a failure in
// reading, measuring or writing returns 1. ReadNumber puts the numeric options over the defaults
// in the settings. The signal power is measured on the untouched input, the simulator then works
// in doubles, and one gain is applied in the single conversion to 16 bits at the end.
constexpr const char* kName = "skyprint-wav channel";

constexpr const char* kUsage =
    "usage: skyprint-wav channel IN OUT.wav --snr DB [--doppler HZ]\n"
    "                    [--doppler-rate HZ_PER_S] [--flutter HZ] [--seed N]\n"
    "                    [--level DB]\n";

// Returns the exit status as well as printing, so a caller can leave with a single return
// statement.
int UsageError(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n%s(skyprint-wav channel --help tells more)\n", kName, why.c_str(),
                 kUsage);
    return 2;
}

// Reads --name into `value` (left as it is when absent); false with `why` set when the
// text is not a number.
bool ReadNumber(const Options& o, const char* name, double& value, std::string& why) {
    // An absent option counts as success, so the default the caller put in value stands.
    if (!o.Has(name)) return true;
    const std::string text = o.Get(name);
    char* end = nullptr;
    // strtod sets errno on overflow but never clears it, so a leftover error from an earlier call
    // would reject a good number.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // Each test catches something the others miss. Empty text leaves end on the terminator and
    // would pass as 0; "12dB" stops at the d; "1e999" sets errno; "nan" and "inf" parse without
    // error and fail only isfinite.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(v)) {
        why = std::string("--") + name + " must be a number (got '" + text + "')";
        return false;
    }
    value = v;
    return true;
}

}  // namespace

void ChannelHelp() {
    std::fputs(kUsage, stdout);
    // The ranges and defaults in these texts are typed by hand, not taken from the constants or
    // settings, so a changed limit has to be changed here too.
    const std::string options =
        OptionLine("IN",
                   "a WAV (PCM, float, A-law or mu-law) or FLAC recording at any rate "
                   "(mixed to mono, resampled to 11025 Hz)") +
        OptionLine("OUT.wav",
                   "the result, 11025 Hz mono 16-bit: on the input's own scale when "
                   "it fits, else scaled down until it does (said on stderr)") +
        OptionLine("--snr", "signal to noise ratio in 2500 Hz, -30 to 100 dB (required)") +
        OptionLine("--doppler", "frequency shift at the start, -2500 to 2500 Hz (default 0)") +
        OptionLine("--doppler-rate",
                   "how fast the shift changes, -500 to 500 Hz per second (default 0)") +
        OptionLine("--flutter", "Rayleigh fading bandwidth, 0.01 to 300 Hz; 0 = none (default 0)") +
        OptionLine("--seed",
                   "the random seed, 0 or more (default 1): the same seed gives the "
                   "same output on every machine") +
        OptionLine("--level",
                   "the key-down signal level of the result, -90 to 0 dB from a "
                   "full-scale sine, instead of the input's scale; samples the "
                   "noise then takes beyond 16 bits are clipped, and a warning "
                   "says what share");
    std::fputs(options.c_str(), stdout);
    std::fputs(
        "\n"
        "The path, in this order:\n"
        "  Doppler  the whole signal moves by doppler + doppler-rate * t Hz, t the\n"
        "           seconds since the start of the recording. The shift is\n"
        "           single-sideband (made on the analytic signal): a tone at F comes\n"
        "           out at F + shift, with no mirror image at F - shift.\n"
        "  Flutter  the analytic signal times a complex Gaussian gain: Rayleigh fading\n"
        "           whose spectrum is a Gaussian with a two-sigma width of the given\n"
        "           bandwidth (the Watterson frequency spread). The gain has unit mean\n"
        "           power, so the average signal power is unchanged.\n"
        "  Noise    white Gaussian noise over 0 to 5512.5 Hz. SNR = S / N, where N is\n"
        "           the noise power in 2500 Hz (the whole noise is N * 5512.5 / 2500)\n"
        "           and S the key-down power of the input: its mean power outside\n"
        "           silent stretches (32 or more samples of exact zero). Hell is on-off\n"
        "           keyed, and the mean over the whole file would depend on how much of\n"
        "           the text is blank. A recording without silences is measured whole;\n"
        "           under flutter the SNR is the average one.\n"
        "  Scale    signal and noise are scaled together, so the SNR holds. Without\n"
        "           --level the result keeps the input's scale if it fits in 16 bits;\n"
        "           otherwise it is scaled down just enough to fit, and stderr says by\n"
        "           how much and where the signal's level now stands. Nothing is\n"
        "           clipped without a warning.\n",
        stdout);
}

int RunChannel(int argc, char** argv) {
    // Parsing starts at index 1 because argv[0] is the command name. All six options take a value;
    // the empty last set means there are no bare flags.
    Options o(argc, argv, 1, {"snr", "doppler", "doppler-rate", "flutter", "seed", "level"}, {});
    if (!o.ok()) return UsageError(o.error());
    if (!o.Has("snr")) return UsageError("--snr is required");
    ChannelSettings settings;
    std::string why;
    // The chain stops at the first bad number, so why describes that one. Only the number format
    // is checked here; CheckChannelSettings looks at the values further down.
    if (!ReadNumber(o, "snr", settings.snrDb, why) ||
        !ReadNumber(o, "doppler", settings.dopplerHz, why) ||
        !ReadNumber(o, "doppler-rate", settings.dopplerRateHzPerS, why) ||
        !ReadNumber(o, "flutter", settings.flutterHz, why))
        return UsageError(why);
    // Stays 0.0 without --level, which looks the same as an explicit 0, so the choice of gain
    // below asks o.Has("level") instead of this value.
    double levelDb = 0.0;
    if (!ReadNumber(o, "level", levelDb, why)) return UsageError(why);
    if (levelDb < kChannelMinLevelDb || levelDb > kChannelMaxLevelDb)
        return UsageError("--level must be from " +
                          std::to_string(static_cast<int>(kChannelMinLevelDb)) + " to " +
                          std::to_string(static_cast<int>(kChannelMaxLevelDb)) + " dB (got '" +
                          o.Get("level") + "')");
    // The dashes are put in front of the returned text, so that text has to begin with the
    // option's name.
    if (const std::string bad = CheckChannelSettings(settings); !bad.empty())
        return UsageError("--" + bad);
    // Read as an integer and not through ReadNumber, because a double cannot hold every whole
    // number above 2^53 and nearby seeds would merge.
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
    const double signalPower = ChannelSimulator::SignalPower(recording.samples);
    if (signalPower == 0.0) {
        std::fprintf(stderr, "%s: %s holds only silence: no signal to set the noise against\n",
                     kName, in.c_str());
        return 1;
    }
    const std::vector<double> result = ChannelSimulator(settings).Apply(recording.samples);
    const bool fit = !o.Has("level");
    // FitGain looks at the finished mix, noise included. LevelGain knows only the signal power and
    // the wanted level, so noise peaks can still pass the 16-bit range and be clipped.
    const double gain =
        fit ? ChannelSimulator::FitGain(result) : ChannelSimulator::LevelGain(signalPower, levelDb);
    size_t clipped = 0;
    const std::vector<int16_t> samples = ChannelSimulator::ToPcm16(result, clipped, gain);
    if (fit && gain < 1.0) {
        // The gain applies to amplitude, so it is squared for power. With gain 0.5 and an input at
        // full-scale sine power, this gives 10 * log10(0.25), about -6.0 dB, matching the 20 *
        // log10(0.5) printed as the scaling.
        const double level = 10.0 * std::log10(signalPower * gain * gain / kFullScaleSinePower);
        std::fprintf(stderr,
                     "%s: scaled by %.1f dB to fit 16 bits; the signal's key-down level is %.1f dB "
                     "from full scale\n",
                     kName, 20.0 * std::log10(gain), level);
    }
    // Clipping is a warning only: the file is still written and the status stays 0. A count above
    // zero also means samples is not empty, so the percentage never divides by zero; 100 of 20000
    // prints as 0.5 %.
    if (clipped > 0)
        std::fprintf(stderr,
                     "%s: warning: %zu of %zu samples (%.1f %%) clipped to 16 bits; a lower "
                     "--level, or none, keeps them\n",
                     kName, clipped, samples.size(),
                     100.0 * static_cast<double>(clipped) / static_cast<double>(samples.size()));
    if (const std::string error = WriteWav(out, samples); !error.empty()) {
        std::fprintf(stderr, "%s: %s\n", kName, error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace sky
