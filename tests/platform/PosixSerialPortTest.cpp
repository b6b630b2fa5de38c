// SPDX-License-Identifier: GPL-3.0-or-later
// The serial PTT port on a pseudo-terminal; the machine's own serial devices are never
// touched.
#include "platform/posix/PosixSerialPort.h"
#include "platform/posix/PosixSerialPtt.h"
#include "platform/posix/SerialDevicePath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>

namespace sky {
namespace {

// Checks that a serial port opens exclusively, keys without disturbing the line, and explains its
// failures. The fixture gives its tests a fresh pseudo-terminal each: the master side stays open
// in the test, and the device path of the other side goes to the port. Line settings are read
// through the master, so a test can inspect them while the port is closed. The name tables need no
// terminal.
class PseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0) << std::strerror(errno);
        ASSERT_EQ(grantpt(master_), 0);
        // The other side cannot be opened until it is unlocked, so this comes before any test uses
        // the path.
        ASSERT_EQ(unlockpt(master_), 0);
        path_ = ptsname(master_);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        ASSERT_EQ(path_.rfind("/dev/", 0), 0u) << path_;
    }
    void TearDown() override {
        // TearDown runs even after a fatal failure in SetUp; master_ is then still negative and
        // there is nothing to close.
        if (master_ >= 0) close(master_);
    }
    termios Settings() const {
        termios t{};
        // A fatal assertion needs a void function, so a failed read is only recorded and the
        // zeroed settings are returned.
        EXPECT_EQ(tcgetattr(master_, &t), 0);
        return t;
    }

    int master_ = -1;
    std::string path_;
};

TEST_F(PseudoTerminal, OpensExclusivelyUntilClosed) {
    PosixSerialPort first, second;
    ASSERT_TRUE(first.Open(path_));
    EXPECT_TRUE(first.IsOpen());
    EXPECT_FALSE(first.Open(path_)) << "already open";
    EXPECT_FALSE(second.Open(path_)) << "a second opener must fail, as on Windows";
    EXPECT_FALSE(second.IsOpen());

    first.Close();
    EXPECT_FALSE(first.IsOpen());
    first.Close();  // twice is harmless
    ASSERT_TRUE(second.Open(path_));
    {
        // The destructor lets go as Close does.
        PosixSerialPort third;
        second.Close();
        ASSERT_TRUE(third.Open(path_));
    }
    // Succeeds only if the destructor of third released the port at the end of the scope.
    EXPECT_TRUE(second.Open(path_));
}

TEST_F(PseudoTerminal, KeyingLeavesTheLineSettingsAlone) {
    const termios before = Settings();
    PosixSerialPort port;
    ASSERT_TRUE(port.Open(path_));
    // A pseudo-terminal has no modem lines; the calls must neither fail the port nor
    // change anything else.
    port.SetDtrRts(true);
    port.SetDtrRts(false);
    EXPECT_TRUE(port.IsOpen());
    port.Close();
    port.SetDtrRts(true);  // closed: nothing
    const termios after = Settings();
    // The two snapshots bracket opening, keying and closing, so a setting changed by any of them
    // and not put back shows up here.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST(PosixSerialPort, RefusesWhatIsNoSerialDevice) {
    // Names are matched with case and in full. "/dev/../tmp/x" has the right prefix but climbs out
    // of /dev, and /dev/null exists but is no terminal.
    for (const char* name : {"", "NONE", "COM", "COM0", "COM10", "com1", "ttyS0", "/tmp/x",
                             "/dev/../tmp/x", "/dev/null", "/dev/skyprint-no-such-device"}) {
        PosixSerialPort port;
        EXPECT_FALSE(port.Open(name)) << '"' << name << '"';
        EXPECT_FALSE(port.IsOpen()) << '"' << name << '"';
    }
}

TEST(SerialDevicePath, MapsPortNamesToDevices) {
    // COM numbers count from 1 and ttyS numbers from 0, so COM4 becomes ttyS3; only the digits 1
    // to 9 count. An empty path means the name is refused.
    const std::pair<std::string, std::string> cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM4", "/dev/ttyS3"},
        {"COM9", "/dev/ttyS8"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-FTDI", "/dev/serial/by-id/usb-FTDI"},
        {"COM0", ""},
        {"COM10", ""},
        {"com1", ""},
        {"NONE", ""},
        {"", ""},
        {"ttyS0", ""},
        {"/etc/passwd", ""},
        {"/dev/../etc/passwd", ""},
    };
    for (const auto& [name, path] : cases) EXPECT_EQ(SerialDevicePath(name), path) << name;
}

TEST_F(PseudoTerminal, ThePttHoldsThePortAndSaysWhyItCannotKey) {
    struct Case {
        PttLines lines;
        const char* says;
    };
    // A pseudo-terminal has no modem lines: keying must fail, and say which lines.
    for (const Case& c : {Case{PttLines::DtrRts, "cannot raise DTR and RTS on "},
                          Case{PttLines::Rts, "cannot raise RTS on "},
                          Case{PttLines::Dtr, "cannot raise DTR on "}}) {
        SCOPED_TRACE(c.says);
        PosixSerialPtt ptt, other;
        ASSERT_TRUE(ptt.Open(PttMethod::Serial(path_, c.lines))) << ptt.Error();
        EXPECT_FALSE(other.Open(PttMethod::Serial(path_)));
        EXPECT_EQ(other.Error(), path_ + " is in use by another program");
        EXPECT_FALSE(ptt.Open(PttMethod::Serial(path_))) << "open already";

        EXPECT_FALSE(ptt.SetPtt(true));
        // The ending is the system's text for ENOTTY, the error of a modem-line request on a
        // device without such lines.
        EXPECT_EQ(ptt.Error(), c.says + path_ + ": Inappropriate ioctl for device");
        // Failed keying leaves the port held; only Close lets go of it.
        EXPECT_TRUE(ptt.IsOpen());
        ptt.Close();
        EXPECT_FALSE(ptt.IsOpen());
        EXPECT_FALSE(ptt.SetPtt(false));
        // The refused attempt above must leave other fit to open once the port is free.
        ASSERT_TRUE(other.Open(PttMethod::Serial(path_))) << other.Error();
    }
}

TEST(PosixSerialPtt, SaysWhyAPortWillNotOpen) {
    struct Case {
        PttMethod method;
        std::string says;
    };
    const Case cases[] = {
        {PttMethod::Serial("COM0"), "\"COM0\" is no serial port: COM1..COM9 or a /dev/ path"},
        {PttMethod::Serial("/dev/../tmp/x"), "is no serial port: COM1..COM9 or a /dev/ path"},
        {PttMethod::Serial("/dev/null"), "/dev/null is no serial port"},
        {PttMethod::Serial("/dev/skyprint-no-such-device"),
         "cannot open /dev/skyprint-no-such-device: No such file or directory"},
        {PttMethod::Rigctld(), "rigctld at 127.0.0.1:4532 is no serial port"},
    };
    for (const Case& c : cases) {
        PosixSerialPtt ptt;
        EXPECT_FALSE(ptt.Open(c.method)) << c.says;
        // The text is sought as a fragment, so a case may leave out part of the message, as the
        // second does with the quoted name.
        EXPECT_NE(ptt.Error().find(c.says), std::string::npos) << ptt.Error();
        EXPECT_FALSE(ptt.IsOpen());
    }
}

}  // namespace
}  // namespace sky
