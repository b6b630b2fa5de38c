// SPDX-License-Identifier: GPL-3.0-or-later
// The character reader's tone follower on frames of bins made directly: a keyed tone under
// Doppler drift in noise, read back at the tone wherever it has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "rx/ToneFollower.h"

namespace sky {
namespace {

constexpr int kFramesPerColumn = 28;
// The columns painted and the operator's window, as at 3 chars/min with a 250 Hz window.
constexpr int kPainted0 = 0;
constexpr int kPainted1 = Spectrum::kColumns - 1;
constexpr int kFirst = 150;
constexpr int kLast = 350;

struct Message {
    int characters = 16;
    int leadFrames = 300;  // noise before the message
    int tailFrames = 700;  // and after it
    double fromColumn = 270.0;
    double driftColumns = -45.0;  // over the message, as +60 Hz to -60 Hz sweeps at 3 chars/min
    double amplitude = 0.0;       // of the keyed tone's bins against noise of unit power per bin
    bool sparse = false;          // frames as often as at 6 and 12 chars/min
};

// Each character five keyed columns and two blank ones; in a keyed column the tone is on
// for a third of its frames, about as much as a glyph's strokes fill.
int MessageFrames(const Message& m) {
    return m.characters * 7 * kFramesPerColumn;
}
bool Keyed(int frame) {
    const int column = frame / kFramesPerColumn;
    const int row = frame % kFramesPerColumn;
    return column % 7 < 5 && row >= 8 && row < 18;
}

// The bins of a Hann-windowed tone at fractional column `at`, around it, plus complex
// noise of unit power in every column.
void MakeBins(double at, double amplitude, bool on, std::mt19937& rng,
              std::array<ComplexF, Spectrum::kColumns>& bins) {
    std::normal_distribution<float> noise(0.0f, std::sqrt(0.5f));
    for (auto& b : bins) b = {noise(rng), noise(rng)};
    if (!on) return;
    constexpr int kN = 64;
    const int centre = static_cast<int>(std::lround(at));
    for (int k = centre - 4; k <= centre + 4; ++k) {
        std::complex<double> sum;
        for (int i = 0; i < kN; ++i) {
            const double w = 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * (i + 1) / kN));
            sum += w * std::polar(1.0, 2.0 * std::numbers::pi * (at - k) * i / kN);
        }
        sum *= amplitude / (kN / 2);
        auto& b = bins[static_cast<size_t>(k)];
        b.re += static_cast<float>(sum.real());
        b.im += static_cast<float>(sum.imag());
    }
}

// Every frame's reading, in order, taken as the reader takes them: the older half when
// the store is full, the rest at the end.
std::vector<float> Follow(const Message& m, uint32_t seed) {
    ToneFollower follower;
    follower.SetSparse(m.sparse);
    std::mt19937 rng(seed);
    std::array<ComplexF, Spectrum::kColumns> bins{};
    const int message = MessageFrames(m);
    const int total = m.leadFrames + message + m.tailFrames;
    std::vector<float> out;
    std::vector<float> taken(ToneFollower::kFrames);
    auto take = [&](int count) {
        const int n = follower.Take(count, taken.data());
        out.insert(out.end(), taken.begin(), taken.begin() + n);
    };
    for (int f = 0; f < total; ++f) {
        const int inMessage = std::clamp(f - m.leadFrames, 0, message - 1);
        const double at = m.fromColumn + m.driftColumns * inMessage / message;
        const bool on = f >= m.leadFrames && f < m.leadFrames + message && Keyed(inMessage);
        MakeBins(at, m.amplitude, on, rng, bins);
        follower.Frame(bins, kPainted0, kPainted1, kFirst, kLast);
        if (follower.Pending() == ToneFollower::kFrames) take(ToneFollower::kFrames / 2);
    }
    take(follower.Pending());
    return out;
}

// The mean reading over the keyed frames of characters [from, to); with `parity` 0 or 1,
// over the frames of that parity alone.
float KeyedMean(const Message& m, const std::vector<float>& readings, int from, int to,
                int parity = -1) {
    double sum = 0.0;
    int n = 0;
    for (int f = from * 7 * kFramesPerColumn; f < to * 7 * kFramesPerColumn; ++f) {
        const int at = m.leadFrames + f;
        if (Keyed(f) && (parity < 0 || at % 2 == parity)) {
            sum += readings[static_cast<size_t>(at)];
            ++n;
        }
    }
    return static_cast<float>(sum / n);
}

// A weak tone swept steadily: the last character, with nothing after it to pull the
// path along, is read at the tone as the ones before it are, and so is the first. With
// sparse frames, those not scored are read at the path when taken, from their bins.
TEST(ToneFollower, FollowsASteadyDriftToTheEndsOfTheMessage) {
    for (bool sparse : {false, true}) {
        Message m;
        m.amplitude = 2.1;
        m.sparse = sparse;
        for (uint32_t seed : {1u, 2u, 3u}) {
            const std::vector<float> r = Follow(m, seed);
            ASSERT_EQ(r.size(),
                      static_cast<size_t>(m.leadFrames + MessageFrames(m) + m.tailFrames));
            const float middle = KeyedMean(m, r, 2, m.characters - 2);
            // The frames not scored read the tone as the scored ones do.
            EXPECT_GT(KeyedMean(m, r, 2, m.characters - 2, 1),
                      0.85f * KeyedMean(m, r, 2, m.characters - 2, 0))
                << "sparse " << sparse << " seed " << seed;
            EXPECT_GT(middle, 3.0f) << "sparse " << sparse << " seed " << seed;
            EXPECT_GT(KeyedMean(m, r, m.characters - 1, m.characters), 0.7f * middle)
                << "sparse " << sparse << " seed " << seed;
            EXPECT_GT(KeyedMean(m, r, 0, 1), 0.7f * middle)
                << "sparse " << sparse << " seed " << seed;
        }
    }
}

}  // namespace
}  // namespace sky
