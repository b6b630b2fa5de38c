// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The contents of a classic multi-line edit control: bytes with CR LF line breaks, a caret
// and a selection. Text boxes keep their text in one; the send queue is one that the send
// box shows and edits, so the transmitter owns the text and the widget only shows it.
// Indexes count a line break as the two characters CR LF.
#include <functional>
#include <string>

namespace sky {

class EditText {
public:
    // Gone: the text is being destroyed; a view goes back to its own.
    enum class Change { Text, Selection, Gone };

    EditText() = default;
    ~EditText() { Changed(Change::Gone); }
    // A watcher belongs to one text: none is copied.
    EditText(const EditText&) = delete;
    EditText& operator=(const EditText&) = delete;

    const std::string& Text() const { return text_; }
    int Length() const { return static_cast<int>(text_.size()); }
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    std::string SelText() const;

    // Moves the caret to start (clamped) and empties the selection.
    void SetSelStart(int start);
    // Extends the selection from SelStart (clamped to the text).
    void SetSelLength(int length);
    // Sets both, clamped, as a view reports the operator's selection.
    void SetSelection(int start, int length);
    // Replaces the selection (or inserts at the caret); the caret ends after the text.
    void ReplaceSelection(const std::string& text);
    void SelectAll();
    void Clear();
    // The whole text, caret at its end.
    void SetText(const std::string& text);
    // Bytes [from, to) replaced, as a view reports the operator's edit; the selection is
    // left for the view to report next.
    void Replace(int from, int to, const std::string& text);

    // Told of every change; a view that shows this text repaints. One watcher at a time;
    // an empty function lets go.
    void Watch(std::function<void(Change)> watcher) { watcher_ = std::move(watcher); }

private:
    void Changed(Change change) {
        if (watcher_) watcher_(change);
    }

    std::string text_;
    int selStart_ = 0;
    int selLength_ = 0;
    std::function<void(Change)> watcher_;
};

}  // namespace sky
