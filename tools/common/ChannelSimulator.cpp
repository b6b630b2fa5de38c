// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/ChannelSimulator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <random>
#include <stdexcept>

#include "base/Constants.h"
#include "base/NumberText.h"

namespace sky {

namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kRate = kSampleRate;
// The band the noise is white over, and the one the SNR is counted in.
constexpr double kNoiseBandHz = kSampleRate / 2.0;
constexpr double kSnrBandHz = 2500.0;

// The seeds of the two random streams come from the one seed through SplitMix64, so that
// neighbouring seeds give unrelated streams.
uint64_t SplitMix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Normal numbers by Box-Muller from the 53 top bits of each draw: the distributions of
// <random> are free to differ between standard libraries, the engine is not.
class Gaussian {
public:
    Gaussian(uint64_t seed, uint64_t stream) : engine_(SplitMix64(seed ^ SplitMix64(stream))) {}
    double Next() {
        if (haveSpare_) {
            haveSpare_ = false;
            return spare_;
        }
        const double u1 = static_cast<double>((engine_() >> 11) + 1) * 0x1p-53;  // (0, 1]
        const double u2 = static_cast<double>(engine_() >> 11) * 0x1p-53;        // [0, 1)
        const double r = std::sqrt(-2.0 * std::log(u1));
        spare_ = r * std::sin(2.0 * kPi * u2);
        haveSpare_ = true;
        return r * std::cos(2.0 * kPi * u2);
    }

private:
    std::mt19937_64 engine_;
    double spare_ = 0.0;
    bool haveSpare_ = false;
};

// The Hilbert transformer: 2/(pi k) at odd k up to kHilbertReach, Kaiser window (beta 8).
constexpr int kHilbertReach = 255;
constexpr double kHilbertBeta = 8.0;

double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; term > 1e-17 * sum; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// taps[i] belongs to lag k = 2i + 1 (the even lags are zero).
using HilbertTaps = std::array<double, (kHilbertReach + 1) / 2>;

const HilbertTaps& Taps() {
    static const HilbertTaps taps = [] {
        HilbertTaps t{};
        for (size_t i = 0; i < t.size(); ++i) {
            const double k = 2.0 * static_cast<double>(i) + 1.0;
            const double r = k / (kHilbertReach + 1);
            t[i] = 2.0 / (kPi * k) * BesselI0(kHilbertBeta * std::sqrt(1.0 - r * r)) /
                   BesselI0(kHilbertBeta);
        }
        return t;
    }();
    return taps;
}

// H{x} at sample n, the recording taken as silent outside its ends.
double HilbertAt(const std::vector<int16_t>& x, size_t n) {
    const HilbertTaps& taps = Taps();
    const size_t size = x.size();
    double sum = 0.0;
    if (n >= static_cast<size_t>(kHilbertReach) && n + kHilbertReach < size) {
        for (size_t i = 0; i < taps.size(); ++i) {
            const size_t k = 2 * i + 1;
            sum += taps[i] * (static_cast<double>(x[n - k]) - x[n + k]);
        }
        return sum;
    }
    for (size_t i = 0; i < taps.size(); ++i) {
        const size_t k = 2 * i + 1;
        const double before = k <= n ? x[n - k] : 0.0;
        const double after = n + k < size ? x[n + k] : 0.0;
        sum += taps[i] * (before - after);
    }
    return sum;
}

// The flutter gain, made at 64 times the fading bandwidth (every `step`-th sample; at every
// sample above 172 Hz) and interpolated linearly between: a short filter at any bandwidth.
class Flutter {
public:
    Flutter(double bandwidthHz, uint64_t seed, size_t samples) {
        step_ = std::max<size_t>(1, static_cast<size_t>(kRate / (64.0 * bandwidthHz)));
        const double rate = kRate / static_cast<double>(step_);
        // A Gaussian impulse response exp(-t^2 / 2 tau^2) has the power spectrum
        // exp(-f^2 / 2 sigma^2) with sigma = 1 / (2 sqrt(2) pi tau); sigma is half the width.
        const double sigma = bandwidthHz / 2.0;
        const double tau = 1.0 / (2.0 * std::numbers::sqrt2 * kPi * sigma);
        const int reach = static_cast<int>(std::ceil(4.0 * tau * rate));
        std::vector<double> kernel;
        double energy = 0.0;
        for (int m = -reach; m <= reach; ++m) {
            const double t = m / rate;
            kernel.push_back(std::exp(-t * t / (2.0 * tau * tau)));
            energy += kernel.back() * kernel.back();
        }
        // Unit energy on white noise of unit power: E|g|^2 = 1.
        for (double& c : kernel) c /= std::sqrt(energy);

        Gaussian normal(seed, 1);
        const size_t points = samples / step_ + 2;
        std::vector<Complex> white(points + kernel.size() - 1);
        for (Complex& w : white) {
            const double re = normal.Next();
            w = Complex(re, normal.Next()) * std::sqrt(0.5);
        }
        gains_.resize(points);
        for (size_t p = 0; p < points; ++p) {
            Complex sum = 0.0;
            for (size_t m = 0; m < kernel.size(); ++m) sum += kernel[m] * white[p + m];
            gains_[p] = sum;
        }
    }
    Complex At(size_t n) const {
        const size_t p = n / step_;
        const double mu = static_cast<double>(n % step_) / static_cast<double>(step_);
        return gains_[p] * (1.0 - mu) + gains_[p + 1] * mu;
    }

private:
    size_t step_ = 1;
    std::vector<Complex> gains_;
};

bool Within(double v, double lo, double hi) {
    return v >= lo && v <= hi;  // false for NaN
}

std::string OutOfRange(const char* name, double lo, double hi, const char* unit, double got,
                       bool orZero = false) {
    return std::string(name) + " must be " + (orZero ? "0 or " : "") + "from " + PlainNumber(lo) +
           " to " + PlainNumber(hi) + " " + unit + " (got " + PlainNumber(got) + ")";
}

}  // namespace

