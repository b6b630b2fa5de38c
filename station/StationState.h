#pragma once
// The station's settings and modes, one record per Station. Only the station writes
// it; the receive and transmit pipelines read their parts, and everyone else reads it
// through Station::State().
#include "rx/ReceiveSettings.h"
#include "tx/TransmitSettings.h"

namespace sky {

// The transmit watchdog: on by default, at most an hour.
constexpr int kWatchdogDefaultMinutes = 10;
constexpr int kWatchdogMaxMinutes = 60;

struct StationState {
    ReceiveSettings Receive;
    TransmitSettings Transmit;
    float TxFrequency = 0.0f;
    bool AudioInputRunning = false;
    bool FirstActivation = true;
    int WatchdogMinutes = kWatchdogDefaultMinutes;  // 0: no limit
};

}  // namespace sky
