// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the receive displays read of the station's settings. The station writes these
// (speed, tuning, the sliders, the window width); the pipelines only read them.
#include "base/SpeedProfile.h"

namespace sky {

struct ReceiveSettings {
    Speed SpeedIndex = Speed::Cpm3;
    int MarkerX = 0;  // waterfall column of the transmit frequency
    float Sensitivity = 4.0f;
    float Threshold = 0.0f;
    int HalfWidth = 40;  // Hell window half-width in columns before the speed's scale
    // The raster prints the enhanced reading (rx/EnhancedRaster.h) instead of the peak.
    bool Enhanced = false;
    // Columns the enhanced reading's tone window is moved by from the marker: the Doppler
    // shift foretold for the aircraft in the path, when it is followed. 0: on the marker.
    int ToneShiftX = 0;
};

}  // namespace sky
