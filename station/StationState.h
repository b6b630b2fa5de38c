#pragma once
// The station's settings, flags and counters. One instance per Station.
#include <atomic>
#include <string>

#include "base/Constants.h"

namespace sky {

struct StationState {
    int SpeedIndex = 0;
    float TxFrequency = 0.0f;
    float PhaseIncrement = 0.0f;
    int MarkerX = 0;
    float Sensitivity = 4.0f;
    float Threshold = 0.0f;
    int HalfWidth = 40;
    // Read by the output callback on the driver thread.
    std::atomic<bool> TxActive{false};
    bool TuneActive = false;
    bool BeaconActive = false;
    // Written by the input callback on the driver thread.
    std::atomic<bool> CaptureStarted{false};
    bool AudioInputRunning = false;
    bool PttPortOpen = false;
    bool FirstActivation = true;
    // Counts tuning-tone samples; a double keeps counting exactly far past 2^24.
    double TunePhase = 0.0;
    int HellRow = 27;
    int LineColumns = 0;
    std::string Callsign;  // at most kCallsignMax characters
    std::string PttPort;   // at most kPortNameMax characters
};

}  // namespace sky
