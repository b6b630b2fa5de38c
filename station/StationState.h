// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station's settings and modes, one record per Station. Only the station writes
// it; the receive pipeline reads its part, and everyone else reads it through
// Station::State(). The transmit side keeps its own (Transmitter::Settings).
#include "rx/ReceiveSettings.h"

namespace sky {

struct StationState {
    ReceiveSettings Receive;
    float TxFrequency = 0.0f;
    bool AudioInputRunning = false;
    bool FirstActivation = true;
};

}  // namespace sky
