// SPDX-License-Identifier: GPL-3.0-or-later
// The send box feeding the synthesizer one character per top-up, and the beacon.
#include <gtest/gtest.h>

#include "support/SentText.h"
#include "tx/TxTestStation.h"

namespace sky {
namespace {

// Drives the feeder one top-up at a time and checks what each adds to the queue and how the send,
// sent and beacon boxes change. The constructor starts the station at speed 1, so TopUp returns
// only the samples of that step. Characters pass through the station's own clipboard, which
// several tests fill beforehand to see whether a step touched it.
struct Feeder : ::testing::Test {
    Feeder() : t(1) { t.Start(); }
    // A space is four columns of 14 rows at 1024 samples each, 57344 in all.
    std::vector<int16_t> Space() const { return std::vector<int16_t>(28 * 2048, 0); }
    Clipboard& clipboard() { return t.station().Tx().FeederClipboard(); }
    TxTestStation t;
};

TEST_F(Feeder, AnEmptySendBoxQueuesASpaceAndTouchesNothingElse) {
    clipboard().text = "earlier";
    EXPECT_EQ(t.TopUp(), Space());
    EXPECT_EQ(test::SentText(t.form.SentBox), "");
    EXPECT_EQ(clipboard().text, "earlier");
}

TEST_F(Feeder, TheFirstCharacterMovesThroughTheClipboardIntoTheSentBox) {
    t.form.TypeSend("AB");
    // Text already in the sent box shows that the character is appended and replaces nothing.
    t.form.SentBox.SetText("sent:");
    EXPECT_EQ(t.TopUp(), t.Rendered('A'));
    EXPECT_EQ(t.form.SendBox.Text(), "B");
    EXPECT_EQ(test::SentText(t.form.SentBox), "sent:A");
    EXPECT_EQ(clipboard().text, "A");  // the station's own clipboard, not the desktop's
    EXPECT_EQ(t.form.SendBox.SelStart(), 1);
}

TEST_F(Feeder, TheBeaconReloadsTheSendBoxThenSendsItAgainAndAgain) {
    t.form.TypeInto(t.form.BeaconBox, "cq ");
    t.station().ToggleBeacon();
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(t.TopUp().empty()) << round;  // the reload queues nothing
        EXPECT_EQ(t.form.SendBox.Text(), "CQ ");
        EXPECT_EQ(clipboard().text, "CQ ");
        // The reload selects the whole beacon text to copy it, and the text itself stays in its
        // box.
        EXPECT_EQ(t.form.BeaconBox.SelLength(), 3);
        EXPECT_EQ(t.TopUp(), t.Rendered('C'));
        EXPECT_EQ(t.TopUp(), t.Rendered('Q'));
        EXPECT_EQ(t.TopUp(), Space());
    }
    EXPECT_EQ(test::SentText(t.form.SentBox), "CQ CQ ");
    EXPECT_EQ(t.form.BeaconBox.Text(), "CQ ");
}

TEST_F(Feeder, ABeaconSwitchedOffFinishesItsTextThenSendsSpaces) {
    t.form.TypeInto(t.form.BeaconBox, "AB");
    t.station().ToggleBeacon();
    t.TopUp();
    EXPECT_EQ(t.TopUp(), t.Rendered('A'));
    // Switching off only stops the next reload; the B is already in the send box and still goes
    // out.
    t.station().ToggleBeacon();
    EXPECT_EQ(t.TopUp(), t.Rendered('B'));
    EXPECT_EQ(t.TopUp(), Space());
    EXPECT_EQ(t.form.SendBox.Text(), "");
}

TEST_F(Feeder, ABeaconWithAnEmptyBoxSendsASpace) {
    // If the empty beacon box led to a paste, this X would turn up in the send box.
    clipboard().text = "X";
    t.station().ToggleBeacon();
    EXPECT_EQ(t.TopUp(), Space());
    EXPECT_EQ(t.form.SendBox.Text(), "");
    EXPECT_EQ(test::SentText(t.form.SentBox), "");
}

TEST_F(Feeder, ALineBreakTakesTwoSilentTopUpsAndReachesTheSentBox) {
    t.form.TypeSend("\r");
    EXPECT_TRUE(t.TopUp().empty());
    EXPECT_EQ(test::SentText(t.form.SentBox), "\r");
    // The one typed CR is held as CR LF, and each half takes a top-up of its own without sound.
    EXPECT_TRUE(t.TopUp().empty());
    EXPECT_EQ(test::SentText(t.form.SentBox), "\r\n");
    EXPECT_EQ(t.TopUp(), Space());
}

TEST_F(Feeder, PastedLowerCaseSoundsUpperCaseAndShowsAsPasted) {
    // SetText skips the change to capitals that typing makes, so the box really holds lower case.
    t.form.SendBox.SetText("ab");
    EXPECT_EQ(t.TopUp(), t.Rendered('A'));
    EXPECT_EQ(t.TopUp(), t.Rendered('B'));
    EXPECT_EQ(test::SentText(t.form.SentBox), "ab");
}

}  // namespace
}  // namespace sky
