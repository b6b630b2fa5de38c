#pragma once
// Renders one character as Hell tone columns into the transmit queue.
#include <cstdint>

#include "base/SignalTables.h"
#include "tx/TxQueue.h"

namespace sky {

// fftSize is n of the current speed (n/2 samples per pixel).
void SendHellChar(uint8_t ch, int fftSize, float phaseIncrement, const RampTable& ramp,
                  TxQueue& queue);

}  // namespace sky
