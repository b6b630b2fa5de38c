// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Renders one character as Hell tone columns into the transmit queue.
#include <cstdint>

#include "base/SignalTables.h"
#include "base/SpeedProfile.h"
#include "tx/TxQueue.h"

namespace sky {

// Characters 0x20..0x7E are sent, anything else is skipped.
void SendHellChar(uint8_t ch, const SpeedProfile& speed, float phaseIncrement,
                  const RampTable& ramp, TxQueue& queue);

}  // namespace sky
