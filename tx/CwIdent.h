// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Morse ident "DE <callsign>", rendered whenever the transmit frequency is set.
#include <array>
#include <cstdint>
#include <string>

#include "base/SignalTables.h"
#include "tx/TxQueue.h"

namespace sky {

struct MorseSign {
    uint8_t count;    // elements, 0..6
    uint8_t pattern;  // bit count-1 first; 1 = dash
};
extern const std::array<MorseSign, 47> MorseTable;  // codes 44..90

class CwIdent {
public:
    static constexpr int kBufferSamples = 128000;

    void BuildCwId(float frequency, const std::string& callsign, const RampTable& ramp);
    // Appends CwIdBlocks x 4096 samples of the buffer.
    void QueueInto(TxQueue& queue) const;

    int CwIdBlocks() const { return blocks_; }
    int RenderedSamples() const { return rendered_; }
    const std::array<int16_t, kBufferSamples>& CwIdBuffer() const { return buffer_; }

private:
    std::array<int16_t, kBufferSamples> buffer_{};
    int blocks_ = 1;
    int rendered_ = 0;
};

}  // namespace sky
