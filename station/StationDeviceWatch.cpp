// SPDX-License-Identifier: GPL-3.0-or-later
// The station's watch over its sound output: a device that dies is said on the notice
// line at once and ends the transmission.
#include "station/DeviceWatch.h"
#include "station/FormDefinition.h"
#include "station/Station.h"

namespace sky {

bool Station::WatchOutput() {
    if (!state_.Transmit.TxActive) return false;
    if (playback_.IsOpen() && !playback_.Dead()) return false;
    const UtcTime now = clock_->Now();
    ++outputDeaths_;
    // Tx OFF as if pressed, which releases the key.
    if (c_.TransmitButton->Caption() == form::kTxOff)
        ToggleTransmit();
    else
        StopTransmit(false);
    notices_.Post(NoSoundToText(outputDevice_, now));
    return true;
}

}  // namespace sky
