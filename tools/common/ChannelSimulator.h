// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording through a simulated aircraft-scatter path: Doppler shift and sweep, Rayleigh
// flutter and white Gaussian noise, in that order, reproducible from a seed. Pure C++: the
// tool and the tests use it alike.
//
// The model, for an input x at 11025 Hz on the 16-bit scale (full scale 32768):
//   a(t) = x(t) + j H{x}(t)          the analytic signal (windowed FIR Hilbert transformer,
//                                    255 taps, not causal: the output is not delayed)
//   f(t) = doppler + dopplerRate * t the shift at t seconds from the start of the recording
//   g(t)                             the flutter gain (1 without flutter)
//   y(t) = Re{ a(t) exp(j 2 pi int_0^t f) g(t) } + w(t)
// The shift is single-sideband: a tone at F comes out at F + f(t) alone, with no image at
// F - f(t). The Hilbert transformer keeps the image more than 55 dB down from 50 Hz to
// 5450 Hz; a component pushed below 0 Hz or above 5512.5 Hz folds back into the band.
//
// Flutter: g is a complex Gaussian process (so |g| is Rayleigh distributed) with a Gaussian
// Doppler spectrum centred on 0 Hz whose two-sigma width 2*sigma is the fading bandwidth,
// the frequency spread of the Watterson model. Its mean power E|g|^2 is 1: the average
// signal power is unchanged, a stretch of the output is as strong as the fading makes it.
//
// Noise: w is white over 0..5512.5 Hz with power N2500 * 5512.5 / 2500, where N2500 is the
// noise power in 2500 Hz and SNR = S / N2500. S is the key-down power of the input (see
// SignalPower): Hell is on-off keyed, so the mean over the whole file would make the noise
// depend on how much of the text is blank. Under flutter the SNR is an average one.
//
// Randomness: std::mt19937_64 (the same sequence from every standard library) turned into
// uniform and normal numbers by the code here, one generator for the flutter and one for
// the noise, both seeded from `seed`: changing the SNR leaves the fading as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

// Each value's valid range; CheckChannelSettings refuses anything outside it.
constexpr double kChannelMinSnrDb = -30.0;  // snrDb: -30 .. 100 dB in 2500 Hz
constexpr double kChannelMaxSnrDb = 100.0;
constexpr double kChannelMaxDopplerHz = 2500.0;       // dopplerHz: -2500 .. 2500 Hz
constexpr double kChannelMaxDopplerRateHzPerS = 500;  // dopplerRateHzPerS: -500 .. 500 Hz/s
constexpr double kChannelMinFlutterHz = 0.01;  // flutterHz: 0 (no flutter), or 0.01 .. 300 Hz
constexpr double kChannelMaxFlutterHz = 300.0;
// The key-down level the result can be asked for, in dB relative to a full-scale sine:
// one whose peaks reach 32767, of power kFullScaleSinePower.
constexpr double kFullScaleSinePower = 32767.0 * 32767.0 / 2.0;
constexpr double kChannelMinLevelDb = -90.0;
constexpr double kChannelMaxLevelDb = 0.0;

struct ChannelSettings {
    double snrDb = 20.0;             // signal to noise ratio in 2500 Hz, dB
    double dopplerHz = 0.0;          // shift at the start of the recording, Hz
    double dopplerRateHzPerS = 0.0;  // how fast the shift changes, Hz per second
    double flutterHz = 0.0;          // fading bandwidth (two-sigma), Hz; 0 = no flutter
    uint64_t seed = 1;               // any value; the same seed gives the same output
};

// "" when every setting is inside its range, else a message that starts with the
// setting's name ("snr", "doppler", "doppler-rate" or "flutter") and gives the range.
std::string CheckChannelSettings(const ChannelSettings& settings);

class ChannelSimulator {
public:
    // Throws std::invalid_argument with CheckChannelSettings' message for a bad setting.
    explicit ChannelSimulator(const ChannelSettings& settings);

    // The power the SNR refers to: the mean of x^2 over the samples outside silent
    // stretches (runs of at least kSilentRun exact zeros), i.e. the key-down power of an
    // on-off keyed recording. A recording without such silences (one that already holds
    // noise) is measured whole. 0 for an empty or silent recording.
    static constexpr size_t kSilentRun = 32;
    static double SignalPower(const std::vector<int16_t>& x);

    // The variance of each noise sample for an input of the given signal power.
    double NoiseVariance(double signalPower) const;

    // The recording through the channel: as many samples as the input, on the same scale,
    // neither rounded nor clipped. A recording without signal power gets no noise.
    std::vector<double> Apply(const std::vector<int16_t>& x) const;

    // The gain that brings the largest magnitude in y down to 16-bit full scale (32767),
    // or 1 when y fits as it is. Signal and noise are scaled alike, so the SNR holds.
    static double FitGain(const std::vector<double>& y);

    // The gain that puts a key-down power of `signalPower` at `levelDb` dB relative to a
    // full-scale sine: 0 dB is a key-down tone as loud as 16 bits hold.
    static double LevelGain(double signalPower, double levelDb);

    // y times `gain`, rounded to the nearest 16-bit value, clipping what lies beyond;
    // `clipped` is set to the number of samples that were clipped.
    static std::vector<int16_t> ToPcm16(const std::vector<double>& y, size_t& clipped,
                                        double gain = 1.0);

private:
    ChannelSettings settings_;
};

}  // namespace sky
