// SPDX-License-Identifier: GPL-3.0-or-later
// One set of cases for every text box the station can be given: the sim box and the Qt
// box must behave as the same classic edit control (a line break counts as CR LF).
#include <gtest/gtest.h>

#include <memory>

#include "platform/qt/QtTextBox.h"
#include "platform/sim/SimControls.h"

namespace sky::test {
namespace {

// Runs the same typed tests over two TextBox implementations, one fixture instance per maker and
// test. The fixture builds two boxes from its maker: box() is the one edited, and other() receives
// pastes. Positions and lengths count bytes, so CR LF takes two places. The clipboard is an object
// the test passes in, which lets one box cut and the other paste without the desktop's clipboard.
struct SimBoxMaker {
    SimFocus focus;
    std::unique_ptr<TextBox> Make() { return std::make_unique<SimTextBox>(focus); }
};

struct QtBoxMaker {
    std::unique_ptr<TextBox> Make() { return std::make_unique<QtTextBox>(); }
};

template <typename Maker>
class TextBoxContract : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, so maker_ must stay declared
    // ahead of the two boxes made from it.
    TextBoxContract() : box_(maker_.Make()), other_(maker_.Make()) {}
    TextBox& box() { return *box_; }
    TextBox& other() { return *other_; }
    // Inserts the text as an edit, so the caret ends behind it and not at 0. Tests that work
    // elsewhere set the start themselves.
    void Put(const std::string& text) {
        box_->Clear();
        box_->SetSelTextBuf(text);
    }
    // Outlives both boxes, as the sim boxes are built on its focus.
    Maker maker_;
    std::unique_ptr<TextBox> box_;
    std::unique_ptr<TextBox> other_;
};

using Makers = ::testing::Types<SimBoxMaker, QtBoxMaker>;
// Puts Sim or Qt in the test names in place of a number. Any maker but SimBoxMaker is named Qt, so
// a third one needs a branch of its own.
class MakerNames {
public:
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, SimBoxMaker> ? "Sim" : "Qt";
    }
};
TYPED_TEST_SUITE(TextBoxContract, Makers, MakerNames);

TYPED_TEST(TextBoxContract, StartsEmpty) {
    EXPECT_EQ(this->box().Text(), "");
    EXPECT_EQ(this->box().GetTextLen(), 0);
    EXPECT_EQ(this->box().SelStart(), 0);
    EXPECT_EQ(this->box().SelLength(), 0);
}

TYPED_TEST(TextBoxContract, LineBreakCountsAsTwo) {
    this->Put("AB\r\nCD\r\n");
    EXPECT_EQ(this->box().Text(), "AB\r\nCD\r\n");
    EXPECT_EQ(this->box().GetTextLen(), 8);
    EXPECT_EQ(this->box().SelStart(), 8);  // the caret ends after inserted text
    this->box().SetSelStart(2);
    this->box().SetSelLength(3);
    // From 2, three places are CR, LF and C: the selection may end just past a line break.
    EXPECT_EQ(this->box().SelText(), "\r\nC");
}

TYPED_TEST(TextBoxContract, SelStartAndLengthAreClamped) {
    this->Put("AB\r\nCD");
    struct Case {
        int start, length, wantStart, wantLength;
    };
    // The text is 6 long, so a start is held to 0..6 and a length to what is left: start 4 with
    // length 100 gives 6 - 4 = 2. The last case starts at 3, between CR and LF, and is not moved.
    for (const Case& c : {Case{-5, 2, 0, 2}, Case{100, 3, 6, 0}, Case{4, 100, 4, 2},
                          Case{1, -1, 1, 0}, Case{3, 2, 3, 2}}) {
        this->box().SetSelStart(c.start);
        // This is why the start has to be set before the length.
        EXPECT_EQ(this->box().SelLength(), 0) << "setting the start empties the selection";
        this->box().SetSelLength(c.length);
        EXPECT_EQ(this->box().SelStart(), c.wantStart) << c.start << "," << c.length;
        EXPECT_EQ(this->box().SelLength(), c.wantLength) << c.start << "," << c.length;
    }
}

TYPED_TEST(TextBoxContract, SetSelTextBufReplacesTheSelectionOrInsertsAtTheCaret) {
    this->Put("NOCALL");
    this->box().SetSelStart(2);
    this->box().SetSelTextBuf(" COM1");
    EXPECT_EQ(this->box().Text(), "NO COM1CALL");
    // 2 + 5 inserted characters: the caret stands behind the new text.
    EXPECT_EQ(this->box().SelStart(), 7);
    this->box().SetSelStart(0);
    this->box().SetSelLength(2);
    this->box().SetSelTextBuf("X\r\n");
    EXPECT_EQ(this->box().Text(), "X\r\n COM1CALL");
    // "NO" is replaced by three characters, so the caret goes to 0 + 3.
    EXPECT_EQ(this->box().SelStart(), 3);
    EXPECT_EQ(this->box().SelLength(), 0);
}

