// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/SimControls.h"

#include <algorithm>

namespace sky {

void SimTextBox::SetSelStart(int start) {
    selStart_ = std::clamp(start, 0, GetTextLen());
    selLength_ = 0;
}

void SimTextBox::SetSelLength(int length) {
    selLength_ = std::clamp(length, 0, GetTextLen() - selStart_);
}

void SimTextBox::SetSelTextBuf(const std::string& text) {
    text_.replace(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_), text);
    selStart_ += static_cast<int>(text.size());
    selLength_ = 0;
}

void SimTextBox::SelectAll() {
    selStart_ = 0;
    selLength_ = GetTextLen();
}

void SimTextBox::Clear() {
    text_.clear();
    selStart_ = 0;
    selLength_ = 0;
}

void SimTextBox::CutToClipboard(Clipboard& clipboard) {
    if (selLength_ == 0) return;
    clipboard.text = SelText();
    SetSelTextBuf("");
}

void SimTextBox::CopyToClipboard(Clipboard& clipboard) const {
    if (selLength_ == 0) return;
    clipboard.text = SelText();
}

void SimTextBox::PasteFromClipboard(const Clipboard& clipboard) {
    SetSelTextBuf(clipboard.text);
}

void SimTextBox::Type(char key) {
    if (key == '\r' || key == '\n') {
        SetSelTextBuf("\r\n");
    } else if (key == '\b') {
        if (selLength_ == 0 && selStart_ > 0) {
            // A line break goes as one unit, as in the window's own box.
            const bool pair = selStart_ >= 2 && text_.compare(selStart_ - 2, 2, "\r\n") == 0;
            selStart_ -= pair ? 2 : 1;
            selLength_ = pair ? 2 : 1;
        }
        SetSelTextBuf("");
    } else {
        SetSelTextBuf(std::string(1, key));
    }
}

void SimTextBox::SetText(const std::string& text) {
    text_ = text;
    selStart_ = GetTextLen();
    selLength_ = 0;
}

int SimMessageSink::Count(const std::string& text) const {
    return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                          [&](const SimMessage& m) { return m.text == text; }));
}

}  // namespace sky
