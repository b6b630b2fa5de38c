// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text as another station sends it at 12 characters a minute on 1000 Hz: the samples that
// reach a receiving station's input.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

}  // namespace sky::test
