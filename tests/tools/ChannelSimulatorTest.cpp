// SPDX-License-Identifier: GPL-3.0-or-later
// The channel simulator measured from its output: the noise against the key-down power,
// where a Doppler shift and sweep put a tone, how fast and how deep the flutter fades;
// then `skyprint-wav channel` on files.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/ToolRun.h"
#include "tools/common/ChannelSimulator.h"

namespace sky {
namespace {

constexpr double kRate = 11025.0;
constexpr double kPi = std::numbers::pi;
// Far enough down that the measurements of frequency and fading see no noise.
constexpr double kNoNoiseDb = 100.0;

// A tone from the start; with `keyed` seconds given, on and off by turns for that long
// each, exact zeros while off as a Hell transmitter leaves them.
std::vector<int16_t> Tone(double freq, double seconds, double amplitude, double keyed = 0.0) {
    std::vector<int16_t> x(static_cast<size_t>(seconds * kRate));
    for (size_t n = 0; n < x.size(); ++n) {
        const double t = static_cast<double>(n) / kRate;
        const bool on = keyed == 0.0 || static_cast<long>(t / keyed) % 2 == 0;
        x[n] = on ? static_cast<int16_t>(std::lround(amplitude * std::cos(2 * kPi * freq * t)))
                  : int16_t{0};
    }
    return x;
}

std::vector<double> Through(const ChannelSettings& settings, const std::vector<int16_t>& x) {
    return ChannelSimulator(settings).Apply(x);
}

// Upward zero crossings between two times, placed between samples by straight lines.
double MeasuredFrequency(const std::vector<double>& y, double from, double to) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (auto n = static_cast<size_t>(from * kRate); n + 1 < static_cast<size_t>(to * kRate); ++n) {
        if (y[n] >= 0.0 || y[n + 1] < 0.0) continue;
        const double at = static_cast<double>(n) + -y[n] / (y[n + 1] - y[n]);
        if (first < 0.0) first = at;
        last = at;
        ++crossings;
    }
    return (crossings - 1) / ((last - first) / kRate);
}

// Power at one frequency between two times, Hann-windowed so that a strong tone nearby
// does not leak into it.
double PowerAt(const std::vector<double>& y, double freq, double from, double to) {
    const auto a = static_cast<size_t>(from * kRate), b = static_cast<size_t>(to * kRate);
    std::complex<double> sum = 0.0;
    for (size_t n = a; n < b; ++n) {
        const double hann = 0.5 - 0.5 * std::cos(2 * kPi * (n - a) / (b - a));
        sum += y[n] * hann * std::polar(1.0, -2 * kPi * freq * n / kRate);
    }
    return std::norm(sum);
}

double Db(double ratio) {
    return 10.0 * std::log10(ratio);
}

TEST(ChannelSimulator, SignalPowerIsTheKeyDownPower) {
    const double a = 8000.0;
    // Half the time keyed: the whole file's mean would be a^2 / 4.
    EXPECT_NEAR(ChannelSimulator::SignalPower(Tone(1000, 4, a, 0.25)), a * a / 2, a * a * 1e-3);
    // No silent stretch: measured whole, short runs of zeros and all.
    std::vector<int16_t> steps(4000);
    for (size_t n = 0; n < steps.size(); ++n) steps[n] = n % 40 < 30 ? 0 : 100;
    EXPECT_DOUBLE_EQ(ChannelSimulator::SignalPower(steps), 100.0 * 100.0 / 4);
    EXPECT_EQ(ChannelSimulator::SignalPower(std::vector<int16_t>(5000, 0)), 0.0);
    EXPECT_EQ(ChannelSimulator::SignalPower({}), 0.0);
}

TEST(ChannelSimulator, NoiseHasTheAskedSnrInTwoAndAHalfKilohertz) {
    const double a = 8000.0;
    const std::vector<int16_t> x = Tone(1000, 30, a, 0.3);
    for (const double snr : {-10.0, 0.0, 12.5, 40.0}) {
        SCOPED_TRACE(snr);
        const std::vector<double> y = Through({.snrDb = snr}, x);
        ASSERT_EQ(y.size(), x.size());
        double sum = 0.0;
        for (size_t n = 0; n < x.size(); ++n) sum += (y[n] - x[n]) * (y[n] - x[n]);
        // White over 0..5512.5 Hz: the part in 2500 Hz is 2500 / 5512.5 of it.
        const double in2500 = sum / static_cast<double>(x.size()) * 2500.0 / 5512.5;
        EXPECT_NEAR(Db(a * a / 2 / in2500), snr, 0.5);
    }
}

TEST(ChannelSimulator, DopplerMovesAToneWithoutAnImage) {
    struct Case {
        double tone, shift;
    };
    // Tones near both ends of the band too, where a Hilbert transformer is weakest.
    const Case cases[] = {
        {1000, 37.5}, {1000, -120}, {1000, 2500}, {100, 400}, {5000, 300},
    };
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.tone << " Hz shifted " << c.shift << " Hz");
        const std::vector<double> y =
            Through({.snrDb = kNoNoiseDb, .dopplerHz = c.shift}, Tone(c.tone, 6, 8000));
        EXPECT_NEAR(MeasuredFrequency(y, 1, 5), c.tone + c.shift, 0.1);
        const double wanted = PowerAt(y, c.tone + c.shift, 1, 5);
        // A mixer would leave as much at tone - shift; nothing of the input stays either.
        EXPECT_LT(Db(PowerAt(y, c.tone - c.shift, 1, 5) / wanted), -60.0);
        EXPECT_LT(Db(PowerAt(y, c.tone, 1, 5) / wanted), -60.0);
    }
}

