// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A transmitter alone on sim controls and devices, keyed by a sim serial port on COM1, with a
// receive side that only records when it is asked to give the sound card up and take it back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "config/Configuration.h"
#include "harness/SimControlSet.h"
#include "platform/sim/SimDevices.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/VirtualClock.h"
#include "station/FormDefinition.h"
#include "station/NoticeBoard.h"
#include "station/Transmitter.h"

namespace sky::test {

struct TransmitterRig : Transmitter::Host {
    // start: the UTC the wall clock shows at virtual time 0. withRig: a sim Hamlib rig is
    // there besides the serial port.
    explicit TransmitterRig(std::chrono::system_clock::time_point start, bool withRig = false)
        : wall{clock, start}, hasRig{withRig} {
        refill.SetHandler([this] { tx.RefillTick(); });
        identLock.SetHandler([this] { tx.IdentLockEnds(); });
        watchdog.SetHandler([this] { tx.WatchdogExpired(); });
        EXPECT_TRUE(tx.Ptt().Use(PttMethod::Serial("COM1")));
    }
    virtual ~TransmitterRig() {
        tx.Unkey();
        tx.CloseOutput();
    }

    void CloseInput() override { log.Add("input close"); }
    void ReopenInput() override { log.Add("input open"); }
    void TxOffPressed() override {
        if (onTxOff) onTxOff();
    }

    int At(const std::string& event, int from = 0) const { return log.Find(event, from); }
    int Next() const { return static_cast<int>(log.events.size()); }

    std::function<void()> onTxOff;  // the operator's Tx OFF, the watchdog or a dead output
    VirtualClock clock;
    SimWallClock wall;
    SimEventLog log;
    SimSoundOutput output{clock, &log};
    SimSerialPort serial{&log};
    SimRig rig{&log};
    bool hasRig;
    SimMessageSink messages;
    SimControlSet controls;
    SimTimer analysis{clock, form::kAnalysisTimer.intervalMs, true};
    SimTimer capture{clock, form::kCaptureTimer.intervalMs, true};
    SimTimer refill{clock, form::kRefillTimer.intervalMs, true};
    SimTimer identLock{clock, form::kIdentLockTimer.intervalMs, false};
    SimTimer watchdog{clock, form::kWatchdogTimer.intervalMs, false};
    Configuration config{
        messages,
        {&controls.SetupPanel, &controls.CallsignBox, &controls.PttPortGroup, &controls.SendBox},
        "/nonexistent-skyprint-dir"};
    NoticeBoard notices{wall, controls.NoticeLine, messages};
    Transmitter tx{
        {&controls.TransmitButton, &controls.BeaconButton, &controls.IdentButton,
         &controls.TuneButton, &controls.TxSign, &controls.BeaconSign, &controls.PttReadout,
         &controls.SendBox, &controls.SentBox, &controls.BeaconBox, &controls.SetupItem,
         &controls.SpeedGroup, &analysis, &capture, &refill, &identLock, &watchdog},
        {&output, &serial, hasRig ? &rig : nullptr, &messages, &wall, &config},
        notices,
        *this};
};

}  // namespace sky::test
