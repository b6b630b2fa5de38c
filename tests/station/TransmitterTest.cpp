// SPDX-License-Identifier: GPL-3.0-or-later
// The transmit side alone, on sim controls and sim devices, with a receive side that only
// records when it is asked to give the sound card up and take it back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "config/Configuration.h"
#include "harness/SimControlSet.h"
#include "platform/sim/SimDevices.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/VirtualClock.h"
#include "station/FormDefinition.h"
#include "station/NoticeBoard.h"
#include "station/Transmitter.h"
#include "station/TransmitterRig.h"
#include "support/NoticeText.h"
#include "support/SentText.h"

namespace sky {
namespace {

using namespace std::chrono;

// 2026-03-01 12:00:00 UTC: the times the notices show are this plus virtual time.
constexpr sys_seconds kStart{sys_days{year{2026} / 3 / 1} + hours{12}};

struct TransmitterBench : ::testing::Test, test::TransmitterRig {
    TransmitterBench() : TransmitterRig(kStart, true) {
        onTxOff = [this] { ++offPresses; };
    }
    std::string Notice() const { return test::NoticeText(controls.NoticeLine.Caption()); }

    int offPresses = 0;
};

TEST_F(TransmitterBench, KeysBeforeTheFirstSoundAndUnkeysBeforeAnyDeviceIsTouched) {
    tx.SetFrequency(1000.0f, "PA0XYZ");
    controls.SendBox.SetSelTextBuf("CQ");
    const int start = Next();
    tx.ToggleTransmit();
    ASSERT_TRUE(tx.Active());
    EXPECT_TRUE(tx.TransmitOn());
    EXPECT_EQ(controls.TransmitButton.Caption(), form::kTxOff);
    EXPECT_TRUE(controls.TxSign.Visible());
    EXPECT_FALSE(controls.SetupItem.Enabled());
    EXPECT_FALSE(analysis.Enabled());
    EXPECT_EQ(controls.PttReadout.Caption(), "PTT: " + FormatPttMethod(tx.Ptt().Keyer().Method()));
    const int on = At("ptt on", start);
    ASSERT_GE(on, 0);
    EXPECT_LT(At("input close", start), on);
    EXPECT_GT(At("output open", start), on);

    clock.AdvanceMs(1500);
    EXPECT_FALSE(output.Played().empty());
    const int stop = Next();
    tx.ToggleTransmit();
    EXPECT_EQ(offPresses, 1);
    EXPECT_FALSE(tx.Active());
    EXPECT_FALSE(serial.Keyed());
    const int off = At("ptt off", stop);
    ASSERT_GE(off, 0);
    EXPECT_EQ(off, stop);  // nothing before the release
    EXPECT_GT(At("output close", stop), off);
    EXPECT_GT(At("input open", stop), At("output close", stop));
    EXPECT_EQ(controls.TransmitButton.Caption(), form::kTxOn);
    EXPECT_FALSE(controls.TxSign.Visible());
    EXPECT_TRUE(controls.SetupItem.Enabled());
    EXPECT_TRUE(analysis.Enabled());
    EXPECT_EQ(controls.SendBox.GetTextLen(), 0);
}

TEST_F(TransmitterBench, TheTextWaitingIsTheTransmittersQueueThatTheSendBoxShows) {
    tx.SetFrequency(1000.0f, "PA0XYZ");
    controls.SendBox.SetSelTextBuf("CQ DE");
    EXPECT_EQ(tx.SendQueue().Text(), "CQ DE");
    tx.ToggleTransmit();
    ASSERT_TRUE(tx.Active());
    clock.AdvanceMs(1500);  // the first characters are on their way
    const std::string sent = test::SentText(controls.SentBox);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent + tx.SendQueue().Text(), "CQ DE");
    EXPECT_EQ(controls.SendBox.Text(), tx.SendQueue().Text());
    controls.SendBox.Type('X');  // typed meanwhile: queued behind the rest
    EXPECT_EQ(tx.SendQueue().Text().back(), 'X');
    tx.ToggleTransmit();
    EXPECT_EQ(tx.SendQueue().Length(), 0);
    EXPECT_EQ(controls.SendBox.GetTextLen(), 0);
}

// Sent Data keeps transmissions apart: each starts a line, headed by its Tx ON in UTC.
TEST_F(TransmitterBench, EachTransmissionStartsALineOfSentDataHeadedByItsTime) {
    tx.SetFrequency(1000.0f, "PA0XYZ");
    clock.AdvanceMs(61 * 60'000);  // 13:01:00
    const std::pair<std::string, std::string> cases[] = {
        {"", "13:01Z A"},
        {"KBCN", "KBCN\r\n13:01Z A"},
        {"KBCN\r\n", "KBCN\r\n13:01Z A"},
        {"KBCN\r", "KBCN\r\n13:01Z A"},  // a line break cut short by Tx OFF
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        controls.SentBox.SetText(before);
        controls.SendBox.SetSelTextBuf("A");
        tx.ToggleTransmit();
        clock.AdvanceMs(1500);
        tx.ToggleTransmit();
        EXPECT_EQ(controls.SentBox.Text(), after);
    }
    // Nothing sent: nothing written.
    clock.AdvanceMs(60'000);
    tx.ToggleTransmit();
    clock.AdvanceMs(1500);
    tx.ToggleTransmit();
    EXPECT_EQ(controls.SentBox.Text(), "KBCN\r\n13:01Z A");
    // The next transmission's own time.
    controls.SendBox.SetSelTextBuf("B");
    tx.ToggleTransmit();
    clock.AdvanceMs(1500);
    EXPECT_EQ(controls.SentBox.Text(), "KBCN\r\n13:01Z A\r\n13:02Z B");
}

TEST_F(TransmitterBench, NoOutputReleasesTheKeyAndKeepsWhatWasTyped) {
    output.available = false;
    controls.SendBox.SetSelTextBuf("CQ");
    tx.ToggleTransmit();
    EXPECT_FALSE(tx.Active());
    EXPECT_FALSE(tx.TransmitOn());
    EXPECT_FALSE(serial.Keyed());
    EXPECT_LT(At("ptt on"), At("ptt off", At("ptt on")));
    EXPECT_EQ(controls.TransmitButton.Caption(), form::kTxOn);
    EXPECT_FALSE(controls.TxSign.Visible());
    EXPECT_EQ(controls.SendBox.Text(), "CQ");
    EXPECT_GE(At("input open"), 0);
    EXPECT_EQ(offPresses, 0);  // not the operator's Tx OFF: a sked goes on
}

TEST_F(TransmitterBench, TheWatchdogEndsTheTransmissionAndTheBeaconAtTheStationsTime) {
    ASSERT_TRUE(tx.SetWatchdogMinutes(2));
    EXPECT_FALSE(tx.SetWatchdogMinutes(settings::kWatchdog.max + 1));
    EXPECT_EQ(tx.WatchdogMinutes(), 2);
    clock.AdvanceMs(30'000);  // the period counts from Tx ON
    tx.ToggleBeacon();
    tx.ToggleTransmit();
    clock.AdvanceMs(2 * 60'000 - 100);
    ASSERT_TRUE(tx.Active());
    clock.AdvanceMs(200);
    EXPECT_FALSE(tx.Active());
    EXPECT_FALSE(tx.TransmitOn());
    EXPECT_FALSE(tx.BeaconOn());
    EXPECT_FALSE(serial.Keyed());
    EXPECT_EQ(offPresses, 1);
    EXPECT_EQ(controls.TransmitButton.Caption(), form::kTxOn);
    EXPECT_EQ(controls.BeaconButton.Caption(), form::kBeaconOn);
    EXPECT_FALSE(controls.BeaconSign.Visible());
    EXPECT_EQ(Notice(), "Transmit stopped by the watchdog after 2 minutes at 12:02:30 UTC");
}

TEST_F(TransmitterBench, ADeadOutputEndsTheTransmissionUnkeyedFirstAndSaysWhen) {
    tx.SetOutputDevice("Shack card");
    tx.ToggleTransmit();
    clock.AdvanceMs(5'000);
    const int died = Next();
    output.Die();
    clock.AdvanceMs(form::kRefillTimer.intervalMs);
    EXPECT_FALSE(tx.Active());
    EXPECT_FALSE(tx.TransmitOn());
    EXPECT_EQ(tx.OutputDeaths(), 1u);
    EXPECT_EQ(offPresses, 1);
    const int off = At("ptt off", died);
    ASSERT_GE(off, 0);
    EXPECT_GT(At("output close", died), off);
    EXPECT_EQ(Notice(), "No sound to Shack card since 12:00:05: Tx OFF, the key is released");
    // Nothing keys again by itself; with the device back, the next Tx ON opens it afresh.
    clock.AdvanceMs(1000);
    EXPECT_FALSE(serial.Keyed());
    output.available = true;
    tx.ToggleTransmit();
    EXPECT_TRUE(tx.Active());
}

struct ToggleCase {
    const char* name;
    void (Transmitter::*toggle)();
    bool (Transmitter::*on)() const;
    SimButton SimControlSet::*button;
    const char* offerOn;
    const char* offerOff;
};

TEST_F(TransmitterBench, TuneAndBeaconCaptionsFollowTheirStates) {
    const ToggleCase cases[] = {
        {"tune", &Transmitter::ToggleTune, &Transmitter::TuneOn, &SimControlSet::TuneButton,
         form::kTuneUp, form::kTuneUpCancel},
        {"beacon", &Transmitter::ToggleBeacon, &Transmitter::BeaconOn, &SimControlSet::BeaconButton,
         form::kBeaconOn, form::kBeaconOff},
    };
    tx.ToggleTransmit();
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimButton& button = controls.*c.button;
        ASSERT_FALSE((tx.*c.on)());
        (tx.*c.toggle)();
        EXPECT_TRUE((tx.*c.on)());
        EXPECT_EQ(button.Caption(), c.offerOff);
        (tx.*c.toggle)();
        EXPECT_FALSE((tx.*c.on)());
        EXPECT_EQ(button.Caption(), c.offerOn);
    }
    // Only the beacon shows a sign; tuning locks the ident out while it runs.
    tx.ToggleBeacon();
    EXPECT_TRUE(controls.BeaconSign.Visible());
    tx.ToggleTune();
    EXPECT_FALSE(controls.IdentButton.Enabled());
    tx.ToggleTune();
    EXPECT_TRUE(controls.IdentButton.Enabled());
    // A speed setting ends a tune under way, and the button stops offering to cancel it.
    tx.ToggleTune();
    tx.ReadyAfterSpeed();
    EXPECT_FALSE(tx.TuneOn());
    EXPECT_EQ(controls.TuneButton.Caption(), form::kTuneUp);
}

}  // namespace
}  // namespace sky