TEST(ChannelSimulator, ASweepMovesTheToneByRateTimesTime) {
    struct Case {
        double shift, rate;
    };
    for (const Case c : {Case{-10.0, 15.0}, Case{50.0, -8.5}}) {
        SCOPED_TRACE(c.rate);
        const std::vector<double> y =
            Through({.snrDb = kNoNoiseDb, .dopplerHz = c.shift, .dopplerRateHzPerS = c.rate},
                    Tone(1200, 10, 8000));
        // Over a second the frequency rises evenly: its mean is the one at the middle.
        for (double t = 1.5; t < 9.0; t += 2.0)
            EXPECT_NEAR(MeasuredFrequency(y, t - 0.5, t + 0.5), 1200 + c.shift + c.rate * t, 0.1)
                << "at " << t << " s";
    }
}

TEST(ChannelSimulator, FlutterIsRayleighFadingOfTheAskedBandwidth) {
    // 10 samples a cycle: summing one cycle of the tone times exp(-jwt) leaves the gain.
    constexpr double kFreq = kRate / 10;
    constexpr double kAmplitude = 8000.0;
    struct Case {
        double bandwidth, seconds;
    };
    for (const Case c : {Case{4.0, 60.0}, Case{40.0, 15.0}}) {
        SCOPED_TRACE(c.bandwidth);
        const std::vector<double> y =
            Through({.snrDb = kNoNoiseDb, .flutterHz = c.bandwidth, .seed = 11},
                    Tone(kFreq, c.seconds, kAmplitude));
        std::vector<std::complex<double>> gain(y.size() / 10);
        for (size_t k = 0; k < gain.size(); ++k) {
            std::complex<double> sum = 0.0;
            for (size_t i = 0; i < 10; ++i)
                sum += y[10 * k + i] * std::polar(1.0, -2 * kPi * i / 10);
            gain[k] = sum * 2.0 / (10 * kAmplitude);
        }
        double power = 0.0;
        size_t deep = 0;
        for (const auto& g : gain) {
            power += std::norm(g);
            deep += std::norm(g) < 0.1;
        }
        // Unit mean power; a Rayleigh envelope is below a tenth of it 1 - exp(-0.1) of the time.
        EXPECT_NEAR(power / gain.size(), 1.0, 0.2);
        EXPECT_NEAR(static_cast<double>(deep) / gain.size(), 1 - std::exp(-0.1), 0.04);

        // A Gaussian spectrum of two-sigma width B correlates as exp(-2 pi^2 sigma^2 tau^2):
        // the correlation halves after sqrt(ln 2 / 2) / (pi sigma).
        const double sigma = c.bandwidth / 2;
        const double halfLag = std::sqrt(std::log(2.0) / 2) / (kPi * sigma);
        double before = 1.0, lag = -1.0;
        for (size_t l = 1; l < gain.size() / 4 && lag < 0.0; ++l) {
            std::complex<double> sum = 0.0;
            for (size_t k = 0; k + l < gain.size(); ++k) sum += gain[k] * std::conj(gain[k + l]);
            const double rho = std::abs(sum) / power;
            if (rho < 0.5) lag = (static_cast<double>(l) - (0.5 - rho) / (before - rho)) * 10;
            before = rho;
        }
        EXPECT_NEAR(lag / kRate, halfLag, 0.2 * halfLag);
    }
}

