// SPDX-License-Identifier: GPL-3.0-or-later
// Which PTT keys: the chosen method over SKEDTONE.INI's port, and a choice that fails
// leaving the one before in charge.
#include <gtest/gtest.h>

#include "config/Configuration.h"
#include "harness/SimControlSet.h"
#include "platform/sim/SimDevices.h"
#include "station/ChosenPtt.h"
#include "support/ConfigDir.h"

namespace sky {
namespace {

// Drives a ChosenPtt over a simulated serial port and rig and checks which of them ends up open
// and keyed. The bench writes the given SKEDTONE.INI text to a directory of its own and loads it
// before a test acts. Tests then go through Choose, OpenChosen, Test and CancelSetup, and read the
// outcome from the devices and from two separate sinks, notices and warnings. Members are built in
// the order written, so ptt comes last: it is handed the others.
struct ChosenPttBench {
    explicit ChosenPttBench(const std::string& skedtone) : dir(skedtone) { config.Load(); }
    test::ConfigDir dir;
    SimSerialPort serial;
    SimRig rig;
    SimMessageSink notices, warnings;
    SimControlSet controls;
    Configuration config{
        warnings,
        {&controls.SetupPanel, &controls.CallsignBox, &controls.PttPortGroup, &controls.SendBox},
        dir.path()};
    ChosenPtt ptt{serial, &rig, notices, warnings, config};
};

TEST(ChosenPtt, TheChosenMethodKeysElseTheFilesPort) {
    const std::string rigctld = FormatPttMethod(PttMethod::Rigctld());
    struct Case {
        const char* file;
        std::string chosen;
        std::string serialOpen;  // "" = closed
        bool rigOpen;
    };
    // An empty choice falls back to the file's port, and NONE there leaves both devices closed. In
    // the third row the file names COM2 but rigctld is chosen, so the serial port must stay
    // closed.
    const Case cases[] = {
        {"QX7ZZ COM2 COM2\r\n", "", "COM2", false},
        {"QX7ZZ NONE NONE\r\n", "", "", false},
        {"QX7ZZ COM2 COM2\r\n", rigctld, "", true},
        {"QX7ZZ NONE NONE\r\n", "COM3", "COM3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " chosen " + c.chosen);
        ChosenPttBench b(c.file);
        ASSERT_TRUE(b.ptt.Choose(c.chosen));
        EXPECT_EQ(b.serial.IsOpen() ? b.serial.OpenName() : "", c.serialOpen);
        EXPECT_EQ(b.rig.IsOpen(), c.rigOpen);
        EXPECT_TRUE(b.warnings.messages.empty());
    }
}

TEST(ChosenPtt, AChoiceThatFailsLeavesTheOneBeforeKeying) {
    ChosenPttBench b("QX7ZZ COM2 COM2\r\n");
    ASSERT_TRUE(b.ptt.OpenChosen());
    ASSERT_EQ(b.serial.OpenName(), "COM2");

    EXPECT_FALSE(b.ptt.Choose("no such method"));
    EXPECT_EQ(b.warnings.messages.size(), 1u);
    EXPECT_EQ(b.ptt.Method(), "");
    EXPECT_TRUE(b.serial.IsOpen());

    // The method now parses but cannot be opened, a later failure than the unknown name above.
    // COM2 must still be open afterwards.
    b.rig.reachable = false;
    EXPECT_FALSE(b.ptt.Choose(FormatPttMethod(PttMethod::Rigctld())));
    EXPECT_EQ(b.ptt.Method(), "");
    EXPECT_EQ(b.serial.OpenName(), "COM2");
    EXPECT_TRUE(b.serial.IsOpen());
    // Keying through Keyer() shows that COM2 is still the device in charge, which an open port
    // alone would not prove.
    EXPECT_TRUE(b.ptt.Keyer().SetPtt(true));
    EXPECT_TRUE(b.serial.Keyed());
}

TEST(ChosenPtt, TestPttGivesWayToTheChosenOneOnCancel) {
    ChosenPttBench b("QX7ZZ COM2 COM2\r\n");
    ASSERT_TRUE(b.ptt.OpenChosen());
    ASSERT_TRUE(b.ptt.Test("COM4", true));
    EXPECT_EQ(b.serial.OpenName(), "COM4");
    EXPECT_TRUE(b.serial.Keyed());
    EXPECT_TRUE(b.ptt.TestKeyHeld());
    // The test took over the one serial port and left it keyed, so cancelling has to release the
    // key as well as reopen COM2.
    b.ptt.CancelSetup();
    EXPECT_EQ(b.serial.OpenName(), "COM2");
    EXPECT_FALSE(b.serial.Keyed());
}

TEST(ChosenPtt, ATestThatCannotOpenIsSaidOnceByThePanelNotOnTheNoticeLine) {
    const std::string rigctld = FormatPttMethod(PttMethod::Rigctld());
    for (const std::string& tested : {std::string("COM7"), rigctld}) {
        SCOPED_TRACE(tested);
        ChosenPttBench b("QX7ZZ COM2 COM2\r\n");
        ASSERT_TRUE(b.ptt.OpenChosen());
        b.rig.reachable = false;
        EXPECT_FALSE(b.ptt.Test(tested, true));
        EXPECT_FALSE(b.ptt.Keyer().Error().empty());  // what the panel says
        EXPECT_TRUE(b.notices.messages.empty());
        EXPECT_TRUE(b.warnings.messages.empty());
        // Letting go of a test key succeeds even though the device never opened, and it adds no
        // notice.
        EXPECT_TRUE(b.ptt.Test(tested, false));
        EXPECT_TRUE(b.notices.messages.empty());

        // Outside a test a port that will not open is still said, once.
        b.ptt.CancelSetup();
        EXPECT_EQ(b.serial.OpenName(), "COM2");
        EXPECT_FALSE(b.ptt.Choose(tested));
        EXPECT_EQ(b.notices.messages.size(), 1u);
    }
}

}  // namespace
}  // namespace sky
