// SPDX-License-Identifier: GPL-3.0-or-later
// The setup panel's PTT fields and the written method the settings file keeps: every
// method comes back from its fields as written, and fields that make none say why.
#include "config/PttChoice.h"

#include <gtest/gtest.h>

#include <string>

namespace sky {
namespace {

// Checks that the setup panel's PTT fields and the written method convert into each other without
// loss. PttChoiceFor turns a written method into a PttChoice and WritePttChoice turns that back
// into text, so the first test runs the two as a round trip and the second gives WritePttChoice
// fields it must refuse. The cases share no state.
TEST(PttChoice, EveryWrittenMethodComesBackFromItsFields) {
    struct Case {
        const char* written;
        PttChoiceKind kind;
    };
    const Case cases[] = {
        {"", PttChoiceKind::PanelPort},
        {"NONE", PttChoiceKind::None},
        {"COM3", PttChoiceKind::SerialBoth},
        {"/dev/ttyUSB0:RTS", PttChoiceKind::SerialRts},
        {"/dev/serial/by-id/usb-FTDI_x-if00-port0:DTR", PttChoiceKind::SerialDtr},
        {"rigctld", PttChoiceKind::Rigctld},
        {"rigctld:10.0.0.5:4600", PttChoiceKind::Rigctld},
        {"hamlib:3073:/dev/ttyUSB1:38400", PttChoiceKind::HamlibRig},
        {"hamlib:1:/dev/null", PttChoiceKind::HamlibRig},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const PttChoice fields = PttChoiceFor(c.written);
        EXPECT_EQ(fields.kind, c.kind);
        // Starts as a text no case uses, so a WritePttChoice that returned true without storing
        // anything would fail the comparison, even for the empty method.
        std::string written = "unchanged", error;
        ASSERT_TRUE(WritePttChoice(fields, written, error)) << error;
        EXPECT_EQ(written, c.written);
    }
    // No method at all reads as the panel's COM port.
    EXPECT_EQ(PttChoiceFor("COM1:XYZ"), PttChoice{});
}

TEST(PttChoice, FieldsThatMakeNoMethodAreRefusedWithAReason) {
    struct Case {
        const char* name;
        PttChoice fields;
        // A part of the error that must appear; for a bad device or host it is the rejected text
        // itself, such as ttyUSB0.
        const char* said;
    };
    PttChoice noSerial;
    noSerial.kind = PttChoiceKind::SerialRts;
    noSerial.serialDevice = "";
    // Copied from noSerial, so the kind stays SerialRts and the device is the one field that
    // differs.
    PttChoice notAPath = noSerial;
    notAPath.serialDevice = "ttyUSB0";
    PttChoice noHost;
    noHost.kind = PttChoiceKind::Rigctld;
    noHost.host = "";
    PttChoice badHost = noHost;
    badHost.host = "my host";
    PttChoice noRigPort;
    noRigPort.kind = PttChoiceKind::HamlibRig;
    noRigPort.rigDevice = "";
    const Case cases[] = {
        {"empty serial port", noSerial, "serial port"},
        {"serial port without /dev/", notAPath, "ttyUSB0"},
        {"empty host", noHost, "host"},
        {"host with a space", badHost, "my host"},
        {"empty rig port", noRigPort, "rig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string written = "unchanged", error;
        EXPECT_FALSE(WritePttChoice(c.fields, written, error));
        // A refusal must leave the caller's method text alone.
        EXPECT_EQ(written, "unchanged");
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace sky
