// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtTextBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace sky {

namespace {

// Keeps a text of bytes and a Qt text widget in step, in both directions. A change to the bytes
// comes in through Watched and reaches the widget by Show or ShowSelection; an operator's edit
// comes in through Qt's signals and reaches the bytes by TakeEdit and TakeSelection. Map builds
// the table that converts between byte indexes and widget positions, so it has to run after the
// bytes change and before an index is converted. Two flags stop echoes: updating_ silences the
// widget's signals while the code writes to it, and taking_ silences the watcher while the
// operator's change is stored.
constexpr char16_t kReplacement = 0xFFFD;

// One byte as the widget shows it; control characters other than tab would be
// swallowed or mangled by the document, so they show as a replacement mark.
QChar Glyph(unsigned char byte) {
    if (byte < 0x20 && byte != '\t') return QChar(kReplacement);
    return QChar(byte);
}

bool IsBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Text coming from the operator as bytes: one line break is CR LF, anything outside
// Latin-1 becomes '?'.
std::string Bytes(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        if (IsBreak(c))
            out += "\r\n";
        else if (c.unicode() <= 0xFF && c.unicode() != kReplacement)
            out += static_cast<char>(c.unicode());
        else
            out += '?';
    }
    return out;
}

// Text about to enter the widget from the operator, in the form it will be kept.
QString Clean(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        if (IsBreak(c))
            out += u'\n';
        else if (c.unicode() <= 0xFF)
            out += c;
        else
            out += u'?';
    }
    return out;
}

// Length of the common head and tail of two strings (not overlapping).
void CommonEnds(const QString& a, const QString& b, qsizetype& head, qsizetype& tail) {
    const qsizetype n = std::min(a.size(), b.size());
    head = 0;
    while (head < n && a[head] == b[head]) ++head;
    // The tail may not reach into the head: from "aa" to "aaa" the head is 2 and the tail 0.
    // Without the limit the tail would be 2 and the changed range would end before it starts.
    tail = 0;
    while (tail < n - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
}

}  // namespace

QtTextBox::QtTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    // The station's own edits must not be undone by the operator's Ctrl+Z.
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(1);
    // Even for an empty text this gives starts_ its end entry, which ToBytesIndex relies on.
    Map();
    text_->Watch([this](EditText::Change change) { Watched(change); });
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!updating_) TakeEdit();
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!updating_) TakeSelection();
    });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] {
        if (!updating_) TakeSelection();
    });
}

QtTextBox::~QtTextBox() {
    // A bound text can outlive the box, and its watcher holds a pointer to the box.
    text_->Watch({});
}

void QtTextBox::Bind(EditText* text) {
    // The old text is released before the new one is watched, so binding the same text again
    // leaves its watcher in place.
    text_->Watch({});
    text_ = text != nullptr ? text : &own_;
    text_->Watch([this](EditText::Change change) { Watched(change); });
    Show();
}

void QtTextBox::MarkCharacters(bool (*marked)(char)) {
    TextBox::MarkCharacters(marked);
    ShowMarks();
}

// Looks up each shown character's byte through starts_, so display_ and the document must match
// position for position. Without a marking function the list stays empty, which clears the old
// marks.
void QtTextBox::ShowMarks() {
    QList<QTextEdit::ExtraSelection> marks;
    bool (*marked)(char) = Marking();
    const std::string& bytes = text_->Text();
    const int shown = static_cast<int>(display_.size());
    for (int k = 0; marked != nullptr && k < shown;) {
        if (IsBreak(display_[k]) ||
            !marked(bytes[static_cast<size_t>(starts_[static_cast<size_t>(k)])])) {
            ++k;
            continue;
        }
        // One mark for each run of marked characters.
        const int first = k;
        while (k < shown && !IsBreak(display_[k]) &&
               marked(bytes[static_cast<size_t>(starts_[static_cast<size_t>(k)])]))
            ++k;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        mark.cursor.setPosition(first);
        mark.cursor.setPosition(k, QTextCursor::KeepAnchor);
        mark.format.setBackground(QColor(255, 205, 205));
        mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.format.setUnderlineColor(QColor(200, 0, 0));
        marks.append(mark);
    }
    setExtraSelections(marks);
}

void QtTextBox::Watched(EditText::Change change) {
    if (change == EditText::Change::Gone) {
        // The owner goes first: the box shows its own text again.
        text_ = &own_;
        own_.Watch([this](EditText::Change c) { Watched(c); });
        Show();
        return;
    }
    // TakeEdit or TakeSelection is storing what the widget already shows; Show would rewrite the
    // document in the middle of its own edit.
    if (taking_) return;
    if (change == EditText::Change::Text)
        Show();
    else
        ShowSelection();
}

void QtTextBox::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}

bool QtTextBox::HasFocus() const {
    // The window's focus widget: where typing goes once the window is active.
    return hasFocus() || (window() != nullptr && window()->focusWidget() == this);
}

// For the bytes "a\r\nb", display_ becomes "a\nb" and starts_ becomes 0, 1, 3, 4: the break takes
// one position but two bytes, and the last entry is the end of the text.
void QtTextBox::Map() {
    display_.clear();
    starts_.clear();
    const std::string& bytes = text_->Text();
    display_.reserve(static_cast<qsizetype>(bytes.size()));
    starts_.reserve(bytes.size() + 1);
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        starts_.push_back(static_cast<int>(i));
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            display_ += u'\n';
            i += (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
        } else {
            display_ += Glyph(static_cast<unsigned char>(c));
            ++i;
        }
    }
    starts_.push_back(static_cast<int>(n));
}

int QtTextBox::ToBytesIndex(int shownPos) const {
    const int last = static_cast<int>(starts_.size()) - 1;
    return starts_[static_cast<size_t>(std::clamp(shownPos, 0, last))];
}

