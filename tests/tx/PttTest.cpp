// SPDX-License-Identifier: GPL-3.0-or-later
// PTT keying on the sim serial port and the sim rig: when the key goes on and off, port
// names and methods, and what the station does when a PTT does not do as told.
#include <gtest/gtest.h>

#include "base/ProgramInfo.h"
#include "harness/SimForm.h"
#include "platform/sim/SimWallClock.h"
#include "support/ConfigDir.h"
#include "support/SentText.h"
#include "tx/PttKeyer.h"

namespace sky {
namespace {

using test::ConfigDir;

struct Ptt : ::testing::Test {
    explicit Ptt(const std::string& config = "QX7ZZ COM1 COM1\r\n")
        : dir(config), form({.configDirectory = dir.path()}) {}
    Station& station() { return form.station(); }
    int At(const std::string& event, int from = 0) const { return form.log.Find(event, from); }
    ConfigDir dir;
    SimForm form;
};

TEST_F(Ptt, KeyedBeforeAnySoundAndReleasedBeforeAnyDeviceIsTouched) {
    station().FormActivate();
    ASSERT_TRUE(station().PttPortOpen());
    EXPECT_FALSE(form.serial.Keyed());
    const int opened = At("ptt open COM1");
    EXPECT_GE(At("ptt off", opened), 0);  // the lines drop as soon as the port is open

    const int start = static_cast<int>(form.log.events.size());
    station().ToggleTransmit();
    EXPECT_TRUE(form.serial.Keyed());
    const int on = At("ptt on", start);
    ASSERT_GE(on, 0);
    EXPECT_GT(At("output open", start), on);

    form.clock.AdvanceMs(2000);
    station().ToggleTransmit();
    EXPECT_FALSE(form.serial.Keyed());
    const int off = At("ptt off", on);
    ASSERT_GE(off, 0);
    EXPECT_GT(At("output close", on), off);
    EXPECT_GT(At("input open", off), At("output close", on));
}

TEST_F(Ptt, SetupWhileTransmittingReopensThePortUnkeyed) {
    station().FormActivate();
    station().ToggleTransmit();
    ASSERT_TRUE(form.serial.Keyed());
    station().OpenSetup();
    form.PttPortGroup.SetItemIndex(1);
    station().ConfirmSetup();
    EXPECT_EQ(form.serial.OpenName(), "COM2");
    EXPECT_FALSE(form.serial.Keyed());
    EXPECT_TRUE(station().TransmitState().TxActive);
    EXPECT_GE(At("ptt close"), 0);

    station().ToggleTransmit();
    station().ToggleTransmit();
    EXPECT_TRUE(form.serial.Keyed());  // keyed again only at the next start
}

TEST_F(Ptt, ReopeningTheOpenPortClosesItFirst) {
    station().FormActivate();
    station().OpenSetup();
    form.PttPortGroup.SetItemIndex(0);
    station().ConfirmSetup();
    EXPECT_TRUE(station().PttPortOpen());
    EXPECT_EQ(form.serial.Opens(), 2);
    EXPECT_TRUE(form.messages.messages.empty());
}

TEST_F(Ptt, ChoosingNoneLeavesAnOpenPortInUse) {
    station().FormActivate();
    station().OpenSetup();
    form.PttPortGroup.SetItemIndex(4);
    station().ConfirmSetup();
    EXPECT_EQ(station().PttPort(), "NONE");
    EXPECT_TRUE(form.serial.IsOpen());
    station().ToggleTransmit();
    EXPECT_TRUE(form.serial.Keyed());
    station().ToggleTransmit();
    EXPECT_FALSE(form.serial.Keyed());
}

TEST_F(Ptt, ShutdownWhileTransmittingUnkeysBeforeClosingTheDevices) {
    station().FormActivate();
    station().ToggleTransmit();
    form.clock.AdvanceMs(1000);
    const int from = static_cast<int>(form.log.events.size());
    station().Shutdown();
    EXPECT_FALSE(form.serial.Keyed());
    EXPECT_FALSE(form.serial.IsOpen());
    EXPECT_FALSE(form.output->IsOpen());
    const int off = At("ptt off", from);
    ASSERT_GE(off, 0);
    EXPECT_LT(off, At("ptt close", from));
    EXPECT_LT(At("ptt close", from), At("output close", from));
}

struct PttMissing : Ptt {
    PttMissing() : Ptt("QX7ZZ COM7 COM7\r\n") {}
};

TEST_F(PttMissing, APortThatWillNotOpenWarnsAndTheStationSendsUnkeyed) {
    station().FormActivate();
    // Which port, and why, under the words operators have always seen.
    ASSERT_EQ(form.messages.Count("Cannot open COM Port\nno such port COM7"), 1);
    EXPECT_TRUE(form.messages.messages.back().notice);  // on the notice line, not in a box
    EXPECT_FALSE(station().PttPortOpen());
    station().ToggleTransmit();
    station().ToggleTransmit();
    EXPECT_EQ(At("ptt on"), -1);
    EXPECT_EQ(form.serial.Opens(), 0);
}

TEST(PttInUse, APortHeldElsewhereWarns) {
    SimForm form;
    form.serial.inUse.insert("COM1");
    EXPECT_FALSE(form.station().UsePtt(PttMethod::Serial("COM1")));
    EXPECT_EQ(form.messages.Count("Cannot open COM Port\nCOM1 is in use"), 1);
    EXPECT_FALSE(form.station().PttPortOpen());
}

TEST(PttNone, NoPortNoWarningNoKeying) {
    SimForm form({.configDirectory = "/nonexistent-skyprint-dir"});
    form.station().FormActivate();  // no file: port NONE
    form.station().ToggleTransmit();
    form.station().ToggleTransmit();
    EXPECT_EQ(form.serial.Opens(), 0);
    for (const SimMessage& m : form.messages.messages)
        EXPECT_NE(m.text.rfind("Cannot open COM Port", 0), 0u) << m.text;
}

// Tx ON while the device will not key, or Tx OFF while it will not release.
TEST_F(Ptt, AKeyThatDoesNotDoAsToldWarnsOnceAndNothingIsSentOnIt) {
    struct Case {
        const char* name;
        bool keyFails, releaseFails;
        const char* says;  // the one warning
        bool known;        // the key state afterwards
    };
    const Case cases[] = {
        {"key fails", true, false,
         "The PTT did not key: the sim device does not answer\n"
         "The transmission is not started.",
         true},
        {"both fail", true, true, "Releasing failed too", false},
    };
    station().FormActivate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.TypeSend("CQ");
        form.serial.keyFails = c.keyFails;
        form.serial.releaseFails = c.releaseFails;
        const size_t shown = form.messages.messages.size();
        const int from = static_cast<int>(form.log.events.size());
        const int64_t played = form.output->BlocksPlayed();
        const std::string sent = test::SentText(form.SentBox);
        station().ToggleTransmit();

        ASSERT_EQ(form.messages.messages.size(), shown + 1);
        EXPECT_NE(form.messages.messages.back().text.find(c.says), std::string::npos)
            << form.messages.messages.back().text;
        EXPECT_TRUE(form.messages.messages.back().notice);  // on the notice line, not in a box
        EXPECT_EQ(station().PttKeyStateKnown(), c.known);
        // Back in receive, with what was typed still there for the next try.
        EXPECT_FALSE(station().TransmitState().TxActive);
        EXPECT_EQ(form.TransmitButton.Caption(), "Tx ON");
        // The sign stays lit while the key may still be on.
        EXPECT_EQ(form.TxSign.Visible(), !c.known);
        // Nothing was played on a key that did not come on.
        EXPECT_FALSE(form.output->IsOpen());
        EXPECT_EQ(At("output open", from), -1);
        EXPECT_GT(At("input open", from), 0);
        EXPECT_EQ(form.SendBox.Text(), "CQ");
        form.clock.AdvanceMs(1000);  // nothing goes out
        EXPECT_EQ(form.output->BlocksPlayed(), played);
        EXPECT_EQ(test::SentText(form.SentBox), sent);

        // Once the device answers again, Tx ON works as ever.
        form.serial.keyFails = form.serial.releaseFails = false;
        station().ToggleTransmit();
        EXPECT_TRUE(form.serial.Keyed());
        EXPECT_TRUE(station().PttKeyStateKnown());
        station().ToggleTransmit();
        EXPECT_FALSE(form.serial.Keyed());
        form.SendBox.Clear();
    }
}

TEST_F(Ptt, AReleaseThatFailsIsReportedAtTxOffAndAtTheEnd) {
    station().FormActivate();
    station().ToggleTransmit();
    form.serial.releaseFails = true;
    station().ToggleTransmit();
    ASSERT_EQ(form.messages.Count("The PTT did not release: the sim device does not answer\n"
                                  "The transmitter may still be keyed."),
              1);
    EXPECT_FALSE(station().PttKeyStateKnown());
    EXPECT_FALSE(station().TransmitState().TxActive);

    station().Shutdown();
    EXPECT_EQ(form.messages.Count("The PTT did not release: the sim device does not answer\n"
                                  "The transmitter may still be keyed."),
              2);
    EXPECT_FALSE(form.serial.IsOpen());
}

TEST(PttMethods, EachMethodKeysItsOwnDevice) {
    SimForm form;
    Station& station = form.station();
    station.SetCallsign("PA0XYZ");  // nothing to say of a callsign not set
    ASSERT_TRUE(station.UsePtt(PttMethod::Serial("COM2", PttLines::Rts)));
    EXPECT_EQ(form.serial.OpenName(), "COM2");
    EXPECT_EQ(form.serial.Lines(), PttLines::Rts);

    ASSERT_TRUE(station.UsePtt(PttMethod::Rigctld("shack", 4600)));
    EXPECT_FALSE(form.serial.IsOpen());  // the serial port was let go
    EXPECT_EQ(form.rig.OpenName(), "rigctld:shack:4600");
    station.ToggleTransmit();
    EXPECT_TRUE(form.rig.Keyed());
    station.ToggleTransmit();
    EXPECT_FALSE(form.rig.Keyed());

    ASSERT_TRUE(station.UsePtt(PttMethod::None()));
    EXPECT_FALSE(form.rig.IsOpen());
    EXPECT_FALSE(station.PttPortOpen());
    EXPECT_TRUE(form.messages.messages.empty());
}

TEST(PttMethods, ARigThatCannotBeReachedSaysWhy) {
    SimForm form;
    form.rig.reachable = false;
    EXPECT_FALSE(form.station().UsePtt(PttMethod::Rigctld()));
    EXPECT_EQ(form.station().PttError(), "cannot reach rigctld at 127.0.0.1:4532");
    ASSERT_EQ(form.messages.messages.size(), 1u);
    EXPECT_EQ(form.messages.messages[0].text,
              "Cannot open the PTT: cannot reach rigctld at 127.0.0.1:4532");
    EXPECT_TRUE(form.messages.messages[0].notice);  // on the notice line, not in a box
    EXPECT_FALSE(form.station().PttPortOpen());
}

TEST(PttMethods, AConfiguredRigctldIsOpenedAtStart) {
    ConfigDir dir("QX7ZZ rigctld:127.0.0.1:4600 rigctld:127.0.0.1:4600\r\n");
    SimForm form({.configDirectory = dir.path()});
    form.station().FormActivate();
    EXPECT_EQ(form.rig.OpenName(), "rigctld:127.0.0.1:4600");
    EXPECT_EQ(form.serial.Opens(), 0);
}

// A rig keyed through the station, on a clock whose UTC moves with virtual time, so that
// the station's upkeep of the PTT comes round as it does in the window.
struct RigPtt : ::testing::Test {
    RigPtt() : wall(clock, std::chrono::sys_days{std::chrono::year{2026} / 12 / 17}) {
        station().FormActivate();
        EXPECT_TRUE(station().UsePtt(PttMethod::Rigctld()));
        station().SetCallsign("PA0XYZ");  // the only boxes are then the PTT's
        form.messages.messages.clear();
    }
    Station& station() { return form.station(); }
    VirtualClock clock;
    SimWallClock wall;
    SimForm form{{.configDirectory = "", .sharedClock = &clock, .wallClock = &wall}};
};

// A release said to have failed, then the rig asked whether it is keyed: its word counts.
TEST_F(RigPtt, AReleaseInDoubtIsSettledByTheRigsOwnWord) {
    struct Case {
        const char* name;
        bool answerLost, releaseFails, readBackFails;
        bool warned;
        std::optional<bool> state;  // the key state the station is left with
    };
    const Case cases[] = {
        {"done, answer lost", true, false, false, false, false},
        {"done, answer lost, rig silent on asking", true, false, true, true, std::nullopt},
        {"not done, rig says keyed", false, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.messages.messages.clear();
        station().ToggleTransmit();
        ASSERT_TRUE(form.rig.Keyed());
        form.rig.releaseAnswerLost = c.answerLost;
        form.rig.releaseFails = c.releaseFails;
        form.rig.readBackFails = c.readBackFails;
        station().ToggleTransmit();
        EXPECT_EQ(form.messages.Count("The PTT did not release: the sim device does not answer\n"
                                      "The transmitter may still be keyed.") +
                      form.messages.Count("The PTT did not release: the answer came too late\n"
                                          "The transmitter may still be keyed."),
                  c.warned ? 1 : 0);
        EXPECT_EQ(station().PttKeyStateKnown(), c.state.has_value());
        EXPECT_EQ(station().Tx().Ptt().Keyer().KeyState(), c.state);
        EXPECT_FALSE(station().TransmitState().TxActive);
        form.rig.releaseAnswerLost = form.rig.releaseFails = form.rig.readBackFails = false;
        ASSERT_TRUE(station().Tx().Ptt().Keyer().SetPtt(false));
    }
}

TEST_F(RigPtt, AKeyInDoubtComesRightInReceiveWithNoOperatorAction) {
    station().ToggleTransmit();
    form.rig.releaseFails = true;
    station().ToggleTransmit();
    ASSERT_EQ(station().Tx().Ptt().Keyer().KeyState(), std::optional<bool>(true));
    ASSERT_EQ(form.messages.messages.size(), 1u);

    form.clock.AdvanceMs(10000);  // still refusing: tried again quietly, still keyed
    EXPECT_TRUE(form.rig.Keyed());
    EXPECT_EQ(form.messages.messages.size(), 1u);

    form.rig.releaseFails = false;  // the rig answers again
    form.clock.AdvanceMs(4000);
    EXPECT_FALSE(form.rig.Keyed());
    EXPECT_EQ(station().Tx().Ptt().Keyer().KeyState(), std::optional<bool>(false));
    EXPECT_EQ(form.messages.messages.size(), 1u);
}

// The device's upkeep runs every few seconds in receive, never while transmitting, and
// Test PTT's key is left alone.
TEST_F(RigPtt, TheDeviceIsLookedAfterInReceiveOnly) {
    form.clock.AdvanceMs(30000);
    const int inReceive = form.rig.Polls();
    EXPECT_GE(inReceive, 5);
    EXPECT_LE(inReceive, 15);

    station().ToggleTransmit();
    form.clock.AdvanceMs(30000);
    EXPECT_EQ(form.rig.Polls(), inReceive);
    station().ToggleTransmit();

    ASSERT_TRUE(station().TestPtt("rigctld", true));
    form.clock.AdvanceMs(30000);
    EXPECT_TRUE(form.rig.Keyed()) << "Test PTT holds the key";
    EXPECT_TRUE(station().TestPtt("rigctld", false));
    EXPECT_FALSE(form.rig.Keyed());
}

}  // namespace
}  // namespace sky
