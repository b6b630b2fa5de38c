// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moves the send queue's first character into the sent box and onto the air.
#include "base/EditText.h"
#include "base/SignalTables.h"
#include "platform/Controls.h"
#include "tx/TextExpander.h"
#include "tx/TransmitSettings.h"
#include "tx/TxQueue.h"

namespace sky {

class TextFeeder {
public:
    TextFeeder(const TransmitSettings& settings, EditText& sendQueue, TextBox& sentBox,
               TextBox& beaconBox, Clipboard& clipboard, TxQueue& queue, const RampTable& ramp);
    void FeedNextCharacter();
    // Names in the text are filled in by `expander` from now on; nullptr: sent as typed.
    void SetExpander(const TextExpander* expander) { expander_ = expander; }

private:
    // The name at the head of the send queue, replaced there by its text. False: none.
    bool ExpandAtHead();

    const TransmitSettings& settings_;
    EditText& sendQueue_;
    TextBox& sentBox_;
    TextBox& beaconBox_;
    Clipboard& clipboard_;
    TxQueue& queue_;
    const RampTable& ramp_;
    const TextExpander* expander_ = nullptr;
};

}  // namespace sky
