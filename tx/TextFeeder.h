#pragma once
// Moves the send box's first character into the sent box and onto the air.
#include "platform/Controls.h"
#include "base/SignalTables.h"
#include "station/StationState.h"
#include "tx/TxQueue.h"

namespace sky {

class TextFeeder {
public:
    TextFeeder(const StationState& state, TextBox& sendBox, TextBox& sentBox, TextBox& beaconBox,
               Clipboard& clipboard, TxQueue& queue, const RampTable& ramp);
    void FeedNextCharacter();

private:
    const StationState& state_;
    TextBox& sendBox_;
    TextBox& sentBox_;
    TextBox& beaconBox_;
    Clipboard& clipboard_;
    TxQueue& queue_;
    const RampTable& ramp_;
};

}  // namespace sky
