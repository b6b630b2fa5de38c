// The serial PTT port on a pseudo-terminal; the machine's own serial devices are never
// touched.
#include "platform/posix/PosixSerialPort.h"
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

class PseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0) << std::strerror(errno);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        path_ = ptsname(master_);
        ASSERT_EQ(path_.rfind("/dev/", 0), 0u) << path_;
    }
    void TearDown() override {
        if (master_ >= 0) close(master_);
    }
    termios Settings() const {
        termios t{};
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
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST(PosixSerialPort, RefusesWhatIsNoSerialDevice) {
    for (const char* name : {"", "NONE", "COM", "COM0", "COM10", "com1", "ttyS0", "/tmp/x",
                             "/dev/../tmp/x", "/dev/null", "/dev/skyprint-no-such-device"}) {
        PosixSerialPort port;
        EXPECT_FALSE(port.Open(name)) << '"' << name << '"';
        EXPECT_FALSE(port.IsOpen()) << '"' << name << '"';
    }
}

TEST(SerialDevicePath, MapsPortNamesToDevices) {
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

}  // namespace
}  // namespace sky
