// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt text box under the operator's hands: what is typed, pasted and selected in the
// widget lands in the CR LF byte string the station reads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <QTextCursor>

#include "platform/qt/QtTextBox.h"
#include "tests/gui/FormRig.h"

namespace sky::test {
namespace {

// A key whose character QTest cannot type (it knows ASCII only).
void TypeChar(QWidget* w, Qt::Key key, const QString& text) {
    // The character travels in the event's text, and the key code only accompanies it. That is how
    // é or € reaches the box without a keyboard layout that has it.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Each test types into a fresh box in a window of its own, with no station behind it. The result
// of the wait is dropped on purpose: a platform that never reports the window active does not fail
// the tests here.
class QtTextBoxTest : public ::testing::Test {
protected:
    QtTextBoxTest() {
        box.resize(200, 80);
        box.show();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&box);
        box.setFocus();
    }
    QtTextBox box;
};

TEST_F(QtTextBoxTest, TypedEnterIsCrLf) {
    QTest::keyClicks(&box, "AB");
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, "C");
    QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);  // no soft breaks here
    EXPECT_EQ(box.Text(), "AB\r\nC\r\n");
    // Lengths and positions count bytes of the CR LF string: 2 + 2 + 1 + 2 = 7. The widget holds
    // one character for each break, so its own text is 5 long, in three blocks of which the last
    // is empty.
    EXPECT_EQ(box.GetTextLen(), 7);
    EXPECT_EQ(box.SelStart(), 7);
    EXPECT_EQ(box.shownText(), "AB\nC\n");
    EXPECT_EQ(box.document()->blockCount(), 3);
}

TEST_F(QtTextBoxTest, BackspaceTakesALineBreakWhole) {
    QTest::keyClicks(&box, "AB");
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, "C");
    QTest::keyClick(&box, Qt::Key_Backspace);
    // The first Backspace took the C; this one must remove CR and LF together, leaving the caret
    // at 2.
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.Text(), "AB");
    EXPECT_EQ(box.SelStart(), 2);
}

TEST_F(QtTextBoxTest, WidgetSelectionCountsLineBreaksAsTwo) {
    box.SetSelTextBuf("AB\r\nCD");
    QTextCursor c = box.textCursor();
    c.setPosition(1);
    // Widget positions 1 to 4 span three characters, but the break is two bytes, so the byte
    // selection starts at 1 with length 4.
    c.setPosition(4, QTextCursor::KeepAnchor);  // "B", the break, "C"
    box.setTextCursor(c);
    EXPECT_EQ(box.SelStart(), 1);
    EXPECT_EQ(box.SelLength(), 4);
    EXPECT_EQ(box.SelText(), "B\r\nC");
    // The second line starts at widget position 3, which is byte 4.
    QTest::keyClick(&box, Qt::Key_Home);  // start of the second line
    EXPECT_EQ(box.SelStart(), 4);
    EXPECT_EQ(box.SelLength(), 0);
    QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(box.SelText(), "C");
}

TEST_F(QtTextBoxTest, StationSelectionShowsInTheWidget) {
    box.SetSelTextBuf("AB\r\nCD");
    // The opposite direction: bytes 1 to 5 become widget positions 1 to 4. Qt reports a paragraph
    // break within selected text as U+2029, not as a newline.
    box.SetSelStart(1);
    box.SetSelLength(4);
    EXPECT_EQ(box.textCursor().selectionStart(), 1);
    EXPECT_EQ(box.textCursor().selectionEnd(), 4);
    EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("B\u2029C"));
}

TEST_F(QtTextBoxTest, ALoneCrOrLfShowsAsOneLineBreak) {
    box.SetSelTextBuf("X\r");
    EXPECT_EQ(box.shownText(), "X\n");
    // The LF lands right after the CR and completes the pair, so the bytes grow by one while the
    // picture keeps a single break and two blocks.
    box.SetSelTextBuf("\n");
    EXPECT_EQ(box.Text(), "X\r\n");
    EXPECT_EQ(box.shownText(), "X\n");
    EXPECT_EQ(box.document()->blockCount(), 2);
}

TEST_F(QtTextBoxTest, TypingBesideALoneLfKeepsItsBytes) {
    Clipboard clip;
    box.SetSelTextBuf("\r\nAB");
    box.SetSelStart(0);
    box.SetSelLength(1);
    box.CutToClipboard(clip);  // the CR goes; the LF waits for the next tick
    // The text is now LF, A, B, and the caret goes to its end. Typing there must not turn the lone
    // LF back into CR LF, or the next cut of one byte would take a CR.
    box.SetSelStart(box.GetTextLen());
    QTest::keyClicks(&box, "C");
    EXPECT_EQ(box.Text(), "\nABC");
    box.SetSelStart(0);
    box.SetSelLength(1);
    box.CutToClipboard(clip);
    EXPECT_EQ(clip.text, "\n");
    EXPECT_EQ(box.Text(), "ABC");
    EXPECT_EQ(box.shownText(), "ABC");
}

