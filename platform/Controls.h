// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The handful of control operations the station logic needs from the window.
// The Qt adapters live in platform/qt, the in-memory ones in platform/sim.
#include <string>

#include "base/EditText.h"

namespace sky {

// Text held by the program itself: the feeder moves characters through this and
// never through the operator's desktop clipboard.
struct Clipboard {
    std::string text;
};

class Button {
public:
    virtual ~Button() = default;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

class Panel {
public:
    virtual ~Panel() = default;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

class Label {
public:
    virtual ~Label() = default;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual int Left() const = 0;
    virtual void SetLeft(int left) = 0;
};

// A classic multi-line edit control. Indexes count a line break as the two
// characters CR LF.
class TextBox {
public:
    virtual ~TextBox() = default;
    virtual std::string Text() const = 0;  // with CR LF line breaks
    virtual int GetTextLen() const = 0;
    virtual int SelStart() const = 0;
    virtual int SelLength() const = 0;
    // Moves the caret to start (clamped) and empties the selection.
    virtual void SetSelStart(int start) = 0;
    // Extends the selection from SelStart (clamped to the text).
    virtual void SetSelLength(int length) = 0;
    virtual std::string SelText() const = 0;
    // Replaces the selection (or inserts at the caret); the caret ends after the text.
    virtual void SetSelTextBuf(const std::string& text) = 0;
    virtual void SelectAll() = 0;
    virtual void Clear() = 0;
    // The station's clipboard; an empty selection leaves it as it was.
    void CutToClipboard(Clipboard& clipboard) {
        if (SelLength() == 0) return;
        clipboard.text = SelText();
        SetSelTextBuf("");
    }
    void CopyToClipboard(Clipboard& clipboard) const {
        if (SelLength() > 0) clipboard.text = SelText();
    }
    void PasteFromClipboard(const Clipboard& clipboard) { SetSelTextBuf(clipboard.text); }
    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;
    // Shows and edits `text`, kept by its owner, in place of the box's own; nullptr, or the
    // owner's text destroyed: its own again.
    virtual void Bind(EditText* text) = 0;
    // The box marks each byte for which `marked` is true (the characters that will not go
    // out), as it is typed; nullptr marks none. A box that cannot show marks ignores it.
    virtual void MarkCharacters(bool (*marked)(char)) { marked_ = marked; }
    bool (*Marking() const)(char) { return marked_; }

private:
    bool (*marked_)(char) = nullptr;
};

class RadioGroup {
public:
    virtual ~RadioGroup() = default;
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int index) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

class TrackBar {
public:
    virtual ~TrackBar() = default;
    virtual int Position() const = 0;
    // Clamped to the range. The window reports the change as an operator's; the sim
    // control does not.
    virtual void SetPosition(int position) = 0;
};

class MenuItem {
public:
    virtual ~MenuItem() = default;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// An image control showing one of the station's bitmaps.
class ImageView {
public:
    virtual ~ImageView() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int width) = 0;
    // The bitmap behind it changed; repaint when convenient.
    virtual void Changed() = 0;
    // Only the bitmap's rows first..last (inclusive) changed: a view may repaint just those.
    virtual void ChangedRows(int /*first*/, int /*last*/) { Changed(); }
};

class Timer {
public:
    virtual ~Timer() = default;
    virtual bool Enabled() const = 0;
    // Enabling (again) starts a full interval from now.
    virtual void SetEnabled(bool enabled) = 0;
    virtual int Interval() const = 0;
    virtual void SetInterval(int ms) = 0;
};

// Warnings and the about box, and the faults met while operating.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A modal box with a single OK button: for the operator's own dialogs and start-up.
    virtual void Warning(const std::string& text, const std::string& title) = 0;
    virtual void Information(const std::string& text, const std::string& title) = 0;
    // A fault met while operating (a device, the PTT, the disk, the watchdog, the sked),
    // already on the station's notice line; utc is its time there ("04:15:02Z"). Never
    // blocks: the station goes on at once, keyed or not.
    virtual void Notice(const std::string& text, const std::string& utc) = 0;
};

// Opens a help page in the desktop's browser.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual void OpenPage(const std::string& fileName) = 0;
};

}  // namespace sky
