// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/EnhancedRaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <stdexcept>

namespace sky {

namespace {

// Keeps the logarithms finite on digital silence; far below any real noise.
constexpr float kTinyPower = 1e-20f;
// Frames whose power the floor trackers simply take: the analysis window of a fresh start
// may still hold silence, and its first frames would set the floors far too low.
constexpr int kWarmUp = 12;
// Past this many frames the trackers' steps no longer depend on the count.
constexpr int kSettled = 1 << 20;

bool Inside(float v, float lo, float hi) {
    return v >= lo && v <= hi;  // false for NaN
}

std::string Range(const char* name, double lo, double hi) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s must be from %g to %g", name, lo, hi);
    return buf;
}

}  // namespace

EnhancedRaster::EnhancedRaster() : EnhancedRaster(Parameters{}) {}

EnhancedRaster::EnhancedRaster(const Parameters& parameters) {
    SetParameters(parameters);
}

std::string EnhancedRaster::Check(const Parameters& p) {
    if (!Inside(p.floorQuantile, 0.05f, 0.5f)) return Range("floorQuantile", 0.05, 0.5);
    if (!Inside(p.floorStep, 0.001f, 0.5f)) return Range("floorStep", 0.001, 0.5);
    if (p.floorSpread < 1 || p.floorSpread > kMaxFloorSpread)
        return Range("floorSpread", 1, kMaxFloorSpread);
    if (!Inside(p.trackFrames, 1.0f, 1000.0f)) return Range("trackFrames", 1, 1000);
    if (!Inside(p.trackMargin, 1.0f, 100.0f)) return Range("trackMargin", 1, 100);
    if (p.toneHalfWidth < 0 || p.toneHalfWidth > kMaxToneHalfWidth)
        return Range("toneHalfWidth", 0, kMaxToneHalfWidth);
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
    average_.fill(0.0f);
    recent_.fill(0.0f);
    recentCount_ = 0;
    recentNext_ = 0;
    frames_ = 0;
    track_ = -1;
    peak_ = 0.0f;
}

float EnhancedRaster::NoiseFloor(int column) const {
    if (column < 0 || column >= kColumns) return 0.0f;
    return floor_[static_cast<size_t>(column)];
}

int EnhancedRaster::Level(const std::array<float, kColumns>& line, int painted0, int painted1,
                          int first, int last) {
    if (painted0 < 0 || painted1 >= kColumns || painted0 > painted1) return 0;
    first = std::max(first, painted0);
    last = std::min(last, painted1);
    if (first > last) return 0;

    // 1. The floor trackers. They take the first frames' power as it is, then step, with
    // big steps at first, so that a fresh start settles within a few glyph columns.
    const float q = p_.floorQuantile;
    const float step =
        std::max(p_.floorStep, 4.0f / static_cast<float>(std::max(frames_ - kWarmUp, 0) + 8));
    for (int j = painted0; j <= painted1; ++j) {
        const float m = line[static_cast<size_t>(j)];
        const float lp = std::log(m * m + kTinyPower);
        float& f = logFloor_[static_cast<size_t>(j)];
        if (frames_ < kWarmUp)
            f = lp;
        else if (lp > f)
            f += step * q;
        else
            f -= step * (1.0f - q);
    }
    // Pooled by a median over neighbouring columns; the quantile of an exponential
    // (the power of noise in one bin) turned into its mean.
    const float toMean = -1.0f / std::log(1.0f - q);
    std::array<float, 2 * kMaxFloorSpread + 1> pool{};
    for (int j = painted0; j <= painted1; ++j) {
        const int a = std::max(painted0, j - p_.floorSpread);
        const int b = std::min(painted1, j + p_.floorSpread);
        const int n = b - a + 1;
        for (int k = 0; k < n; ++k)
            pool[static_cast<size_t>(k)] = logFloor_[static_cast<size_t>(a + k)];
        std::nth_element(pool.begin(), pool.begin() + n / 2, pool.begin() + n);
        floor_[static_cast<size_t>(j)] =
            std::max(kTinyPower, std::exp(pool[static_cast<size_t>(n / 2)]) * toMean);
    }
    if (frames_ < kSettled) ++frames_;

    // 2. The tracking average and the track.
    const float rate = 1.0f / p_.trackFrames;
    for (int j = painted0; j <= painted1; ++j) {
        const float m = line[static_cast<size_t>(j)];
        const float z = m * m / floor_[static_cast<size_t>(j)];
        float& av = average_[static_cast<size_t>(j)];
        av += (z - av) * rate;
    }
    // The track's score: the tone and a column each side, enough for any tone position.
    const int hw = 1;
    auto score = [&](int c) {
        float s = 0.0f;
        for (int k = std::max(painted0, c - hw); k <= std::min(painted1, c + hw); ++k)
            s += average_[static_cast<size_t>(k)];
        return s;
    };
    int best = first;
    float bestScore = score(first);
    for (int c = first + 1; c <= last; ++c) {
        const float s = score(c);
        if (s > bestScore) {
            best = c;
            bestScore = s;
        }
    }
    if (track_ < first || track_ > last) {
        track_ = best;
    } else {
        // Drift: the strongest of the columns next to the track.
        int near = track_;
        float nearScore = score(track_);
        for (int c = std::max(first, track_ - 2); c <= std::min(last, track_ + 2); ++c) {
            const float s = score(c);
            if (s > nearScore) {
                near = c;
                nearScore = s;
            }
        }
        track_ = bestScore > p_.trackMargin * nearScore ? best : near;
    }

    // 3. The narrow window, over a glyph pixel's frames.
    float sum = 0.0f;
    int count = 0;
    for (int k = std::max(painted0, track_ - p_.toneHalfWidth);
         k <= std::min(painted1, track_ + p_.toneHalfWidth); ++k) {
        const float m = line[static_cast<size_t>(k)];
        sum += m * m / floor_[static_cast<size_t>(k)];
        ++count;
    }
    recent_[static_cast<size_t>(recentNext_)] = sum / static_cast<float>(count);
    recentNext_ = (recentNext_ + 1) % p_.pixelFrames;
    recentCount_ = std::min(recentCount_ + 1, p_.pixelFrames);
    float s = 0.0f;
    for (int k = 0; k < recentCount_; ++k) s += recent_[static_cast<size_t>(k)];
    s /= static_cast<float>(recentCount_);

    // 4. Contrast against the noise and the decaying peak, linear in amplitude.
    peak_ = std::max(s, peak_ * std::exp(-1.0f / p_.peakFrames));
    const float lo = std::sqrt(p_.inkLevel);
    const float mid = std::sqrt(std::max(p_.midLevel, p_.midOfPeak * peak_));
    const float level = 255.0f * 0.5f * (std::sqrt(s) - lo) / (mid - lo);
    if (!(level > 0.0f)) return 0;
    if (level >= 255.0f) return 255;
    return static_cast<int>(level);
}

}  // namespace sky
