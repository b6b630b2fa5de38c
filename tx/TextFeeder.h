// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moves the send queue's first character into the sent box and onto the air.
#include <string>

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
    // A transmission begins: the next character sent starts a line of the sent box of its
    // own, headed by `head` (its time). Nothing is written until a character goes out, so
    // a transmission that sends nothing leaves the sent box as it was.
    void StartLine(const std::string& head) {
        lineHead_ = head;
        lineStarts_ = true;
    }

private:
    // The sent box's end: a line break unless a line starts there already, then the head.
    void HeadLine();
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
    std::string lineHead_;
    bool lineStarts_ = false;
};

}  // namespace sky
