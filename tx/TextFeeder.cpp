// SPDX-License-Identifier: GPL-3.0-or-later
#include "tx/TextFeeder.h"

#include "base/SpeedProfile.h"
#include "tx/HellSynth.h"

namespace sky {

TextFeeder::TextFeeder(const TransmitSettings& settings, TextBox& sendBox, TextBox& sentBox,
                       TextBox& beaconBox, Clipboard& clipboard, TxQueue& queue,
                       const RampTable& ramp)
    : settings_(settings),
      sendBox_(sendBox),
      sentBox_(sentBox),
      beaconBox_(beaconBox),
      clipboard_(clipboard),
      queue_(queue),
      ramp_(ramp) {}

void TextFeeder::FeedNextCharacter() {
    sendBox_.SetSelStart(0);
    sendBox_.SetSelLength(1);
    std::string selected = sendBox_.SelText();
    if (selected == "<" && expander_ != nullptr && ExpandAtHead()) {
        sendBox_.SetSelStart(0);
        sendBox_.SetSelLength(1);
        selected = sendBox_.SelText();
    }
    const char ch = selected.empty() ? '\0' : selected[0];
    sendBox_.CutToClipboard(clipboard_);
    sendBox_.SetSelStart(sendBox_.GetTextLen());

    const SpeedProfile& speed = ProfileFor(settings_.SpeedIndex);
    if (ch != '\0') {
        SendHellChar(static_cast<uint8_t>(ch), speed, settings_.PhaseIncrement, ramp_, queue_);
        sentBox_.PasteFromClipboard(clipboard_);
    } else if (settings_.BeaconActive && beaconBox_.GetTextLen() > 0) {
        beaconBox_.SelectAll();
        beaconBox_.CopyToClipboard(clipboard_);
        sendBox_.PasteFromClipboard(clipboard_);
    } else {
        // Nothing to send (or an empty beacon box): a space keeps the queue from draining.
        SendHellChar(0x20, speed, settings_.PhaseIncrement, ramp_, queue_);
    }
}

bool TextFeeder::ExpandAtHead() {
    sendBox_.SetSelLength(expander_->LongestName());
    std::string text;
    const int length = expander_->Expand(sendBox_.SelText(), text);
    if (length <= 0) {
        sendBox_.SetSelLength(1);  // no name: only the '<' goes, as any other character
        return false;
    }
    // Only the name goes: the characters of its text are then sent as any others.
    sendBox_.SetSelStart(0);
    sendBox_.SetSelLength(length);
    sendBox_.SetSelTextBuf(text);
    return true;
}

}  // namespace sky
