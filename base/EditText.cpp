// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/EditText.h"

#include <algorithm>

namespace sky {

// Keeps a text with its selection and tells the watcher after each change. Every edit leaves the
// selection within the text, which is what lets SelText and ReplaceSelection use it unchecked. The
// watcher is called last, when text and selection agree again.
std::string EditText::SelText() const {
    return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
}

void EditText::SetSelStart(int start) {
    selStart_ = std::clamp(start, 0, Length());
    // This empties the selection, so a length has to be set after the start.
    selLength_ = 0;
    Changed(Change::Selection);
}

void EditText::SetSelLength(int length) {
    selLength_ = std::clamp(length, 0, Length() - selStart_);
    Changed(Change::Selection);
}

void EditText::SetSelection(int start, int length) {
    selStart_ = std::clamp(start, 0, Length());
    // Measured from the clamped start: in a text of 10, start 8 and length 5 select 2.
    selLength_ = std::clamp(length, 0, Length() - selStart_);
    Changed(Change::Selection);
}

void EditText::ReplaceSelection(const std::string& text) {
    text_.replace(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_), text);
    selStart_ += static_cast<int>(text.size());
    selLength_ = 0;
    Changed(Change::Text);
}

void EditText::SelectAll() {
    selStart_ = 0;
    selLength_ = Length();
    Changed(Change::Selection);
}

void EditText::Clear() {
    text_.clear();
    selStart_ = 0;
    selLength_ = 0;
    Changed(Change::Text);
}

void EditText::SetText(const std::string& text) {
    text_ = text;
    selStart_ = Length();
    selLength_ = 0;
    Changed(Change::Text);
}

void EditText::Replace(int from, int to, const std::string& text) {
    from = std::clamp(from, 0, Length());
    to = std::clamp(to, from, Length());
    text_.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), text);
    // Deleting [0, 5) from 10 bytes with 3 selected at 6 leaves the caret at 5 and nothing
    // selected.
    selStart_ = std::min(selStart_, Length());
    selLength_ = std::min(selLength_, Length() - selStart_);
    Changed(Change::Text);
}

}  // namespace sky
