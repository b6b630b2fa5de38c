// SPDX-License-Identifier: GPL-3.0-or-later
// The rig's dial as the station keeps it: followed with the PTT method that keys, said once
// when the rig falls silent and once when it answers again, the station receiving and
// keying all the while; the frequency entered for the contact log stands in without CAT.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "harness/SimForm.h"
#include "support/ConfigDir.h"

namespace sky {
namespace {

struct RigDialOnStation : ::testing::Test {
    RigDialOnStation() : dir("PA0XYZ NONE NONE\r\n"), form({.configDirectory = dir.path()}) {
        station().FormActivate();
    }
    Station& station() { return form.station(); }
    void Ticks(int n) { form.clock.AdvanceMs(100 * n); }
    int NoticesWith(const std::string& part) const {
        return static_cast<int>(std::count_if(
            form.messages.messages.begin(), form.messages.messages.end(),
            [&](const SimMessage& m) { return m.text.find(part) != std::string::npos; }));
    }
    test::ConfigDir dir;
    SimForm form;
};

TEST_F(RigDialOnStation, FollowsThePttMethodThatKeys) {
    struct Case {
        PttMethod method;
        bool read;
    };
    const Case cases[] = {
        {PttMethod::Rigctld("127.0.0.1", 4532), true},
        {PttMethod::HamlibRig(1, "/dev/ttyUSB0"), true},
        {PttMethod::Serial("COM1"), false},
        {PttMethod::None(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DescribePttMethod(c.method));
        ASSERT_TRUE(station().UsePtt(c.method)) << station().PttError();
        Ticks(1);
        EXPECT_EQ(form.dial.followed, c.method);
        form.dial.SetDial(144.3e6, "USB");
        Ticks(1);
        EXPECT_EQ(station().DialFrequencyHz(), c.read ? std::optional(144.3e6) : std::nullopt);
        EXPECT_STREQ(station().Dial().Mode(), c.read ? "USB" : "");
    }
}

TEST_F(RigDialOnStation, ASilentRigIsSaidOnceAndItsReturnOnceWhileTheStationGoesOn) {
    ASSERT_TRUE(station().UsePtt(PttMethod::Rigctld("127.0.0.1", 4532)));
    Ticks(1);
    form.dial.SetDial(144.3e6);
    Ticks(1);
    ASSERT_EQ(station().DialFrequencyHz(), 144.3e6);

    form.dial.SetSilent("rigctld at 127.0.0.1:4532: Connection refused");
    const uint32_t blocks = station().BlocksProcessed();
    Ticks(50);
    EXPECT_EQ(NoticesWith("The rig does not answer its frequency (rigctld at 127.0.0.1:4532: "
                          "Connection refused)"),
              1);
    EXPECT_GT(station().BlocksProcessed(), blocks) << "receiving goes on";
    EXPECT_EQ(station().DialFrequencyHz(), std::nullopt) << "an old reading is not passed on";
    EXPECT_EQ(station().PointedRfHz(100), std::nullopt);
    // Keying is the PTT's own business, unchanged by the silence.
    station().ToggleTransmit();
    EXPECT_EQ(form.TransmitButton.Caption(), "Tx OFF");
    station().ToggleTransmit();

    form.dial.SetDial(432.2e6);
    Ticks(20);
    EXPECT_EQ(NoticesWith("The rig answers again: 432.200000 MHz."), 1);
    EXPECT_EQ(station().DialFrequencyHz(), 432.2e6);
    const std::optional<double> rf = station().PointedRfHz(100);
    ASSERT_TRUE(rf);
    EXPECT_GT(*rf, 432.2e6);
    EXPECT_LT(*rf, 432.2e6 + 3000.0) << "the audio offset on top of the dial";

    // A second outage is said again.
    form.dial.SetSilent("no answer");
    Ticks(5);
    EXPECT_EQ(NoticesWith("The rig does not answer its frequency"), 2);
}

TEST_F(RigDialOnStation, WithoutCatTheLogFrequencyStandsIn) {
    EXPECT_EQ(station().DialFrequencyHz(), std::nullopt);
    Contact c;
    c.call = "DL1ABC";
    c.frequencyMHz = 144.36;
    ASSERT_EQ(station().LogContact(c), "");
    EXPECT_EQ(station().DialFrequencyHz(), 144.36e6);

    // While CAT reads the rig, the rig's dial comes first.
    ASSERT_TRUE(station().UsePtt(PttMethod::Rigctld("127.0.0.1", 4532)));
    Ticks(1);
    form.dial.SetDial(432.2e6);
    Ticks(1);
    EXPECT_EQ(station().DialFrequencyHz(), 432.2e6);
}

}  // namespace
}  // namespace sky