// The feeder cuts exactly one character at a time, so Enter reaches the sent box as a
// CR and then an LF; both boxes must stay consistent in between.
TYPED_TEST(TextBoxContract, CuttingCrThenLfOneAtATime) {
    Clipboard clip;
    this->Put("\r\nAB");
    this->other().SetSelTextBuf("X");
    // Row i of the three tables is one step: the character cut, what stays in the box, and what
    // the other box holds after the paste.
    const std::string want[] = {"\r", "\n", "A"};
    const std::string left[] = {"\nAB", "AB", "B"};
    const std::string sent[] = {"X\r", "X\r\n", "X\r\nA"};
    for (int i = 0; i < 3; ++i) {
        this->box().SetSelStart(0);
        this->box().SetSelLength(1);
        EXPECT_EQ(this->box().SelText(), want[i]);
        this->box().CutToClipboard(clip);
        EXPECT_EQ(clip.text, want[i]);
        EXPECT_EQ(this->box().Text(), left[i]);
        // A lone LF counts as one: after the first cut "\nAB" is 3 long.
        EXPECT_EQ(this->box().GetTextLen(), static_cast<int>(left[i].size()));
        this->box().SetSelStart(this->box().GetTextLen());
        EXPECT_EQ(this->box().SelStart(), static_cast<int>(left[i].size()));
        this->other().PasteFromClipboard(clip);
        EXPECT_EQ(this->other().Text(), sent[i]);
        // The caret must be at the end after a lone CR too, or the LF would be pasted in the wrong
        // place.
        EXPECT_EQ(this->other().SelStart(), this->other().GetTextLen());
    }
}

TYPED_TEST(TextBoxContract, CopyAndPasteGoThroughTheGivenClipboard) {
    Clipboard clip{"kept"};
    this->Put("BEACON\r\n");
    this->box().SetSelStart(3);
    this->box().CopyToClipboard(clip);  // nothing selected: the clipboard keeps its text
    EXPECT_EQ(clip.text, "kept");
    this->box().CutToClipboard(clip);
    EXPECT_EQ(clip.text, "kept");
    EXPECT_EQ(this->box().Text(), "BEACON\r\n");
    this->box().SelectAll();
    EXPECT_EQ(this->box().SelStart(), 0);
    EXPECT_EQ(this->box().SelLength(), 8);
    this->box().CopyToClipboard(clip);
    EXPECT_EQ(clip.text, "BEACON\r\n");
    EXPECT_EQ(this->box().Text(), "BEACON\r\n");
    this->other().SetSelTextBuf("ab");
    this->other().SetSelStart(1);
    this->other().PasteFromClipboard(clip);
    EXPECT_EQ(this->other().Text(), "aBEACON\r\nb");
    // The caret moves from 1 past the 8 pasted characters, the line break counting as two.
    EXPECT_EQ(this->other().SelStart(), 9);
}

TYPED_TEST(TextBoxContract, PasteReplacesTheSelection) {
    const Clipboard clip{"12"};
    this->Put("ABCD");
    this->box().SetSelStart(1);
    this->box().SetSelLength(2);
    this->box().PasteFromClipboard(clip);
    EXPECT_EQ(this->box().Text(), "A12D");
    // "12" takes the place of "BC", and the caret ends at 1 + 2.
    EXPECT_EQ(this->box().SelStart(), 3);
}

TYPED_TEST(TextBoxContract, ClearEmptiesTextAndSelection) {
    this->Put("AB\r\nCD");
    this->box().SelectAll();
    this->box().Clear();
    EXPECT_EQ(this->box().Text(), "");
    EXPECT_EQ(this->box().GetTextLen(), 0);
    EXPECT_EQ(this->box().SelStart(), 0);
    EXPECT_EQ(this->box().SelLength(), 0);
    // The emptied box must still take text, with no old caret or selection in the way.
    this->box().SetSelTextBuf("20");
    EXPECT_EQ(this->box().Text(), "20");
}

TYPED_TEST(TextBoxContract, BytesAboveAsciiStayAsTheyAre) {
    // One byte is one character here: the text is not read as UTF-8, so the length is 3.
    this->Put("\xC9T\xC9");
    EXPECT_EQ(this->box().GetTextLen(), 3);
    this->box().SetSelStart(1);
    this->box().SetSelLength(2);
    EXPECT_EQ(this->box().SelText(), "T\xC9");
}

TYPED_TEST(TextBoxContract, ABoundBoxShowsAndEditsItsOwnersTextAndLetsGoOfIt) {
    // The box's own text, set aside while it is bound and shown again after Bind(nullptr).
    this->Put("OWN");
    EditText queue;
    queue.SetText("CQ");
    this->box().Bind(&queue);
    EXPECT_EQ(this->box().Text(), "CQ");
    // The caret is the owner's as well: behind "CQ", at 2.
    EXPECT_EQ(this->box().SelStart(), 2);
    this->box().SetSelTextBuf(" DE");  // the operator's edit goes into the owner's text
    EXPECT_EQ(queue.Text(), "CQ DE");
    queue.SetSelStart(0);  // the owner's changes show in the box
    queue.SetSelLength(1);
    queue.ReplaceSelection("");
    EXPECT_EQ(this->box().Text(), "Q DE");
    EXPECT_EQ(this->box().SelStart(), 0);
    // queue is local and is destroyed before the fixture's box, so the box has to let go of it
    // within the test.
    this->box().Bind(nullptr);
    EXPECT_EQ(this->box().Text(), "OWN");
    queue.SetText("LATER");  // no longer watched: nothing in the box changes
    EXPECT_EQ(this->box().Text(), "OWN");
}

}  // namespace
}  // namespace sky::test
