// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the transmit pipeline reads of the station's settings and modes. The station
// writes these (speed, frequency, the mode buttons); the pipeline only reads them.
#include <atomic>

#include "base/SpeedProfile.h"

namespace sky {

struct TransmitSettings {
    Speed SpeedIndex = Speed::Cpm3;
    float PhaseIncrement = 0.0f;  // radians per sample of the transmit tone
    // Read by the output callback on the driver thread.
    std::atomic<bool> TxActive{false};
    bool TuneActive = false;
    bool BeaconActive = false;
};

}  // namespace sky
