// SPDX-License-Identifier: GPL-3.0-or-later
// Which device a chosen name opens, and what the operator is told when it is not there:
// the choice over a fixed listing, no sound needed.
#include "platform/portaudio/SoundDeviceChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/portaudio/SoundServerDevices.h"

namespace sky {
namespace {

using D = SoundDirection;
using K = SoundDeviceKind;

const std::vector<SoundDeviceEntry> kListing = {
    {D::Input, "default", K::Default},          {D::Input, "pulse", K::PortAudio},
    {D::Input, "loop.monitor", K::SoundServer}, {D::Output, "default", K::Default},
    {D::Output, "pulse", K::PortAudio},         {D::Output, "loop", K::SoundServer},
};

TEST(SoundDeviceChoice, NamesOpenTheirOwnDeviceOrTheDefaultWithANoticeNamingThem) {
    struct Case {
        D direction;
        const char* name;
        K kind;          // what opens
        bool fallsBack;  // the default stands in, with a notice
    };
    const Case cases[] = {
        {D::Input, "", K::Default, false},
        {D::Output, "default", K::Default, false},
        {D::Input, "pulse", K::PortAudio, false},
        {D::Output, "pulse", K::PortAudio, false},
        {D::Input, "loop.monitor", K::SoundServer, false},
        {D::Output, "loop", K::SoundServer, false},
        {D::Input, "loop", K::Default, true},             // a sink is no input
        {D::Output, "loop.monitor", K::Default, true},    // nor a source an output
        {D::Output, "Loop", K::Default, true},            // names are exact
        {D::Input, "USB Audio CODEC", K::Default, true},  // unplugged since it was chosen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(DirectionName(c.direction)) + " '" + c.name + "'");
        const SoundDeviceChoice got = ChooseSoundDevice(kListing, c.direction, c.name);
        EXPECT_EQ(got.kind, c.kind);
        if (c.kind == K::Default) {
            EXPECT_EQ(got.name, "");
        } else {
            EXPECT_EQ(got.name, c.name);
        }
        if (!c.fallsBack) {
            EXPECT_EQ(got.notice, "");
            continue;
        }
        EXPECT_NE(got.notice.find(std::string("\"") + c.name + "\""), std::string::npos)
            << got.notice;
        EXPECT_NE(got.notice.find(std::string("default ") + DirectionName(c.direction)),
                  std::string::npos)
            << got.notice;
    }
    // No device at all: still a choice of the default, and still said.
    EXPECT_NE(ChooseSoundDevice({}, D::Output, "loop").notice, "");
}

TEST(SoundDeviceChoice, ServerNamesAreQuotedIntoTheAlsaDeviceAndOddOnesRefused) {
    EXPECT_EQ(SoundServerPcm("alsa_input.usb-0d8c_USB_Sound.mono-fallback"),
              "pulse:DEVICE=\"alsa_input.usb-0d8c_USB_Sound.mono-fallback\"");
    // A quote or backslash would end the argument early and smuggle in others.
    for (const char* odd : {"", "a\"b", "a\\b"}) EXPECT_EQ(SoundServerPcm(odd), "") << odd;
}

}  // namespace
}  // namespace sky