TEST(ChannelSimulator, TheSeedFixesTheOutput) {
    const std::vector<int16_t> x = Tone(1000, 2, 8000, 0.1);
    const ChannelSettings s{.snrDb = 6, .dopplerHz = 20, .flutterHz = 3, .seed = 42};
    const std::vector<double> once = Through(s, x);
    EXPECT_EQ(Through(s, x), once);
    ChannelSettings other = s;
    other.seed = 43;
    EXPECT_NE(Through(other, x), once);
}

TEST(ChannelSimulator, SettingsOutsideTheirRangesAreRefusedByName) {
    struct Case {
        ChannelSettings settings;
        const char* name;  // "" = valid
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {{.snrDb = -30}, ""},
        {{.snrDb = 100, .dopplerHz = -2500, .dopplerRateHzPerS = 500, .flutterHz = 300}, ""},
        {{.dopplerHz = 2500, .dopplerRateHzPerS = -500, .flutterHz = 0.01}, ""},
        {{.snrDb = -30.5}, "snr"},
        {{.snrDb = nan}, "snr"},
        {{.snrDb = 100.1}, "snr"},
        {{.dopplerHz = 2500.5}, "doppler"},
        {{.dopplerHz = -3000}, "doppler"},
        {{.dopplerRateHzPerS = -501}, "doppler-rate"},
        {{.flutterHz = 0.001}, "flutter"},
        {{.flutterHz = -1}, "flutter"},
        {{.flutterHz = 301}, "flutter"},
    };
    for (const Case& c : cases) {
        const std::string why = CheckChannelSettings(c.settings);
        SCOPED_TRACE(why);
        if (*c.name == '\0') {
            EXPECT_EQ(why, "");
            EXPECT_NO_THROW(ChannelSimulator{c.settings});
            continue;
        }
        EXPECT_EQ(why.rfind(std::string(c.name) + " must be", 0), 0u);
        EXPECT_THROW(ChannelSimulator{c.settings}, std::invalid_argument);
    }
}

TEST(ChannelSimulator, RoundingClipsAndCounts) {
    size_t clipped = 99;
    EXPECT_EQ(ChannelSimulator::ToPcm16({0.4, -0.6, 32766.7, 40000, -32768.4, -1e9}, clipped),
              (std::vector<int16_t>{0, -1, 32767, 32767, -32768, -32768}));
    EXPECT_EQ(clipped, 2u);
}

// --- skyprint-wav channel ---

bool WriteWav(const std::string& path, const std::vector<int16_t>& x) {
    SF_INFO info{};
    info.samplerate = 11025;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (f == nullptr) return false;
    const auto n = static_cast<sf_count_t>(x.size());
    const bool ok = sf_write_short(f, x.data(), n) == n;
    return sf_close(f) == 0 && ok;
}

