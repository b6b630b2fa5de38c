// SPDX-License-Identifier: GPL-3.0-or-later
// The sked alone, over a transmitter on sim controls and devices: its periods key and
// unkey through Tx ON and Tx OFF, and a beacon it put on goes off however it ends.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "config/Configuration.h"
#include "harness/SimControlSet.h"
#include "platform/sim/SimDevices.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/VirtualClock.h"
#include "station/FormDefinition.h"
#include "station/NoticeBoard.h"
#include "station/SkedSwitcher.h"
#include "station/Transmitter.h"
#include "station/TransmitterRig.h"
#include "support/SentText.h"

namespace sky {
namespace {

using namespace std::chrono_literals;

// 2026-12-16 04:15:20 UTC: minute 255 of the day, an odd one.
const UtcTime kStart = std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + 4h + 15min + 20s;

struct SkedBench : test::TransmitterRig, SkedSwitcher::Host {
    SkedBench() : TransmitterRig(kStart) {
        skedTimer.SetHandler([this] { sked.SwitchTick(); });
        // As the station wires it: the operator's Tx OFF, the watchdog and a dead output end it.
        onTxOff = [this] { sked.End(); };
        tx.SetFrequency(1000.0f, "PA0XYZ");
    }

    void SkedPlanChosen() override { ++plansKept; }

    void RunTo(UtcTime t) {
        clock.AdvanceTo(std::chrono::duration_cast<std::chrono::milliseconds>(t - kStart).count() *
                        kTicksPerMs);
    }

    SimTimer skedTimer{clock, form::kSkedTimer.intervalMs, false};
    SkedSwitcher sked{&skedTimer, controls.BeaconBox, tx, notices, wall, *this};
    int plansKept = 0;
};

TEST(SkedSwitcher, APeriodSwitchKeysAndUnkeysThroughTheTransmitter) {
    SkedBench b;
    const std::string text(200, 'E');  // far more than one period sends
    b.controls.SendBox.SetSelTextBuf(text);
    ASSERT_TRUE(b.sked.Start({60, true}));  // 04:15 is the other station's
    EXPECT_EQ(b.plansKept, 1);
    EXPECT_FALSE(b.tx.TransmitOn());
    EXPECT_FALSE(b.serial.Keyed());
    EXPECT_TRUE(b.skedTimer.Enabled());
    EXPECT_EQ(b.skedTimer.Interval(), 40'000);

    b.RunTo(kStart + 40s - 1ms);
    EXPECT_FALSE(b.serial.Keyed());
    const int on = b.Next();
    b.RunTo(kStart + 40s);  // 04:16: the station's own
    EXPECT_TRUE(b.tx.TransmitOn());
    EXPECT_TRUE(b.serial.Keyed());
    EXPECT_EQ(b.controls.TransmitButton.Caption(), form::kTxOff);
    EXPECT_LT(b.At("input close", on), b.At("ptt on", on));
    EXPECT_GT(b.At("output open", on), b.At("ptt on", on));
    EXPECT_EQ(b.skedTimer.Interval(), 60'000);

    const int off = b.Next();
    b.RunTo(kStart + 100s);  // 04:17: listening again, in mid-text
    EXPECT_FALSE(b.tx.TransmitOn());
    EXPECT_FALSE(b.serial.Keyed());
    EXPECT_EQ(b.controls.TransmitButton.Caption(), form::kTxOn);
    ASSERT_GE(b.At("ptt off", off), 0);
    EXPECT_GT(b.At("output close", off), b.At("ptt off", off));
    EXPECT_GT(b.At("input open", off), b.At("output close", off));
    // What did not go out waits for the next period.
    EXPECT_FALSE(b.controls.SendBox.Text().empty());
    EXPECT_EQ(test::SentText(b.controls.SentBox) + b.controls.SendBox.Text(), text);
    EXPECT_TRUE(b.sked.Running());
    EXPECT_EQ(b.sked.Now()->toSwitch, 60s);
    EXPECT_TRUE(b.messages.messages.empty());
}

TEST(SkedSwitcher, EndingItByAnyRoutePutsTheBeaconItSwitchedOnBackOff) {
    struct Route {
        const char* name;
        std::function<void(SkedBench&)> end;
    };
    const Route routes[] = {
        {"sked off", [](SkedBench& b) { b.sked.Stop(); }},
        {"the operator's Tx OFF", [](SkedBench& b) { b.tx.ToggleTransmit(); }},
        {"the watchdog",
         [](SkedBench& b) {
             ASSERT_TRUE(b.tx.SetWatchdogMinutes(1));
             b.tx.TxOff(false);  // the watchdog counts from a Tx ON
             b.tx.TxOn();
             b.clock.AdvanceMs(60'000 + 100);
         }},
        {"a dead output",
         [](SkedBench& b) {
             b.output.Die();
             b.clock.AdvanceMs(form::kRefillTimer.intervalMs);
         }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        auto b = std::make_unique<SkedBench>();
        b->controls.BeaconBox.SetSelTextBuf("CQ ");
        ASSERT_TRUE(b->sked.Start({600, false}));  // 04:10-04:20 is the station's
        ASSERT_TRUE(b->serial.Keyed());
        ASSERT_TRUE(b->tx.BeaconOn());
        b->clock.AdvanceMs(5'000);
        r.end(*b);
        EXPECT_FALSE(b->sked.Running());
        EXPECT_FALSE(b->skedTimer.Enabled());
        EXPECT_FALSE(b->serial.Keyed());
        EXPECT_FALSE(b->tx.BeaconOn());
        EXPECT_EQ(b->controls.BeaconButton.Caption(), form::kBeaconOn);
        b->RunTo(kStart + 30min);  // nothing keys or beacons again by itself
        EXPECT_FALSE(b->serial.Keyed());
        EXPECT_FALSE(b->tx.BeaconOn());
    }
    // A beacon the operator put on stays on.
    SkedBench b;
    b.controls.BeaconBox.SetSelTextBuf("CQ ");
    b.tx.ToggleBeacon();
    ASSERT_TRUE(b.sked.Start({600, false}));
    b.sked.Stop();
    EXPECT_FALSE(b.serial.Keyed());
    EXPECT_TRUE(b.tx.BeaconOn());
}

}  // namespace
}  // namespace sky
