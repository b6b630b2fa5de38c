// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text as another station sends it at 12 characters a minute on 1000 Hz: the samples that
// reach a receiving station's input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/Constants.h"
#include "base/SignalTables.h"
#include "base/SpeedProfile.h"
#include "tx/HellSynth.h"
#include "tx/TxQueue.h"

namespace sky::test {

inline std::vector<int16_t> HellSignal(const std::string& text) {
    RampTable ramp{};
    FillRampTable(ramp);
    auto queue = std::make_unique<TxQueue>();
    const float step = static_cast<float>(1000.0 * kTwoPi / kSampleRate);
    for (char ch : text)
        SendHellChar(static_cast<uint8_t>(ch), ProfileFor(Speed::Cpm12), step, ramp, *queue);
    std::vector<int16_t> samples(queue->Level());
    for (int16_t& s : samples) s = queue->Take();
    return samples;
}

// The samples with white noise added, the tone `snrDb` above the noise in 2500 Hz; a fixed
// seed. A receiver always hears some noise, and the reader judges its levels by it.
inline std::vector<int16_t> InNoise(std::vector<int16_t> samples, double snrDb) {
    // Ten seconds of noise before and after, as a receiver hears before a signal comes.
    samples.insert(samples.begin(), 10 * static_cast<size_t>(kSampleRate), int16_t{0});
    samples.insert(samples.end(), 10 * static_cast<size_t>(kSampleRate), int16_t{0});
    int peak = 1;
    for (int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    const double sigma =
        peak * std::sqrt(0.5 / std::pow(10.0, snrDb / 10.0) * kSampleRate / 2.0 / 2500.0);
    // Scaled to a peak of 4000, so that the noise stays inside 16 bits.
    const double scale = 4000.0 / peak;
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, sigma * scale);
    for (int16_t& v : samples)
        v = static_cast<int16_t>(std::clamp(v * scale + noise(rng), -32767.0, 32767.0));
    return samples;
}

}  // namespace sky::test
