// SPDX-License-Identifier: GPL-3.0-or-later
#include "tx/TextFeeder.h"

#include "base/SpeedProfile.h"
#include "tx/HellSynth.h"

namespace sky {

TextFeeder::TextFeeder(const TransmitSettings& settings, EditText& sendQueue, TextBox& sentBox,
                       TextBox& beaconBox, Clipboard& clipboard, TxQueue& queue,
                       const RampTable& ramp)
    : settings_(settings),
      sendQueue_(sendQueue),
      sentBox_(sentBox),
      beaconBox_(beaconBox),
      clipboard_(clipboard),
      queue_(queue),
      ramp_(ramp) {}

void TextFeeder::FeedNextCharacter() {
    sendQueue_.SetSelStart(0);
    sendQueue_.SetSelLength(1);
    std::string selected = sendQueue_.SelText();
    if (selected == "<" && expander_ != nullptr && ExpandAtHead()) {
        sendQueue_.SetSelStart(0);
        sendQueue_.SetSelLength(1);
        selected = sendQueue_.SelText();
    }
    const char ch = selected.empty() ? '\0' : selected[0];
    if (sendQueue_.SelLength() > 0) {
        clipboard_.text = sendQueue_.SelText();
        sendQueue_.ReplaceSelection("");
    }
    sendQueue_.SetSelStart(sendQueue_.Length());

    const SpeedProfile& speed = ProfileFor(settings_.SpeedIndex);
    if (ch != '\0') {
        SendHellChar(static_cast<uint8_t>(ch), speed, settings_.PhaseIncrement, ramp_, queue_);
        if (lineStarts_) HeadLine();
        sentBox_.PasteFromClipboard(clipboard_);
    } else if (settings_.BeaconActive && beaconBox_.GetTextLen() > 0) {
        beaconBox_.SelectAll();
        beaconBox_.CopyToClipboard(clipboard_);
        sendQueue_.ReplaceSelection(clipboard_.text);
    } else {
        // Nothing to send (or an empty beacon box): a space keeps the queue from draining.
        SendHellChar(0x20, speed, settings_.PhaseIncrement, ramp_, queue_);
    }
}

void TextFeeder::HeadLine() {
    lineStarts_ = false;
    const int length = sentBox_.GetTextLen();
    char last = '\n';
    if (length > 0) {
        sentBox_.SetSelStart(length - 1);
        sentBox_.SetSelLength(1);
        last = sentBox_.SelText()[0];
    }
    sentBox_.SetSelStart(length);
    // A CR whose LF was never sent only needs the LF.
    if (last == '\r')
        sentBox_.SetSelTextBuf("\n");
    else if (last != '\n')
        sentBox_.SetSelTextBuf("\r\n");
    sentBox_.SetSelTextBuf(lineHead_);
}

bool TextFeeder::ExpandAtHead() {
    sendQueue_.SetSelLength(expander_->LongestName());
    std::string text;
    const int length = expander_->Expand(sendQueue_.SelText(), text);
    if (length <= 0) {
        sendQueue_.SetSelLength(1);  // no name: only the '<' goes, as any other character
        return false;
    }
    // Only the name goes: the characters of its text are then sent as any others.
    sendQueue_.SetSelStart(0);
    sendQueue_.SetSelLength(length);
    sendQueue_.ReplaceSelection(text);
    return true;
}

}  // namespace sky
