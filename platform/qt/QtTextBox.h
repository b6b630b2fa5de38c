// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A classic multi-line edit control over QPlainTextEdit. The bytes of its EditText (its own,
// or one bound to it such as the send queue) are the truth: indexes count a line break as CR LF, as
// the station expects. The widget shows it with every line break (CR LF, or a CR or LF left alone
// by a one-character cut) as one Qt line break, and the operator's edits are folded back into the
// bytes.
#include <QPlainTextEdit>
#include <functional>
#include <string>
#include <vector>

#include "platform/Controls.h"

namespace sky {

class QtTextBox : public QPlainTextEdit, public TextBox {
public:
    explicit QtTextBox(QWidget* parent = nullptr);
    ~QtTextBox() override;

    std::string Text() const override { return text_->Text(); }
    int GetTextLen() const override { return text_->Length(); }
    int SelStart() const override { return text_->SelStart(); }
    int SelLength() const override { return text_->SelLength(); }
    void SetSelStart(int start) override { text_->SetSelStart(start); }
    void SetSelLength(int length) override { text_->SetSelLength(length); }
    std::string SelText() const override { return text_->SelText(); }
    void SetSelTextBuf(const std::string& text) override { text_->ReplaceSelection(text); }
    void SelectAll() override { text_->SelectAll(); }
    void Clear() override { text_->Clear(); }
    void SetFocus() override;
    bool HasFocus() const override;
    void Bind(EditText* text) override;
    // The marked characters show on a pale red ground, underlined.
    void MarkCharacters(bool (*marked)(char)) override;

    // Each typed character goes through this before the box inserts it (pasted text does not).
    void SetKeyFilter(std::function<void(char&)> filter) { keyFilter_ = std::move(filter); }

    // The widget's text with line breaks as '\n', as last folded into the bytes.
    const QString& shownText() const { return shown_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void Show();           // bytes -> widget, then the selection
    void ShowSelection();  // selection -> widget cursor
    void TakeEdit();       // widget text -> bytes, after an edit by the operator
    void TakeSelection();  // widget cursor -> selection
    void ShowMarks();      // the marked bytes, as the widget shows them now
    void Map();            // display string and index table from the bytes
    int ToBytesIndex(int shownPos) const;
    int ToShownPos(int bytesIndex) const;
    QString WidgetText() const;  // the document's text, line breaks as '\n'

    void Watched(EditText::Change change);

    EditText own_;
    EditText* text_ = &own_;
    bool taking_ = false;      // an edit of the operator's going into the text
    QString display_;          // what the bytes should look like in the widget
    std::vector<int> starts_;  // byte index where each display character starts, + end
    QString shown_;            // what the widget holds now
    bool updating_ = false;
    bool repairQueued_ = false;
    std::function<void(char&)> keyFilter_;
};

}  // namespace sky
