// SPDX-License-Identifier: GPL-3.0-or-later
// The send box feeding the synthesizer one character per top-up, and the beacon.
#include <gtest/gtest.h>

#include "tx/TxTestStation.h"

namespace sky {
namespace {

struct Feeder : ::testing::Test {
    Feeder() : t(1) { t.Start(); }
    std::vector<int16_t> Space() const { return std::vector<int16_t>(28 * 2048, 0); }
    Clipboard& clipboard() { return t.station().FeederClipboard(); }
    TxTestStation t;
};

TEST_F(Feeder, AnEmptySendBoxQueuesASpaceAndTouchesNothingElse) {
    clipboard().text = "earlier";
    EXPECT_EQ(t.TopUp(), Space());
    EXPECT_EQ(t.form.Memo5.Text(), "");
    EXPECT_EQ(clipboard().text, "earlier");
}

TEST_F(Feeder, TheFirstCharacterMovesThroughTheClipboardIntoTheSentBox) {
    t.form.TypeSend("AB");
    t.form.Memo5.SetText("sent:");
    EXPECT_EQ(t.TopUp(), t.Rendered('A'));
    EXPECT_EQ(t.form.Memo4.Text(), "B");
    EXPECT_EQ(t.form.Memo5.Text(), "sent:A");
    EXPECT_EQ(clipboard().text, "A");  // the station's own clipboard, not the desktop's
    EXPECT_EQ(t.form.Memo4.SelStart(), 1);
}

TEST_F(Feeder, TheBeaconReloadsTheSendBoxThenSendsItAgainAndAgain) {
    t.form.TypeInto(t.form.Memo6, "cq ");
    t.station().Button2Click();
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(t.TopUp().empty()) << round;  // the reload queues nothing
        EXPECT_EQ(t.form.Memo4.Text(), "CQ ");
        EXPECT_EQ(clipboard().text, "CQ ");
        EXPECT_EQ(t.form.Memo6.SelLength(), 3);
        EXPECT_EQ(t.TopUp(), t.Rendered('C'));
        EXPECT_EQ(t.TopUp(), t.Rendered('Q'));
        EXPECT_EQ(t.TopUp(), Space());
    }
    EXPECT_EQ(t.form.Memo5.Text(), "CQ CQ ");
    EXPECT_EQ(t.form.Memo6.Text(), "CQ ");
}

TEST_F(Feeder, ABeaconSwitchedOffFinishesItsTextThenSendsSpaces) {
    t.form.TypeInto(t.form.Memo6, "AB");
    t.station().Button2Click();
    t.TopUp();
    EXPECT_EQ(t.TopUp(), t.Rendered('A'));
    t.station().Button2Click();
    EXPECT_EQ(t.TopUp(), t.Rendered('B'));
    EXPECT_EQ(t.TopUp(), Space());
    EXPECT_EQ(t.form.Memo4.Text(), "");
}

TEST_F(Feeder, ABeaconWithAnEmptyBoxSendsASpace) {
    clipboard().text = "X";
    t.station().Button2Click();
    EXPECT_EQ(t.TopUp(), Space());
    EXPECT_EQ(t.form.Memo4.Text(), "");
    EXPECT_EQ(t.form.Memo5.Text(), "");
}

TEST_F(Feeder, ALineBreakTakesTwoSilentTopUpsAndReachesTheSentBox) {
    t.form.TypeSend("\r");
    EXPECT_TRUE(t.TopUp().empty());
    EXPECT_EQ(t.form.Memo5.Text(), "\r");
    EXPECT_TRUE(t.TopUp().empty());
    EXPECT_EQ(t.form.Memo5.Text(), "\r\n");
    EXPECT_EQ(t.TopUp(), Space());
}

TEST_F(Feeder, PastedLowerCaseSoundsUpperCaseAndShowsAsPasted) {
    t.form.Memo4.SetText("ab");
    EXPECT_EQ(t.TopUp(), t.Rendered('A'));
    EXPECT_EQ(t.TopUp(), t.Rendered('B'));
    EXPECT_EQ(t.form.Memo5.Text(), "ab");
}

}  // namespace
}  // namespace sky
