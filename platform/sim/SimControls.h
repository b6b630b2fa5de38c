// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// In-memory controls with the behaviour of the window's own.
#include <string>
#include <vector>

#include "platform/Controls.h"

namespace sky {

// Keeps the state of a form's controls in plain members, so that code written against the control
// interfaces runs without a window and a test can read what it did. The simple setters store a
// value and call nobody back. A text box is different: it passes its calls on to an EditText, its
// own or one bound from outside, and boxes built on the same SimFocus compete for one focus. The
// message sink and the help viewer append to public vectors, so a test sees texts and pages in the
// order they came.
class SimFocus;

class SimButton : public Button {
public:
    explicit SimButton(std::string caption, bool enabled = true)
        : caption_(std::move(caption)), enabled_(enabled) {}
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& c) override { caption_ = c; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool e) override { enabled_ = e; }

private:
    std::string caption_;
    bool enabled_;
};

// Visible and enabled are independent: hiding a panel leaves its enabled flag as it was.
class SimPanel : public Panel {
public:
    explicit SimPanel(bool visible) : visible_(visible) {}
    bool Visible() const override { return visible_; }
    void SetVisible(bool v) override { visible_ = v; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool e) override { enabled_ = e; }

private:
    bool visible_;
    bool enabled_ = true;
};

class SimLabel : public Label {
public:
    SimLabel(std::string caption, int left) : caption_(std::move(caption)), left_(left) {}
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& c) override { caption_ = c; }
    int Left() const override { return left_; }
    void SetLeft(int l) override { left_ = l; }

private:
    std::string caption_;
    int left_;
};

// Which text box has the keyboard focus.
class SimFocus {
public:
    // Compared by address alone; null until a box takes the focus.
    const void* owner = nullptr;
};

// A classic edit control over a byte string; a line break is CR LF.
class SimTextBox : public TextBox {
public:
    explicit SimTextBox(SimFocus& focus) : focus_(focus) {}
    // Takes the watch off a bound text, whose callback holds this box's address and must not run
    // once the box is gone.
    ~SimTextBox() override { Bind(nullptr); }
    // A copy's text_ would still point at the own_ of the box it was copied from.
    SimTextBox(const SimTextBox&) = delete;
    SimTextBox& operator=(const SimTextBox&) = delete;
    // Text and selection live in text_ alone, so a change made by the owner of a bound text shows
    // here with no copy to keep in step.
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
    // Overwriting the shared owner is also how the box that had the focus loses it.
    void SetFocus() override { focus_.owner = this; }
    bool HasFocus() const override { return focus_.owner == this; }
    // Switches texts without copying between them: own_ keeps what it held and shows again after
    // Bind(nullptr).
    void Bind(EditText* text) override;

    // The operator typing one key: Enter gives CR LF, Backspace deletes.
    void Type(char key);
    void SetText(const std::string& text) { text_->SetText(text); }

private:
    SimFocus& focus_;
    EditText own_;
    // Never null: either own_ or the bound text, so the calls above need no check.
    EditText* text_ = &own_;
};

class SimRadioGroup : public RadioGroup {
public:
    SimRadioGroup(std::vector<std::string> items, int index)
        : items_(std::move(items)), index_(index) {}
    int ItemIndex() const override { return index_; }
    void SetItemIndex(int i) override { index_ = i; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool e) override { enabled_ = e; }
    const std::vector<std::string>& Items() const { return items_; }

private:
    std::vector<std::string> items_;
    int index_;
    bool enabled_ = true;
};

class SimTrackBar : public TrackBar {
public:
    SimTrackBar(int min, int max, int position) : min_(min), max_(max), position_(position) {}
    int Position() const override { return position_; }
    // Clamps to the range: with 0 to 10, a position of 12 becomes 10 and -3 becomes 0.
    void SetPosition(int p) override { position_ = p < min_ ? min_ : (p > max_ ? max_ : p); }

private:
    int min_, max_, position_;
};

class SimMenuItem : public MenuItem {
public:
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool e) override { enabled_ = e; }

private:
    bool enabled_ = true;
};

class SimImage : public ImageView {
public:
    SimImage(int width, int height) : width_(width), height_(height) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetWidth(int w) override { width_ = w; }
    // Draws nothing; the count lets a test tell that the picture was reported as changed. SetWidth
    // does not add to it.
    void Changed() override { ++changes_; }
    int Changes() const { return changes_; }

private:
    int width_, height_;
    int changes_ = 0;
};

// The sink fills this by position, so the order of the fields matters; a message that leaves out
// the last one is no notice.
struct SimMessage {
    std::string text;
    std::string title;
    bool warning;
    bool notice = false;  // on the notice line, not in a box
};

class SimMessageSink : public MessageSink {
public:
    void Warning(const std::string& text, const std::string& title) override {
        messages.push_back({text, title, true});
    }
    void Information(const std::string& text, const std::string& title) override {
        messages.push_back({text, title, false});
    }
    // Kept with the warnings (the text as posted, without its time), flagged as a notice.
    void Notice(const std::string& text, const std::string&) override {
        // The warning flag is set too, so a test that wants boxes only must also look at notice.
        messages.push_back({text, "", true, true});
    }
    // Matches the whole text and ignores title and kind: a warning and a notice worded alike count
    // as 2.
    int Count(const std::string& text) const;
    std::vector<SimMessage> messages;
};

class SimHelpViewer : public HelpViewer {
public:
    void OpenPage(const std::string& fileName) override { opened.push_back(fileName); }
    std::vector<std::string> opened;
};

}  // namespace sky
