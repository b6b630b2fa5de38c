// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/EnhancedRaster.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "base/NumberText.h"

namespace sky {

namespace {

// Keeps the logarithms finite on digital silence; far below any real noise.
constexpr float kTinyPower = 1e-20f;
const float kTinyLog = std::log(kTinyPower);
// Past this many frames since a start or a jump the trackers' steps no longer depend on it.
constexpr int kSettled = 1 << 20;
// How far, in natural logs of power (4.3 dB), the quick level check must find the floor
// off before the trackers jump: noise alone keeps the check within about a quarter of it.
constexpr float kFarOff = 0.7f;

// Frames the analysis window spans at every speed.
constexpr int kWindowFrames = 8;

// The median of v[a..b], a and b the columns `spread` either side of j clipped to
// [lo, hi].
float MedianAround(const std::array<float, Spectrum::kColumns>& v, int lo, int hi, int j,
                   int spread) {
    std::array<float, 2 * EnhancedRaster::kMaxFloorSpread + 1> pool{};
    const int a = std::max(lo, j - spread);
    const int b = std::min(hi, j + spread);
    const int n = b - a + 1;
    std::copy(v.begin() + a, v.begin() + b + 1, pool.begin());
    std::nth_element(pool.begin(), pool.begin() + n / 2, pool.begin() + n);
    return pool[static_cast<size_t>(n / 2)];
}

// The matched filter's weights, per step within a column, on the bins of the columns
// -1..+2 around it. The analyser weights its frame with a Hann window (the FFT's exponent
// is +1), so a tone at column b + d keyed for the middle half of the frame shows in column
// b + l as s_l = sum_m w[m] g[m] exp(2 pi i (l - d) m / n), and white noise gives the bins
// the covariance C_kl = sum_m w[m]^2 exp(2 pi i (k - l) m / n). The best weights are
// C^-1 s, scaled so that noise reads as strong through them as through one bin. The
// shapes hardly depend on n: a model frame of 512 samples stands for all three.
struct MatchedWeights {
    std::array<std::array<std::complex<float>, EnhancedRaster::kTaps>, EnhancedRaster::kSteps> w{};
};

MatchedWeights MakeWeights() {
    using C = std::complex<double>;
    constexpr int kN = 512;
    constexpr int kT = EnhancedRaster::kTaps;
    constexpr double kPi = 3.14159265358979323846;
    MatchedWeights out;
    for (int q = 0; q < EnhancedRaster::kSteps; ++q) {
        const double d = static_cast<double>(q) / EnhancedRaster::kSteps;
        std::array<std::array<C, kT + 1>, kT> m{};  // [C | s]
        for (int k = 0; k < kT; ++k) {
            for (int i = 0; i < kN; ++i) {
                const double w = 0.5 * (1.0 - std::cos(2.0 * kPi * (i + 1) / kN));
                const bool keyed = i >= kN / 4 && i < 3 * kN / 4;
                const double lk = k - 1;
                if (keyed) m[k][kT] += w * std::polar(1.0, 2.0 * kPi * (lk - d) * i / kN);
                for (int l = 0; l < kT; ++l)
                    m[k][l] += w * w * std::polar(1.0, 2.0 * kPi * (k - l) * i / kN);
            }
        }
        const C oneBin = m[0][0];
        std::array<std::array<C, kT>, kT> cov{};
        for (int k = 0; k < kT; ++k)
            for (int l = 0; l < kT; ++l) cov[k][l] = m[k][l];
        // Gauss-Jordan with partial pivoting: C is Hermitian and well conditioned.
        for (int c = 0; c < kT; ++c) {
            int pivot = c;
            for (int r = c + 1; r < kT; ++r)
                if (std::abs(m[r][c]) > std::abs(m[pivot][c])) pivot = r;
            std::swap(m[c], m[pivot]);
            for (int r = 0; r < kT; ++r) {
                if (r == c) continue;
                const C f = m[r][c] / m[c][c];
                for (int k = c; k <= kT; ++k) m[r][k] -= f * m[c][k];
            }
        }
        std::array<C, kT> a{};
        for (int k = 0; k < kT; ++k) a[k] = m[k][kT] / m[k][k];
        double noise = 0.0;  // a^H C a
        for (int k = 0; k < kT; ++k)
            for (int l = 0; l < kT; ++l) noise += (std::conj(a[k]) * cov[k][l] * a[l]).real();
        const double scale = std::sqrt(oneBin.real() / noise);
        for (int k = 0; k < kT; ++k)
            out.w[static_cast<size_t>(q)][static_cast<size_t>(k)] =
                std::complex<float>(std::conj(a[k]) * scale);
    }
    return out;
}

const MatchedWeights& Weights() {
    static const MatchedWeights weights = MakeWeights();
    return weights;
}

bool Inside(float v, float lo, float hi) {
    return v >= lo && v <= hi;  // false for NaN
}

std::string Range(const char* name, double lo, double hi) {
    return std::string(name) + " must be from " + PlainNumber(lo) + " to " + PlainNumber(hi);
}

}  // namespace

EnhancedRaster::EnhancedRaster() : EnhancedRaster(Parameters{}) {}

EnhancedRaster::EnhancedRaster(const Parameters& parameters) {
    Weights();  // built here, not on the first frame
    SetParameters(parameters);
}

std::string EnhancedRaster::Check(const Parameters& p) {
    if (!Inside(p.floorQuantile, 0.05f, 0.5f)) return Range("floorQuantile", 0.05, 0.5);
    if (!Inside(p.floorStep, 0.001f, 0.5f)) return Range("floorStep", 0.001, 0.5);
    if (p.floorSpread < 1 || p.floorSpread > kMaxFloorSpread)
        return Range("floorSpread", 1, kMaxFloorSpread);
    if (!Inside(p.trackFrames, 1.0f, 1000.0f)) return Range("trackFrames", 1, 1000);
    if (!Inside(p.trackMargin, 1.0f, 100.0f)) return Range("trackMargin", 1, 100);
    if (!Inside(p.driftStep, 0.0f, 2.0f)) return Range("driftStep", 0, 2);
    if (p.pixelFrames < 1 || p.pixelFrames > kMaxPixelFrames)
        return Range("pixelFrames", 1, kMaxPixelFrames);
    if (!Inside(p.inkLevel, 0.1f, 100.0f)) return Range("inkLevel", 0.1, 100);
    // Mid-gray must lie above where ink starts, or the scale would turn over.
    if (!Inside(p.midLevel, p.inkLevel * 1.01f, 1000.0f))
        return Range("midLevel", static_cast<double>(p.inkLevel) * 1.01, 1000);
    if (!Inside(p.midOfPeak, 0.001f, 1.0f)) return Range("midOfPeak", 0.001, 1);
    if (!Inside(p.peakFrames, 1.0f, 100000.0f)) return Range("peakFrames", 1, 100000);
    return "";
}

void EnhancedRaster::SetParameters(const Parameters& parameters) {
    const std::string why = Check(parameters);
    if (!why.empty()) throw std::invalid_argument(why);
    p_ = parameters;
    Reset();
}

void EnhancedRaster::Reset() {
    logFloor_.fill(0.0f);
    floor_.fill(0.0f);
    levels_.fill(0.0f);
    levelNext_ = 0;
    sinceJump_ = 0;
    rising_ = true;  // the analysis window of a fresh start may still hold silence
    started_ = false;
    for (auto& a : drifting_) a.fill(0.0f);
    driftDue_.fill(0.0f);
    recent_.fill(0.0f);
    recentCount_ = 0;
    recentNext_ = 0;
    track_ = -1;
    trackedReading_ = 0.0f;
    peak_ = 0.0f;
}

float EnhancedRaster::NoiseFloor(int column) const {
    if (column < 0 || column >= kColumns) return 0.0f;
    return floor_[static_cast<size_t>(column)];
}

const std::array<std::complex<float>, EnhancedRaster::kTaps>& EnhancedRaster::MatchedWeights(
    int step) {
    return Weights().w[static_cast<size_t>(step)];
}

float EnhancedRaster::MatchedPower(const std::array<ComplexF, kColumns>& bins, int position) {
    const int b = position / kSteps;
    const int q = position % kSteps;
    const auto& w = Weights().w[static_cast<size_t>(q)];
    std::complex<float> y{};
    for (int k = 0; k < kTaps; ++k) {
        const ComplexF& v = bins[static_cast<size_t>(b - 1 + k)];
        y += w[static_cast<size_t>(k)] * std::complex<float>(v.re, v.im);
    }
    return std::norm(y);
}

float EnhancedRaster::Reading(const std::array<ComplexF, kColumns>& bins, int position) const {
    const int b = position / kSteps;
    const int q = position % kSteps;
    // The noise between two columns: their floors weighed by nearness.
    const float d = static_cast<float>(q) / kSteps;
    const float noise =
        floor_[static_cast<size_t>(b)] * (1.0f - d) + floor_[static_cast<size_t>(b + 1)] * d;
    return MatchedPower(bins, position) / noise;
}

void EnhancedRaster::Jump(float offset, int painted0, int painted1) {
    // Every tracker moves by the jump, keeping the shape of the floor across the band.
    for (int j = painted0; j <= painted1; ++j)
        logFloor_[static_cast<size_t>(j)] =
            std::max(kTinyLog, logFloor_[static_cast<size_t>(j)] + offset);
    levels_.fill(0.0f);
    sinceJump_ = 0;
    rising_ = offset > 0.0f;
    // What was read against the old floors is carried over to the new ones where they
    // rose: the frames read before the jump showed would otherwise stay in the averages
    // and the peak, out of all proportion, for many time constants. Where they fell, what
    // was read stays as it was, at or below the noise, rather than print stale noise.
    if (offset <= 0.0f) return;
    const float rescale = std::exp(-offset);
    for (auto& av : drifting_)
        for (float& v : av) v *= rescale;
    peak_ *= rescale;
    for (float& r : recent_) r *= rescale;
}

int EnhancedRaster::Level(const std::array<ComplexF, kColumns>& bins, int painted0, int painted1,
                          int first, int last) {
    if (painted0 < 0 || painted1 >= kColumns || painted0 > painted1) return 0;
    first = std::max(first, painted0);
    last = std::min(last, painted1);
    if (first > last) return 0;

    // 1. The floor trackers: steps of the quantile, big for a while after a fresh start
    // or a jump in level so that the floors settle within a few glyph columns.
    const float q = p_.floorQuantile;
    const int n = painted1 - painted0 + 1;
    for (int j = painted0; j <= painted1; ++j) {
        const ComplexF& v = bins[static_cast<size_t>(j)];
        logPower_[static_cast<size_t>(j)] = std::log(v.re * v.re + v.im * v.im + kTinyPower);
    }
    if (!started_) {
        std::copy_n(logPower_.begin() + painted0, n, logFloor_.begin() + painted0);
        started_ = true;
    }
    // The level check: how far this frame's power lies from the trackers, typically over
    // the whole band. A tone, however strong, fills too few columns to move it.
    for (int j = painted0; j <= painted1; ++j)
        offsets_[static_cast<size_t>(j - painted0)] =
            logPower_[static_cast<size_t>(j)] - logFloor_[static_cast<size_t>(j)];
    std::nth_element(offsets_.begin(), offsets_.begin() + n / 2, offsets_.begin() + n);
    // Where the trackers lie below the median of noise's power, in logs.
    const float belowMedian = std::log(-std::log(1.0f - q)) - std::log(std::log(2.0f));
    const float offset = offsets_[static_cast<size_t>(n / 2)] + belowMedian;
    levels_[static_cast<size_t>(levelNext_)] = offset;
    levelNext_ = (levelNext_ + 1) % kLevelFrames;
    const auto [least, most] = std::minmax_element(levels_.begin(), levels_.end());
    // A jump: the last frames all off by the same sign, or, within an analysis window of
    // a jump while the window still fills with the new level, the newest frame alone.
    if (*least > kFarOff || *most < -kFarOff ||
        (sinceJump_ < kWindowFrames && std::abs(offset) > kFarOff))
        Jump(offset, painted0, painted1);
    const float step = std::max(p_.floorStep, 4.0f / static_cast<float>(sinceJump_ + 8));
    if (sinceJump_ < kSettled) ++sinceJump_;
    for (int j = painted0; j <= painted1; ++j) {
        const float lp = logPower_[static_cast<size_t>(j)];
        float& f = logFloor_[static_cast<size_t>(j)];
        if (lp > f)
            f += step * q;
        else if (lp < f)  // digital silence keeps it where it is
            f -= step * (1.0f - q);
    }
    // Pooled by a median over neighbouring columns; the quantile of an exponential
    // (the power of noise in one bin) turned into its mean.
    const float toMean = -1.0f / std::log(1.0f - q);
    for (int j = painted0; j <= painted1; ++j)
        floor_[static_cast<size_t>(j)] = std::max(
            kTinyPower,
            std::exp(MedianAround(logFloor_, painted0, painted1, j, p_.floorSpread)) * toMean);

    // 2. The matched filter's reading at every position whose four columns are painted.
    // Without such a position in the window nothing is read.
    const int lowest = (painted0 + 1) * kSteps;
    const int highest = (painted1 - 2) * kSteps + kSteps - 1;
    const int from = std::max(first * kSteps, lowest);
    const int to = std::min(last * kSteps + kSteps - 1, highest);
    if (from > to) return 0;
    for (int pos = lowest; pos <= highest; ++pos)
        reading_[static_cast<size_t>(pos)] = Reading(bins, pos);

    // 3. The tracking averages, one per drift rate: each is moved along by its rate before
    // it takes the new readings, so that a tone drifting at that rate piles up in one place
    // over the whole time constant instead of smearing across columns.
    const float rate = 1.0f / p_.trackFrames;
    for (int c = 0; c < kRates; ++c) {
        auto& av = drifting_[static_cast<size_t>(c)];
        float& due = driftDue_[static_cast<size_t>(c)];
        due += static_cast<float>(c - kRates / 2) * p_.driftStep;
        for (; due >= 1.0f; due -= 1.0f)
            std::copy_backward(av.begin() + lowest, av.begin() + highest, av.begin() + highest + 1);
        for (; due <= -1.0f; due += 1.0f)
            std::copy(av.begin() + lowest + 1, av.begin() + highest + 1, av.begin() + lowest);
        for (int pos = lowest; pos <= highest; ++pos) {
            float& v = av[static_cast<size_t>(pos)];
            v += (reading_[static_cast<size_t>(pos)] - v) * rate;
        }
    }
    // A position's score: its average under the drift rate that suits it best.
    auto score = [&](int pos) {
        float m = 0.0f;
        for (const auto& av : drifting_) m = std::max(m, av[static_cast<size_t>(pos)]);
        return m;
    };
    auto strongest = [&](int a, int b, int& at) {
        at = a;
        float best = score(a);
        for (int pos = a + 1; pos <= b; ++pos) {
            const float s = score(pos);
            if (s > best) {
                at = pos;
                best = s;
            }
        }
        return best;
    };
    int best = from;
    const float bestScore = strongest(from, to, best);
    if (track_ < from || track_ > to) {
        track_ = best;
    } else {
        // Drift: the strongest position within two columns of the track.
        int near = track_;
        const float nearScore =
            strongest(std::max(from, track_ - 2 * kSteps), std::min(to, track_ + 2 * kSteps), near);
        track_ = bestScore > p_.trackMargin * nearScore ? best : near;
    }

    // 4. The reading at the track, over a glyph pixel's frames.
    trackedReading_ = Reading(bins, track_);
    recent_[static_cast<size_t>(recentNext_)] = trackedReading_;
    recentNext_ = (recentNext_ + 1) % p_.pixelFrames;
    recentCount_ = std::min(recentCount_ + 1, p_.pixelFrames);
    float s = 0.0f;
    for (int k = 0; k < recentCount_; ++k) s += recent_[static_cast<size_t>(k)];
    s /= static_cast<float>(recentCount_);

    // 5. Contrast against the noise and the decaying peak, linear in amplitude.
    peak_ = std::max(s, peak_ * std::exp(-1.0f / p_.peakFrames));
    const float lo = std::sqrt(p_.inkLevel);
    const float mid = std::sqrt(std::max(p_.midLevel, p_.midOfPeak * peak_));
    const float level = 255.0f * 0.5f * (std::sqrt(s) - lo) / (mid - lo);
    // While the analysis window still fills with a new, higher level the floor lags it:
    // the frame would print dark for no tone at all.
    if (rising_ && sinceJump_ <= kWindowFrames) return 0;
    if (!(level > 0.0f)) return 0;
    if (level >= 255.0f) return 255;
    return static_cast<int>(level);
}

}  // namespace sky
