// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a transmission of plain text must sound like on the air: the two primed silent
// blocks and the silent first refill, then the synthesizer's samples for each character
// in order, then silence (the spaces queued when nothing is left to send).
// Only for texts whose characters all have audio (glyphs and spaces): a character
// without audio makes a top-up that queues nothing and shifts what follows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/SpeedProfile.h"
#include "harness/SimForm.h"
#include "tx/HellSynth.h"

namespace sky {

inline std::vector<int16_t> ExpectedTransmission(int speed, float freq, const std::string& text,
                                                 size_t total) {
    SimForm form;
    form.SetSpeed(speed);
    form.station().SetTxFrequency(freq);
    auto queue = std::make_unique<TxQueue>();
    std::vector<int16_t> out(3 * 4096, 0);
    for (char c : text) {
        SendHellChar(static_cast<uint8_t>(c), ProfileFor(SpeedFromItem(speed)),
                     form.station().TransmitState().PhaseIncrement, form.station().Ramp(), *queue);
        while (queue->Level() > 0) out.push_back(queue->Take());
    }
    out.resize(total, 0);
    return out;
}

}  // namespace sky
