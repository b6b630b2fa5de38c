// SPDX-License-Identifier: GPL-3.0-or-later
// The station's watch over its sound input: a device that dies is said on the notice line
// at once and opened again, with back-off, until it is back. (The transmitter watches the
// output.)
#include "station/DeviceWatch.h"
#include "station/Station.h"

namespace sky {

void Station::Notice(const std::string& text) {
    notices_.Post(text);
}

void Station::WatchInput() {
    if (!activated_ || shutDown_ || tx_.Active()) return;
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

}  // namespace sky
