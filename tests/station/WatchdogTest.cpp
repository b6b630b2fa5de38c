// SPDX-License-Identifier: GPL-3.0-or-later
// The transmit watchdog: a transmission left running stops by itself, says so, and the
// next Tx ON counts afresh.
#include <gtest/gtest.h>

#include <string>

#include "harness/SimForm.h"
#include "station/WatchdogNotice.h"
#include "support/ConfigDir.h"
#include "support/NoticeText.h"

namespace sky {
namespace {

// Runs a simulated station through minutes of virtual time and checks when a transmission is cut
// off and what the operator is told. The fixture activates the station from a small settings file;
// each test then toggles transmit, advances form.clock and reads the result from captions, the
// notice line and the sim devices. The last test needs no station: it passes minutes and a UTC
// time in seconds straight to WatchdogNotice.
constexpr int64_t kMinute = 60 * 1000;

// The directory must be declared before the form, because the form is built from its path and,
// being destroyed first, is gone before the directory is removed.
struct Watchdog : ::testing::Test {
    Watchdog() : dir("PA0XYZ COM1 COM1\r\n"), form({.configDirectory = dir.path()}) {
        station().FormActivate();
    }
    Station& station() { return form.station(); }
    // The button names the action it offers next, so "Tx OFF" means a transmission is running.
    bool Transmitting() const { return form.TransmitButton.Caption() == "Tx OFF"; }
    test::ConfigDir dir;
    SimForm form;
};

TEST_F(Watchdog, StopsABeaconLeftRunningAfterTenMinutesAndSaysWhy) {
    form.TypeInto(form.BeaconBox, "CQ ");
    station().ToggleBeacon();
    station().ToggleTransmit();
    form.clock.AdvanceMs(10 * kMinute - 500);
    ASSERT_TRUE(Transmitting());
    ASSERT_TRUE(form.serial.Keyed());
    EXPECT_EQ(test::NoticeText(form.NoticeLine.Caption()), "");

    // Goes from 599,500 ms to 600,500 ms after Tx ON, so the limit of 600,000 ms falls inside this
    // step.
    form.clock.AdvanceMs(1000);
    EXPECT_FALSE(Transmitting());
    EXPECT_FALSE(station().TransmitState().TxActive);
    EXPECT_FALSE(form.serial.Keyed());
    EXPECT_FALSE(form.output->IsOpen());
    EXPECT_TRUE(form.input->IsOpen());
    EXPECT_FALSE(form.TxSign.Visible());
    EXPECT_EQ(form.BeaconButton.Caption(), "Beacon ON");
    EXPECT_FALSE(station().TransmitState().BeaconActive);
    EXPECT_FALSE(form.BeaconSign.Visible());
    // A match at position 0 makes this a prefix check, leaving the time of day uncompared.
    EXPECT_EQ(test::NoticeText(form.NoticeLine.Caption())
                  .rfind("Transmit stopped by the watchdog after 10 minutes", 0),
              0u)
        << test::NoticeText(form.NoticeLine.Caption());
    // Not a box that waits for someone to press OK.
    ASSERT_EQ(form.messages.messages.size(), 1u);
    EXPECT_TRUE(form.messages.messages[0].notice);
}

TEST_F(Watchdog, EachTxOnStartsAFreshPeriodAndClearsTheNotice) {
    station().ToggleTransmit();
    form.clock.AdvanceMs(9 * kMinute);
    station().ToggleTransmit();  // Tx OFF before the limit
    station().ToggleTransmit();
    form.clock.AdvanceMs(9 * kMinute);
    EXPECT_TRUE(Transmitting());  // 18 minutes on the air in all, never 10 at once
    // The second period reaches 11 minutes here, past its own limit.
    form.clock.AdvanceMs(2 * kMinute);
    ASSERT_FALSE(Transmitting());
    ASSERT_NE(test::NoticeText(form.NoticeLine.Caption()), "");

    station().ToggleTransmit();
    EXPECT_EQ(test::NoticeText(form.NoticeLine.Caption()), "");
    form.clock.AdvanceMs(10 * kMinute - 500);
    EXPECT_TRUE(Transmitting());
}

TEST_F(Watchdog, LimitsAreOneToSixtyMinutesOrOff) {
    for (int bad : {-1, 61, 1000}) EXPECT_FALSE(station().SetWatchdogMinutes(bad)) << bad;
    // A refused value leaves the setting as it was, here the 10 minutes in force from the start.
    EXPECT_EQ(station().WatchdogMinutes(), 10);

    ASSERT_TRUE(station().SetWatchdogMinutes(1));
    station().ToggleTransmit();
    form.clock.AdvanceMs(kMinute + 500);
    EXPECT_FALSE(Transmitting());
    // Including " at" makes a wrong plural, "1 minutes at", fail.
    EXPECT_EQ(test::NoticeText(form.NoticeLine.Caption())
                  .rfind("Transmit stopped by the watchdog after 1 minute at", 0),
              0u)
        << test::NoticeText(form.NoticeLine.Caption());

    // Zero is accepted and means no limit, so the wait goes beyond the longest setting of 60
    // minutes.
    ASSERT_TRUE(station().SetWatchdogMinutes(0));
    station().ToggleTransmit();
    form.clock.AdvanceMs(61 * kMinute);
    EXPECT_TRUE(Transmitting());
    EXPECT_TRUE(form.serial.Keyed());
}

TEST(WatchdogNotice, SaysHowLongAndWhenInUtc) {
    EXPECT_EQ(WatchdogNotice(10, 0),
              "Transmit stopped by the watchdog after 10 minutes at 00:00:00 UTC");
    // 2026-12-17 04:15:02 UTC
    EXPECT_EQ(WatchdogNotice(1, 1797480902),
              "Transmit stopped by the watchdog after 1 minute at 04:15:02 UTC");
    // 86399 is 24 * 3600 - 1, the last second of a UTC day.
    EXPECT_EQ(WatchdogNotice(60, 86399),
              "Transmit stopped by the watchdog after 60 minutes at 23:59:59 UTC");
}

}  // namespace
}  // namespace sky
