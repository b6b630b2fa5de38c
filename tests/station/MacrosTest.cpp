// SPDX-License-Identifier: GPL-3.0-or-later
// <MYCALL> and <UTC> filled in as they go out, from the send box and the beacon box, and
// the operator's eight texts put into the send box and kept between runs.
#include <gtest/gtest.h>

#include <chrono>

#include "harness/SimForm.h"
#include "platform/sim/SimWallClock.h"
#include "support/ConfigDir.h"
#include "support/SentText.h"

namespace sky {
namespace {

using namespace std::chrono_literals;

// Sends text holding names in angle brackets through a simulated station and reads what went out
// from the sent box. Time is virtual: the wall clock starts at kStart and moves with the shared
// clock, so which minute a <UTC> falls in follows from the sending speed. The later tests put
// stored texts into the send box at the caret, and carry them through a second form on the same
// directory.
const UtcTime kStart = std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + 4h + 15min + 20s;

struct Macros : ::testing::Test {
    Macros() {
        station().FormActivate();
        // At this speed a character takes 5 s, and the times below are worked out from that.
        form.SetSpeed(2);  // 12 characters a minute
    }
    Station& station() { return form.station(); }
    // Moves to an absolute time measured from kStart, not onward from the present moment.
    void RunTo(UtcTime t) {
        clock.AdvanceTo(std::chrono::duration_cast<std::chrono::milliseconds>(t - kStart).count() *
                        kTicksPerMs);
    }
    VirtualClock clock;
    SimWallClock wall{clock, kStart};
    test::ConfigDir dir{"PA0XYZ COM1 COM1\r\n"};
    SimForm form{{.configDirectory = dir.path(), .sharedClock = &clock, .wallClock = &wall}};
};

TEST_F(Macros, NamesAreFilledInWhenTheyGoOutAndTheSentBoxShowsWhatWent) {
    form.TypeSend("<MYCALL> <UTC> <FOO> <");  // typed at 04:15
    EXPECT_EQ(form.SendBox.Text(), "<MYCALL> <UTC> <FOO> <");
    RunTo(kStart + 100s);  // 04:17:00
    station().ToggleTransmit();
    // The call and a space take 35 s, so the time is filled in at about 04:17:35. All 19
    // characters need 95 s of the 120.
    RunTo(kStart + 100s + 2min);
    // An empty send box then sends spaces, which are not echoed.
    EXPECT_EQ(test::SentText(form.SentBox), "PA0XYZ 0417 <FOO> <");
}

TEST_F(Macros, AnUnknownNameGoesOutOneCharacterAtATime) {
    form.TypeSend("<FOO>");
    station().ToggleTransmit();
    RunTo(kStart + 2s);
    EXPECT_EQ(test::SentText(form.SentBox), "<");
    EXPECT_EQ(form.SendBox.Text(), "FOO>");
}

TEST_F(Macros, SmallLettersCountAndAnEmptyCallsignLeavesNothing) {
    form.SendBox.SetText("<mycall>!");
    station().ToggleTransmit();
    RunTo(kStart + 50s);
    EXPECT_EQ(test::SentText(form.SentBox).substr(0, 7), "PA0XYZ!");

    station().ToggleTransmit();
    form.SentBox.SetText("");
    // With no callsign the name vanishes, so X is the first character sent.
    station().SetCallsign("");
    form.SendBox.SetText("<MyCall>X");
    station().ToggleTransmit();
    RunTo(kStart + 70s);
    EXPECT_EQ(test::SentText(form.SentBox).substr(0, 1), "X");
}

TEST_F(Macros, TheBeaconsTimeIsTheTimeOfEachRound) {
    form.TypeInto(form.BeaconBox, "<UTC> ");
    station().ToggleBeacon();
    // A round is five characters, or 25 s: the first starts at 04:16:55 and the second at
    // 04:17:20, hence 0416 and then 0417.
    RunTo(kStart + 95s);  // 04:16:55
    station().ToggleTransmit();
    RunTo(kStart + 95s + 1min);
    EXPECT_EQ(test::SentText(form.SentBox).substr(0, 10), "0416 0417 ");
    EXPECT_EQ(form.BeaconBox.Text(), "<UTC> ");  // the beacon box keeps the name
}

TEST_F(Macros, FunctionKeysPutTheirTextsAtTheCaret) {
    std::array<std::string, kMacroCount> texts{};
    texts[0] = "CQ <MYCALL> ";
    texts[7] = "73";
    station().SetMacroTexts(texts);
    form.TypeSend("AB");
    // The caret stands between A and B. It moves behind the inserted text, so the second text
    // lands after the first.
    form.SendBox.SetSelStart(1);
    station().InsertMacro(0);
    EXPECT_EQ(form.SendBox.Text(), "ACQ <MYCALL> B");
    station().InsertMacro(7);
    EXPECT_EQ(form.SendBox.Text(), "ACQ <MYCALL> 73B");
    // Texts are numbered 0 to 7, and a number outside that range changes nothing.
    station().InsertMacro(8);
    station().InsertMacro(-1);
    EXPECT_EQ(form.SendBox.Text(), "ACQ <MYCALL> 73B");
}

TEST(MacrosKept, TextsThatCouldBreakTheFileComeBackAsTheyWere) {
    test::ConfigDir dir("PA0XYZ COM1 COM1\r\n");
    std::array<std::string, kMacroCount> texts{};
    texts[0] = "line one\r\nline two";
    // This looks like settings lines of its own. The speed set below is 1, so a leaked speed=2
    // would show.
    texts[1] = "speed=2\nwindow=0";
    texts[2] = "  spaces at both ends  ";
    // A backslash followed by n must not come back as a line break.
    texts[3] = "back\\slash \\n not a break";
    texts[4] = "# not a comment";
    texts[7] = "\x01\x7f\tend";
    {
        // The inner scope ends this form before the second one reads the same directory.
        SimForm form({.configDirectory = dir.path(), .rememberSettings = true});
        form.station().FormActivate();
        form.station().SetMacroTexts(texts);
        form.SetSpeed(1);
    }
    SimForm again({.configDirectory = dir.path(), .rememberSettings = true});
    again.station().FormActivate();
    EXPECT_EQ(again.station().MacroTexts(), texts);
    EXPECT_EQ(again.SpeedGroup.ItemIndex(), 1);  // and nothing else was disturbed
    EXPECT_TRUE(again.messages.messages.empty());
}

}  // namespace
}  // namespace sky
