// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station's settings and modes, one record per Station. Only the station writes
// it; the receive and transmit pipelines read their parts, and everyone else reads it
// through Station::State().
#include "base/Constants.h"
#include "config/SettingsTable.h"
#include "rx/ReceiveSettings.h"
#include "tx/TransmitSettings.h"

namespace sky {

struct StationState {
    ReceiveSettings Receive;
    TransmitSettings Transmit;
    float TxFrequency = 0.0f;
    bool AudioInputRunning = false;
    bool FirstActivation = true;
    int WatchdogMinutes = settings::kWatchdog.start;  // 0: no limit
};

}  // namespace sky
