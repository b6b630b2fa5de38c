// SPDX-License-Identifier: GPL-3.0-or-later
// The written PTT methods: what each good one means and is written back as, and what each
// bad one is told.
#include <gtest/gtest.h>

#include <string>

#include "base/PttMethod.h"

namespace sky {
namespace {

// Runs ParsePttMethod over good and bad method texts and FormatPttMethod over what the good ones
// give. A good text must parse to the expected PttMethod, be written in its expected form and
// parse from that form to an equal value. A bad text must be refused with an error that names the
// trouble, and the caller's method must stay as it was.
TEST(PttMethod, ReadsEveryFormAndWritesItBack) {
    struct Case {
        const char* text;
        PttMethod method;
        const char* written;  // nullptr: as given
    };
    const Case cases[] = {
        {"NONE", PttMethod::None(), nullptr},
        {"COM1", PttMethod::Serial("COM1"), nullptr},
        {"COM9:RTS", PttMethod::Serial("COM9", PttLines::Rts), nullptr},
        {"/dev/ttyUSB0", PttMethod::Serial("/dev/ttyUSB0"), nullptr},
        {"/dev/ttyUSB0:DTR", PttMethod::Serial("/dev/ttyUSB0", PttLines::Dtr), nullptr},
        // Colons belong to the path unless a line follows them.
        {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0",
         PttMethod::Serial("/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0"), nullptr},
        {"/dev/serial/by-path/pci-0000:00:14.0-port0:RTS",
         PttMethod::Serial("/dev/serial/by-path/pci-0000:00:14.0-port0", PttLines::Rts), nullptr},
        {"rigctld", PttMethod::Rigctld("127.0.0.1", 4532), nullptr},
        {"rigctld:127.0.0.1:4532", PttMethod::Rigctld("127.0.0.1", 4532), "rigctld"},
        {"rigctld:shack-pi:4600", PttMethod::Rigctld("shack-pi", 4600), nullptr},
        {"rigctld:[::1]:65535", PttMethod::Rigctld("[::1]", 65535), nullptr},
        {"hamlib:1:/dev/null", PttMethod::HamlibRig(1, "/dev/null"), nullptr},
        {"hamlib:3073:/dev/ttyUSB0:19200", PttMethod::HamlibRig(3073, "/dev/ttyUSB0", 19200),
         nullptr},
        // A device ending in :NUMBER is written with its baud rate after it.
        {"hamlib:2:localhost:4532:9600", PttMethod::HamlibRig(2, "localhost:4532", 9600), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // COM4 appears in none of the cases, so a parse that succeeds without storing its result
        // cannot pass by chance.
        PttMethod read = PttMethod::Serial("COM4");
        std::string error;
        ASSERT_TRUE(ParsePttMethod(c.text, read, error)) << error;
        EXPECT_EQ(read, c.method);
        const std::string written = FormatPttMethod(read);
        EXPECT_EQ(written, c.written ? c.written : c.text);
        PttMethod again;
        ASSERT_TRUE(ParsePttMethod(written, again, error)) << error;
        EXPECT_EQ(again, read);
    }
}

// Each text must fail for its own reason, so the case names a piece of the message and not just
// the failure. The pieces are matched as substrings, which leaves the rest of the wording free to
// change.
TEST(PttMethod, SaysWhatIsWrongWithABadOne) {
    struct Case {
        const char* text;
        const char* says;  // part of the error
    };
    // The last field of a hamlib text is the delicate one. After /dev/ttyUSB0, 1234 is refused as
    // a baud rate, but localhost:4532 is refused for lacking one, because its number may belong to
    // the device. With :9600 added, the same device is accepted in the test above.
    const Case cases[] = {
        {"", "no PTT method given"},
        {"none", "is no PTT method: use NONE"},
        {"ttyUSB0", "is no PTT method"},
        {"COM0", "the COM ports are COM1 to COM9"},
        {"COM10", "the COM ports are COM1 to COM9"},
        {"COM1:CTS", "unknown serial line \"CTS\""},
        {"COM1:", "unknown serial line \"\""},
        {"/dev/", "is no serial device"},
        {"/dev/../etc/passwd", "is no serial device"},
        {"/dev/ttyS0/..:RTS", "is no serial device"},
        {"rigctld:", "needs a host and a port"},
        {"rigctld:localhost", "needs a host and a port"},
        {"rigctld::4532", "needs a host and a port"},
        {"rigctld:localhost:0", "port \"0\" is not a number from 1 to 65535"},
        {"rigctld:localhost:65536", "is not a number from 1 to 65535"},
        {"rigctld:localhost:45x", "is not a number from 1 to 65535"},
        {"rigctld:my host:4532", "is no host name"},
        {"hamlib:", "needs a rig model and a device"},
        {"hamlib:1", "needs a rig model and a device"},
        {"hamlib:1:", "needs a rig model and a device"},
        {"hamlib:x:/dev/ttyUSB0", "rig model \"x\" is not a number"},
        {"hamlib:0:/dev/ttyUSB0", "rig model \"0\" is not a number"},
        {"hamlib:1:/dev/ttyUSB0:1234", "\"1234\" is no baud rate"},
        {"hamlib:1:/dev/ttyUSB0:", "\"\" is no baud rate"},
        {"hamlib:2:localhost:4532", "needs the baud rate after it"},
        {"hamlib:1::9600", "names no device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A host and port that no bad text contains, so any partial store into read would show up
        // in the comparison at the end of the loop.
        const PttMethod before = PttMethod::Rigctld("kept", 1);
        PttMethod read = before;
        std::string error;
        EXPECT_FALSE(ParsePttMethod(c.text, read, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(read, before);  // untouched
    }
}

}  // namespace
}  // namespace sky
