// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/SimControls.h"

#include <algorithm>

namespace sky {

void SimTextBox::Bind(EditText* text) {
    if (text_ != &own_) text_->Watch({});
    text_ = text != nullptr ? text : &own_;
    // An owner that goes first leaves the box its own text again.
    if (text_ != &own_)
        text_->Watch([this](EditText::Change change) {
            if (change == EditText::Change::Gone) text_ = &own_;
        });
}

void SimTextBox::Type(char key) {
    if (key == '\r' || key == '\n') {
        SetSelTextBuf("\r\n");
    } else if (key == '\b') {
        const int caret = SelStart();
        if (SelLength() == 0 && caret > 0) {
            // A line break goes as one unit, as in the window's own box.
            const bool pair = caret >= 2 && Text().compare(caret - 2, 2, "\r\n") == 0;
            text_->SetSelection(caret - (pair ? 2 : 1), pair ? 2 : 1);
        }
        SetSelTextBuf("");
    } else {
        SetSelTextBuf(std::string(1, key));
    }
}

int SimMessageSink::Count(const std::string& text) const {
    return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                          [&](const SimMessage& m) { return m.text == text; }));
}

}  // namespace sky