std::vector<int16_t> ReadWav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr) return {};
    EXPECT_EQ(info.samplerate, 11025);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::vector<int16_t> x(static_cast<size_t>(info.frames));
    EXPECT_EQ(sf_read_short(f, x.data(), info.frames), info.frames);
    sf_close(f);
    return x;
}

class ChannelCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteWav(folder.Path("in.wav"), input));
        ASSERT_TRUE(WriteWav(folder.Path("silent.wav"), std::vector<int16_t>(20000, 0)));
    }
    test::ToolFolder folder;
    const double amplitude = 8000.0;
    const std::vector<int16_t> input = Tone(1000, 10, amplitude, 0.2);
};

TEST_F(ChannelCommand, WritesTheRecordingWithTheAskedNoiseTheSameForTheSameSeed) {
    const test::ToolResult r = folder.Run({"channel", "in.wav", "out.wav", "--snr", "15"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<int16_t> out = ReadWav(folder.Path("out.wav"));
    ASSERT_EQ(out.size(), input.size());
    double sum = 0.0;
    for (size_t n = 0; n < out.size(); ++n) sum += std::pow(out[n] - input[n], 2);
    const double in2500 = sum / static_cast<double>(out.size()) * 2500.0 / 5512.5;
    EXPECT_NEAR(Db(amplitude * amplitude / 2 / in2500), 15.0, 0.5);

    // The seed is 1 unless given.
    ASSERT_EQ(folder.Run({"channel", "in.wav", "again.wav", "--snr", "15", "--seed", "1"}).code, 0);
    EXPECT_EQ(ReadWav(folder.Path("again.wav")), out);
    ASSERT_EQ(folder.Run({"channel", "in.wav", "other.wav", "--snr", "15", "--seed", "2"}).code, 0);
    EXPECT_NE(ReadWav(folder.Path("other.wav")), out);
}

// The README's example: what encode writes, 10 dB under the noise. Its noise reaches far
// beyond 16 bits on the input's scale; the whole result comes down together until it fits.
TEST_F(ChannelCommand, AResultTooLoudForSixteenBitsIsScaledDownToFitAndSaysSo) {
    ASSERT_EQ(
        folder.Run({"encode", "--speed", "3", "--freq", "1000", "--text", "CQ DE PA0XYZ", "cq.wav"})
            .code,
        0);
    const test::ToolResult r = folder.Run({"channel", "cq.wav", "weak.wav", "--snr", "-10"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<int16_t> clean = ReadWav(folder.Path("cq.wav"));
    const std::vector<double> y = Through({.snrDb = -10}, clean);
    size_t clipped = 0;
    ChannelSimulator::ToPcm16(y, clipped);
    ASSERT_GT(clipped, y.size() / 2) << "on the input's scale most of it would clip";

    const double gain = ChannelSimulator::FitGain(y);
    const std::vector<int16_t> expected = ChannelSimulator::ToPcm16(y, clipped, gain);
    EXPECT_EQ(clipped, 0u);
    EXPECT_EQ(ReadWav(folder.Path("weak.wav")), expected);
    int peak = 0;
    for (int16_t v : expected) peak = std::max(peak, std::abs(int{v}));
    EXPECT_EQ(peak, 32767) << "scaled no further than it must";
    // Signal and noise alike: the noise still stands 10 dB above the scaled signal.
    double noise = 0.0;
    for (size_t n = 0; n < expected.size(); ++n)
        noise += std::pow(expected[n] - gain * clean[n], 2);
    const double in2500 = noise / static_cast<double>(expected.size()) * 2500.0 / 5512.5;
    EXPECT_NEAR(Db(ChannelSimulator::SignalPower(clean) * gain * gain / in2500), -10.0, 0.3);

    char scaled[64];
    std::snprintf(scaled, sizeof scaled, "scaled by %.1f dB", 20.0 * std::log10(gain));
    EXPECT_NE(r.err.find(scaled), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
}

TEST_F(ChannelCommand, LevelPutsTheKeyDownSignalThereWhateverTheInputsScale) {
    const test::ToolResult r =
        folder.Run({"channel", "in.wav", "level.wav", "--snr", "100", "--level", "-20"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<int16_t> out = ReadWav(folder.Path("level.wav"));
    EXPECT_NEAR(Db(ChannelSimulator::SignalPower(out) / kFullScaleSinePower), -20.0, 0.05);
}

TEST_F(ChannelCommand, ClippingAtAnAskedLevelIsCountedInOneWarningAndTheFileStillWritten) {
    const test::ToolResult r =
        folder.Run({"channel", "in.wav", "loud.wav", "--snr", "-25", "--level", "0"});
    ASSERT_EQ(r.code, 0) << r.err;
    // What the library makes of the same input: the file holds it, the warning counts it.
    size_t clipped = 0;
    const std::vector<int16_t> expected = ChannelSimulator::ToPcm16(
        Through({.snrDb = -25}, input), clipped,
        ChannelSimulator::LevelGain(ChannelSimulator::SignalPower(input), 0.0));
    ASSERT_GT(clipped, 0u);
    EXPECT_EQ(ReadWav(folder.Path("loud.wav")), expected);
    EXPECT_EQ(r.err.find("warning"), r.err.rfind("warning"));
    char share[64];
    std::snprintf(share, sizeof share, " %zu of %zu samples (%.1f %%)", clipped, expected.size(),
                  100.0 * static_cast<double>(clipped) / static_cast<double>(expected.size()));
    EXPECT_NE(r.err.find(share), std::string::npos) << r.err;
}

TEST_F(ChannelCommand, BadArgumentsAreNamedAndWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
        int code;
    };
    const Case cases[] = {
        {{"in.wav", "o.wav"}, "--snr", 2},
        {{"in.wav", "o.wav", "--snr", "loud"}, "--snr", 2},
        {{"in.wav", "o.wav", "--snr", "100.5"}, "--snr", 2},
        {{"in.wav", "o.wav", "--snr", "10", "--doppler", "2600"}, "--doppler", 2},
        {{"in.wav", "o.wav", "--snr", "10", "--doppler-rate", "-501"}, "--doppler-rate", 2},
        {{"in.wav", "o.wav", "--snr", "10", "--flutter", "0.001"}, "--flutter", 2},
        {{"in.wav", "o.wav", "--snr", "10", "--flutter", "nan"}, "--flutter", 2},
        {{"in.wav", "o.wav", "--snr", "10", "--seed", "-1"}, "--seed", 2},
        {{"in.wav", "o.wav", "--snr", "10", "--fade", "3"}, "--fade", 2},
        {{"in.wav", "o.wav", "--snr", "10", "--level", "0.5"}, "--level", 2},
        {{"in.wav", "o.wav", "--snr", "10", "--level", "-91"}, "--level", 2},
        {{"in.wav", "o.wav", "--snr", "10", "--level", "quiet"}, "--level", 2},
        {{"in.wav", "--snr", "10"}, "output", 2},
        {{"in.wav", "o.wav", "p.wav", "--snr", "10"}, "output", 2},
        {{"missing.wav", "o.wav", "--snr", "10"}, "missing.wav", 1},
        {{"silent.wav", "o.wav", "--snr", "10"}, "silent.wav", 1},
        {{"in.wav", "no-such-folder/o.wav", "--snr", "10"}, "no-such-folder/o.wav", 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"channel"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::ToolResult r = folder.Run(args);
        SCOPED_TRACE(c.says);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.code == 2, r.err.find("usage:") != std::string::npos) << r.err;
        EXPECT_EQ(folder.Files(), (std::set<std::string>{"in.wav", "silent.wav"}));
    }
}

}  // namespace
}  // namespace sky
