// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station's transmit settings and modes, one record per Station. Only the station
// writes it; the transmit pipelines read their part, and everyone else reads it through
// Station::State(). The receiver keeps its own (Station::ReceiveState()).
#include "base/Constants.h"
#include "tx/TransmitSettings.h"

namespace sky {

struct StationState {
    TransmitSettings Transmit;
    float TxFrequency = 0.0f;
    bool FirstActivation = true;
    int WatchdogMinutes = kWatchdogDefaultMinutes;  // 0: no limit
};

}  // namespace sky
