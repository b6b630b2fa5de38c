// SPDX-License-Identifier: GPL-3.0-or-later
// The station's watch over its sound devices: a device that dies is said on the notice
// line at once, an output ends the transmission, and an input is opened again, with
// back-off, until it is back.
#include "station/DeviceWatch.h"
#include "station/FormDefinition.h"
#include "station/Station.h"

namespace sky {

void Station::Notice(const std::string& text) {
    notices_.Post(text);
}

void Station::WatchInput() {
    if (!activated_ || shutDown_ || state_.Transmit.TxActive) return;
    const UtcTime now = clock_->Now();
    if (!inputReopen_.IsLost()) {
        if (capture_.IsOpen() && !capture_.Dead()) return;
        // Closed, never stopped and started again: a dead stream may hang on a start.
        capture_.CloseAudioInput();
        // What the close handed back was never filled.
        capture_.ClearCompletedQueue();
        inputReopen_.Lost(now);
        Notice(NoSoundFromText(inputDevice_, now));
        return;
    }
    if (!inputReopen_.Due(now)) return;
    if (!capture_.TryOpenAudioInput(kSampleRate)) {
        inputReopen_.Failed(now);
        return;
    }
    inputReopen_.Back();
    Notice(SoundBackText(inputDevice_, now));
}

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
    Notice(NoSoundToText(outputDevice_, now));
    return true;
}

}  // namespace sky
