// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A classic multi-line edit control over QPlainTextEdit. The byte string kept here is the
// truth: indexes count a line break as CR LF, as the station expects. The widget shows it
// with every line break (CR LF, or a CR or LF left alone by a one-character cut) as one
// Qt line break, and the operator's edits are folded back into the bytes.
#include <QPlainTextEdit>
#include <functional>
#include <string>
#include <vector>

#include "platform/Controls.h"

namespace sky {

class QtTextBox : public QPlainTextEdit, public TextBox {
public:
    explicit QtTextBox(QWidget* parent = nullptr);

    std::string Text() const override { return text_; }
    int GetTextLen() const override { return static_cast<int>(text_.size()); }
    int SelStart() const override { return selStart_; }
    int SelLength() const override { return selLength_; }
    void SetSelStart(int start) override;
    void SetSelLength(int length) override;
    std::string SelText() const override;
    void SetSelTextBuf(const std::string& text) override;
    void SelectAll() override;
    void Clear() override;
    // The station's clipboard; the operator's Ctrl+X/C/V use the desktop's as usual.
    void CutToClipboard(Clipboard& clipboard) override;
    void CopyToClipboard(Clipboard& clipboard) const override;
    void PasteFromClipboard(const Clipboard& clipboard) override;
    void SetFocus() override;
    bool HasFocus() const override;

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
    void Map();            // display string and index table from the bytes
    int ToBytesIndex(int shownPos) const;
    int ToShownPos(int bytesIndex) const;
    QString WidgetText() const;  // the document's text, line breaks as '\n'

    std::string text_;
    int selStart_ = 0;
    int selLength_ = 0;
    QString display_;          // what the bytes should look like in the widget
    std::vector<int> starts_;  // byte index where each display character starts, + end
    QString shown_;            // what the widget holds now
    bool updating_ = false;
    bool repairQueued_ = false;
    std::function<void(char&)> keyFilter_;
};

}  // namespace sky