TEST_F(QtTextBoxTest, CharactersOutsideLatin1BecomeQuestionMarks) {
    TypeChar(&box, Qt::Key_Eacute, QStringLiteral("\u00e9"));
    TypeChar(&box, Qt::Key_unknown, QStringLiteral("\u20ac"));  // typed: '?' at once
    EXPECT_EQ(box.Text(), "\xE9?");
    EXPECT_EQ(box.shownText(), QStringLiteral("\u00e9?"));
    box.Clear();
    TypeChar(&box, Qt::Key_Eacute, QStringLiteral("\u00e9"));
    EXPECT_EQ(box.Text(), "\xE9");
    // Inserted this way, the € is already a question mark in the byte string at once, but the
    // widget catches up only later, hence the wait. The caret must end after the y, at 1 + 3 = 4.
    box.insertPlainText(QStringLiteral("x\u20acy"));  // a path around the key filter
    EXPECT_EQ(box.Text(), "\xE9x?y");
    WaitUntil([this] { return box.shownText() == QStringLiteral("\u00e9x?y"); }, 1000);
    EXPECT_EQ(box.shownText(), QStringLiteral("\u00e9x?y"));
    EXPECT_EQ(box.SelStart(), 4);
}

TEST_F(QtTextBoxTest, DesktopPasteKeepsCaseAndMakesCrLf) {
    // Counts the calls of the filter, to show that only typing passes through it: two keys give
    // two calls and capitals, while the pasted text keeps its small letters. Both kinds of line
    // break in the paste become CR LF.
    int filtered = 0;
    box.SetKeyFilter([&](char& key) {
        ++filtered;
        if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 32);
    });
    QTest::keyClicks(&box, "ab");
    QApplication::clipboard()->setText(QStringLiteral("cq\r\nde\nx"));
    box.paste();
    EXPECT_EQ(box.Text(), "ABcq\r\nde\r\nx");
    EXPECT_EQ(filtered, 2);
}

TEST_F(QtTextBoxTest, ABoundTextTakesTheOperatorsTypingAndShowsItsOwnersCuts) {
    // While bound, the box edits this object in place of a text of its own, so either side's
    // changes must show in the other.
    EditText queue;
    box.Bind(&queue);
    QTest::keyClicks(&box, "AB");
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, "C");
    EXPECT_EQ(queue.Text(), "AB\r\nC");
    EXPECT_EQ(queue.SelStart(), 5);
    // The owner takes the head, as the transmitter does while the operator types on.
    queue.SetSelStart(0);
    queue.SetSelLength(1);
    queue.ReplaceSelection("");
    // The cut left the owner's caret at the head. It is the caret typing uses, so it goes back to
    // the end for the D to land there.
    queue.SetSelStart(queue.Length());
    EXPECT_EQ(box.shownText(), "B\nC");
    QTest::keyClicks(&box, "D");
    EXPECT_EQ(queue.Text(), "B\r\nCD");
    box.Bind(nullptr);
    EXPECT_EQ(box.shownText(), "");
}

// Marked runs as "start-end" of the widget's positions.
std::string Marks(const QtTextBox& box) {
    std::string out;
    for (const QTextEdit::ExtraSelection& m : box.extraSelections())
        out += std::to_string(m.cursor.selectionStart()) + "-" +
               std::to_string(m.cursor.selectionEnd()) + " ";
    return out;
}

TEST_F(QtTextBoxTest, MarkedCharactersShowInRunsWhereverTheBytesPutThem) {
    EditText queue;
    box.Bind(&queue);
    // The literal is split because B is a hex digit and would be read as part of the escape before
    // it. In widget positions: A 0, ä 1, ö 2, break 3, ß 4, B 5, tab 6.
    queue.SetText(
        "A\xE4\xF6\r\n\xDF"
        "B\t");
    EXPECT_EQ(Marks(box), "");  // nothing marks until asked
    // The cast matters where char is signed: there 0xE4 would be negative and never exceed 0x7E.
    box.MarkCharacters([](char c) { return static_cast<unsigned char>(c) > 0x7E || c == '\t'; });
    EXPECT_EQ(Marks(box), "1-3 4-5 6-7 ");  // a line break is one position, never marked
    TypeChar(&box, Qt::Key_Udiaeresis, QStringLiteral("\u00fc"));  // as it is typed
    EXPECT_EQ(Marks(box), "1-3 4-5 6-8 ");
    queue.SetSelStart(0);  // the owner takes the head
    queue.SetSelLength(2);
    // With A and ä gone, everything moves two positions down: ö is at 0, ß at 2, and the tab with
    // the typed ü at 4 and 5.
    queue.ReplaceSelection("");
    EXPECT_EQ(Marks(box), "0-1 2-3 4-6 ");
    EXPECT_TRUE(box.extraSelections()[0].format.background().color() != QColor(Qt::white));
    box.MarkCharacters(nullptr);
    EXPECT_EQ(Marks(box), "");
}

TEST_F(QtTextBoxTest, KeyFilterSeesEnterAndBackspaceUnchanged) {
    std::string seen;
    // The filter only records. Enter reaches it as a single CR, though the text gains CR LF, and
    // Backspace as \b; the latter then removes the whole break, leaving "a1".
    box.SetKeyFilter([&](char& key) { seen += key; });
    QTest::keyClicks(&box, "a1");
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(seen, "a1\r\b");
    EXPECT_EQ(box.Text(), "a1");
}

}  // namespace
}  // namespace sky::test