std::string CheckChannelSettings(const ChannelSettings& s) {
    if (!Within(s.snrDb, kChannelMinSnrDb, kChannelMaxSnrDb))
        return OutOfRange("snr", kChannelMinSnrDb, kChannelMaxSnrDb, "dB", s.snrDb);
    if (!Within(s.dopplerHz, -kChannelMaxDopplerHz, kChannelMaxDopplerHz))
        return OutOfRange("doppler", -kChannelMaxDopplerHz, kChannelMaxDopplerHz, "Hz",
                          s.dopplerHz);
    if (!Within(s.dopplerRateHzPerS, -kChannelMaxDopplerRateHzPerS, kChannelMaxDopplerRateHzPerS))
        return OutOfRange("doppler-rate", -kChannelMaxDopplerRateHzPerS,
                          kChannelMaxDopplerRateHzPerS, "Hz/s", s.dopplerRateHzPerS);
    if (s.flutterHz != 0.0 && !Within(s.flutterHz, kChannelMinFlutterHz, kChannelMaxFlutterHz))
        return OutOfRange("flutter", kChannelMinFlutterHz, kChannelMaxFlutterHz, "Hz", s.flutterHz,
                          true);
    return "";
}

ChannelSimulator::ChannelSimulator(const ChannelSettings& settings) : settings_(settings) {
    if (const std::string why = CheckChannelSettings(settings); !why.empty())
        throw std::invalid_argument(why);
}

double ChannelSimulator::SignalPower(const std::vector<int16_t>& x) {
    double sum = 0.0;
    size_t counted = 0;
    size_t n = 0;
    while (n < x.size()) {
        size_t end = n;
        while (end < x.size() && x[end] == 0) ++end;
        // A short run of zeros is a tone passing through zero, not a key-up.
        if (end - n < kSilentRun) counted += end - n;
        if (end == x.size()) break;
        const double v = x[end];
        sum += v * v;
        ++counted;
        n = end + 1;
    }
    return counted == 0 ? 0.0 : sum / static_cast<double>(counted);
}

double ChannelSimulator::NoiseVariance(double signalPower) const {
    const double inSnrBand = signalPower / std::pow(10.0, settings_.snrDb / 10.0);
    return inSnrBand * kNoiseBandHz / kSnrBandHz;
}

std::vector<double> ChannelSimulator::Apply(const std::vector<int16_t>& x) const {
    const ChannelSettings& s = settings_;
    const bool shift = s.dopplerHz != 0.0 || s.dopplerRateHzPerS != 0.0;
    const bool flutter = s.flutterHz > 0.0;
    std::optional<Flutter> fading;
    if (flutter) fading.emplace(s.flutterHz, s.seed, x.size());
    const double sigma = std::sqrt(NoiseVariance(SignalPower(x)));
    Gaussian noise(s.seed, 2);

    std::vector<double> y(x.size());
    for (size_t n = 0; n < x.size(); ++n) {
        double v = x[n];
        if (shift || flutter) {
            Complex a(v, HilbertAt(x, n));
            if (shift) {
                // The phase from the cycles so far, taken modulo one cycle before it is
                // scaled, keeps its precision over a long recording.
                const double t = static_cast<double>(n) / kRate;
                const double cycles = s.dopplerHz * t + 0.5 * s.dopplerRateHzPerS * t * t;
                a *= std::polar(1.0, 2.0 * kPi * (cycles - std::floor(cycles)));
            }
            if (flutter) a *= fading->At(n);
            v = a.real();
        }
        y[n] = v + sigma * noise.Next();
    }
    return y;
}

double ChannelSimulator::FitGain(const std::vector<double>& y) {
    double peak = 0.0;
    for (double v : y) peak = std::max(peak, std::abs(v));
    // Rounding half a unit up still lands on 32767, so anything below 32767.5 fits.
    return peak < 32767.5 ? 1.0 : 32767.0 / peak;
}

double ChannelSimulator::LevelGain(double signalPower, double levelDb) {
    return std::sqrt(kFullScaleSinePower * std::pow(10.0, levelDb / 10.0) / signalPower);
}

std::vector<int16_t> ChannelSimulator::ToPcm16(const std::vector<double>& y, size_t& clipped,
                                               double gain) {
    clipped = 0;
    std::vector<int16_t> out;
    out.reserve(y.size());
    for (double v : y) {
        const double r = std::round(v * gain);
        const double c = std::clamp(r, -32768.0, 32767.0);
        if (c != r) ++clipped;
        out.push_back(static_cast<int16_t>(c));
    }
    return out;
}

}  // namespace sky