int QtTextBox::ToShownPos(int bytesIndex) const {
    // The display character whose bytes hold the index; the middle of a CR LF pair
    // shows after the line break.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), bytesIndex);
    // With starts_ 0, 1, 3, 4, index 2 lies inside the pair: k is 1, starts_[1] is not 2, and the
    // result is position 2, after the break.
    const int k = static_cast<int>(it - starts_.begin()) - 1;
    if (k < 0) return 0;
    return starts_[static_cast<size_t>(k)] == bytesIndex ? k : k + 1;
}

QString QtTextBox::WidgetText() const {
    QString raw = document()->toRawText();
    for (QChar& c : raw)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
    return raw;
}

void QtTextBox::Show() {
    Map();
    updating_ = true;
    if (display_ != shown_) {
        // Only the differing middle is replaced: going from "abcd" to "abXd", head is 2 and tail
        // is 1, so positions 2 to 3 are overwritten with "X".
        qsizetype head = 0, tail = 0;
        CommonEnds(shown_, display_, head, tail);
        QTextCursor c(document());
        c.setPosition(static_cast<int>(head));
        c.setPosition(static_cast<int>(shown_.size() - tail), QTextCursor::KeepAnchor);
        c.insertText(display_.mid(head, display_.size() - head - tail));
        shown_ = WidgetText();
    }
    updating_ = false;
    ShowMarks();
    ShowSelection();
}

void QtTextBox::ShowSelection() {
    updating_ = true;
    QTextCursor c = textCursor();
    const int last = static_cast<int>(shown_.size());
    const int start = text_->SelStart();
    // An index past the end comes out of ToShownPos one beyond the last position, so it is limited
    // to the text's length here.
    c.setPosition(std::min(ToShownPos(start), last));
    c.setPosition(std::min(ToShownPos(start + text_->SelLength()), last), QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
    updating_ = false;
}

void QtTextBox::TakeEdit() {
    const QString now = WidgetText();
    qsizetype head = 0, tail = 0;
    CommonEnds(shown_, now, head, tail);
    // Both indexes come from the table of the old text, so they are taken before Replace and Map.
    // If the operator deletes the break in "a\nb", head and tail are 1, and bytes 1 to 3 go, CR
    // and LF together.
    const int from = ToBytesIndex(static_cast<int>(head));
    const int to = ToBytesIndex(static_cast<int>(shown_.size() - tail));
    taking_ = true;
    text_->Replace(from, to, Bytes(now.mid(head, now.size() - head - tail)));
    taking_ = false;
    shown_ = now;
    Map();
    // Marks are placed by positions in display_, which fit the document only while both texts
    // agree; otherwise the queued Show draws them.
    if (display_ == shown_) ShowMarks();
    TakeSelection();
    // Whatever slipped past the input filters (a character outside Latin-1) is shown as
    // it is kept, once the widget has finished its edit.
    if (display_ != shown_ && !repairQueued_) {
        // One queued Show is enough for several edits, and with this as its context Qt drops the
        // call if the box is destroyed first.
        repairQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                repairQueued_ = false;
                Show();
            },
            Qt::QueuedConnection);
    }
}

void QtTextBox::TakeSelection() {
    const QTextCursor c = textCursor();
    const int start = ToBytesIndex(c.selectionStart());
    taking_ = true;
    text_->SetSelection(start, ToBytesIndex(c.selectionEnd()) - start);
    taking_ = false;
}

void QtTextBox::keyPressEvent(QKeyEvent* event) {
    // Shift+Enter would make a line break inside a paragraph; here every break is CR LF.
    const bool lineSeparator = event->matches(QKeySequence::InsertLineSeparator);
    // Given a CR as its text, Shift+Enter counts as typed below and goes through the key filter.
    const QString text = lineSeparator ? QStringLiteral("\r") : event->text();
    const bool typed =
        text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (!typed) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const char16_t u = text[0].unicode();
    char key = u <= 0xFF ? static_cast<char>(u) : '?';
    if (keyFilter_) keyFilter_(key);
    const QString replaced(QChar(static_cast<unsigned char>(key)));
    // A character above 0xFF has become '?' by now, so it differs from text and takes the rebuilt
    // event below even without a filter.
    if (replaced == text && !lineSeparator) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const Qt::Key code = lineSeparator ? Qt::Key_Return : static_cast<Qt::Key>(event->key());
    const Qt::KeyboardModifiers mods =
        lineSeparator ? (event->modifiers() & ~Qt::ShiftModifier) : event->modifiers();
    QKeyEvent changed(event->type(), code, mods, event->nativeScanCode(), event->nativeVirtualKey(),
                      event->nativeModifiers(), replaced, event->isAutoRepeat(),
                      static_cast<quint16>(event->count()));
    QPlainTextEdit::keyPressEvent(&changed);
    // The widget answered on the copy; Qt looks at the original to decide whether the key goes on
    // to the parent.
    event->setAccepted(changed.isAccepted());
}

void QtTextBox::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) return;
    QMimeData clean;
    clean.setText(Clean(source->text()));
    QPlainTextEdit::insertFromMimeData(&clean);
}

void QtTextBox::inputMethodEvent(QInputMethodEvent* event) {
    // With no commit string, as during composition, no text enters the document, so there is
    // nothing to filter.
    if (event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QString commit = Clean(event->commitString());
    if (keyFilter_) {
        for (QChar& c : commit) {
            if (IsBreak(c)) continue;
            // Clean has already turned everything above 0xFF into '?', so the cast loses nothing.
            char key = static_cast<char>(c.unicode());
            keyFilter_(key);
            c = QChar(static_cast<unsigned char>(key));
        }
    }
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&changed);
    event->setAccepted(changed.isAccepted());
}

}  // namespace sky
