// SPDX-License-Identifier: GPL-3.0-or-later
// The sked timer: transmit and receive periods in step with UTC, switched through Tx ON
// and Tx OFF, unkeyed at every period's end, and ended by the operator's Tx OFF.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <memory>

#include "harness/SimForm.h"
#include "harness/SimTimerMaker.h"
#include "platform/sim/SimWallClock.h"
#include "station/FormBuilder.h"
#include "support/ConfigDir.h"
#include "support/SentText.h"

namespace sky {
namespace {

using namespace std::chrono_literals;

// 2026-12-16 04:15:20 UTC: minute 255 of the day, an odd one.
const UtcTime kStart = std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + 4h + 15min + 20s;

struct SkedStation {
    SkedStation() { station().FormActivate(); }
    Station& station() { return form.station(); }
    bool Transmitting() const { return form.TransmitButton.Caption() == "Tx OFF"; }
    // Virtual time to the given UTC instant.
    void RunTo(UtcTime t) {
        clock.AdvanceTo(std::chrono::duration_cast<std::chrono::milliseconds>(t - kStart).count() *
                        kTicksPerMs);
    }

    VirtualClock clock;
    SimWallClock wall{clock, kStart};
    test::ConfigDir dir{"PA0XYZ COM1 COM1\r\n"};
    SimForm form{{.configDirectory = dir.path(), .sharedClock = &clock, .wallClock = &wall}};
};

// A station over a form that offers no sked timer.
struct NoSkedForm {
    NoSkedForm() : timers(maker) {
        FormControls c = BuildFormControls(controls, timers);
        c.SkedTimer = nullptr;
        StationDevices d;
        d.Input = &input;
        d.Output = &output;
        d.Serial = &serial;
        d.Messages = &messages;
        d.Help = &help;
        d.ConfigDirectory = dir.path();
        station = std::make_unique<Station>(c, d);
        timers.Bind(station.get());
        station->FormActivate();
    }
    ~NoSkedForm() {
        station->Shutdown();
        timers.Bind(nullptr);
    }

    VirtualClock clock;
    test::ConfigDir dir{"PA0XYZ COM1 COM1\r\n"};
    SimSoundInput input{clock};
    SimSoundOutput output{clock};
    SimSerialPort serial;
    SimMessageSink messages;
    SimHelpViewer help;
    SimControlSet controls;
    SimTimerMaker maker{clock};
    FormTimers timers;
    std::unique_ptr<Station> station;
};

struct Sked : ::testing::Test {
    Station& StationWithoutSkedTimer() {
        noSked = std::make_unique<NoSkedForm>();
        return *noSked->station;
    }
    std::unique_ptr<NoSkedForm> noSked;
    Sked() : s(std::make_unique<SkedStation>()) {}
    Station& station() { return s->station(); }
    SimForm& form() { return s->form; }
    std::unique_ptr<SkedStation> s;
};

TEST(SkedPhase, CountsPeriodsFromMidnightUtcAndAlternates) {
    struct Case {
        SkedPlan plan;
        UtcTime at;
        bool transmit;
        std::chrono::milliseconds toSwitch;
    };
    const UtcTime midnight = std::chrono::sys_days{std::chrono::year{2026} / 12 / 16};
    const Case cases[] = {
        {{60, true}, midnight, true, 60s},  // "first": the even minutes, 00:00 among them
        {{60, false}, midnight, false, 60s},
        {{60, true}, kStart, false, 40s},
        {{60, true}, midnight + 1min - 1ms, true, 1ms},
        {{120, true}, midnight + 2min, false, 2min},
        {{300, true}, midnight + 4h + 20min + 1s, true, 5min - 1s},  // period 52 of the day
        {{600, false}, midnight + 10min, true, 10min},
        // A length that does not divide the day runs on through midnight unbroken.
        {{420, true}, midnight - 1ms, true, 5min + 1ms},
        {{420, true}, midnight, true, 5min},
    };
    for (const Case& c : cases) {
        const SkedPhase p = SkedPhaseAt(c.plan, c.at);
        EXPECT_EQ(p.transmit, c.transmit) << c.plan.periodSeconds << " " << c.at.time_since_epoch();
        EXPECT_EQ(p.toSwitch, c.toSwitch) << c.plan.periodSeconds;
    }
    EXPECT_EQ(FormatCountdown(40s), "0:40");
    EXPECT_EQ(FormatCountdown(9min + 59s + 1ms), "10:00");
    EXPECT_EQ(FormatCountdown(1ms), "0:01");
}

TEST(SkedStart, PeriodsSwitchOnUtcBoundariesAndEveryEndUnkeys) {
    struct Case {
        SkedPlan plan;
        bool transmitNow;
        UtcTime firstSwitch;
    };
    const Case cases[] = {
        {{60, true}, false, kStart + 40s},
        {{60, false}, true, kStart + 40s},
        {{120, true}, false, kStart + 40s},  // 04:14-04:16 is period 127 of the day
        {{300, false}, true, kStart + 280s},
        {{45, true}, true, kStart + 25s},  // 45 s periods from 1970: one ends at 04:15:45
    };
    for (const Case& c : cases) {
        SkedStation s;
        ASSERT_TRUE(s.station().StartSked(c.plan));
        EXPECT_EQ(s.Transmitting(), c.transmitNow) << c.plan.periodSeconds;
        EXPECT_EQ(s.form.serial.Keyed(), c.transmitNow);
        bool transmit = c.transmitNow;
        for (int k = 0; k < 4; ++k) {
            const UtcTime edge = c.firstSwitch + std::chrono::seconds(c.plan.periodSeconds) * k;
            s.RunTo(edge - 1ms);
            ASSERT_EQ(s.Transmitting(), transmit) << c.plan.periodSeconds << " edge " << k;
            ASSERT_EQ(s.form.serial.Keyed(), transmit);
            // The end of a transmit period comes in the middle of what is being sent.
            if (transmit) {
                EXPECT_GT(s.station().Tx().Queue().Level(), 0u);
            }
            s.RunTo(edge);
            transmit = !transmit;
            ASSERT_EQ(s.Transmitting(), transmit) << c.plan.periodSeconds << " edge " << k;
            ASSERT_EQ(s.form.serial.Keyed(), transmit);
            ASSERT_EQ(s.form.output->IsOpen(), transmit);
            ASSERT_EQ(s.station().SkedNow()->toSwitch, std::chrono::seconds(c.plan.periodSeconds));
        }
        EXPECT_TRUE(s.station().SkedRunning());
        EXPECT_TRUE(s.form.messages.messages.empty());
    }
}

TEST_F(Sked, SendsTheBeaconTextInItsPeriodsAndTheOperatorsTxOffEndsIt) {
    form().SetSpeed(2);
    form().TypeInto(form().BeaconBox, "CQ ");
    ASSERT_TRUE(station().StartSked({60, false}));           // 04:15 is the station's
    EXPECT_EQ(form().BeaconButton.Caption(), "Beacon OFF");  // put on for the sked
    s->RunTo(kStart + 30s);
    EXPECT_EQ(test::SentText(form().SentBox).substr(0, 6), "CQ CQ ");

    station().ToggleTransmit();  // the operator's Tx OFF
    EXPECT_FALSE(s->Transmitting());
    EXPECT_FALSE(form().serial.Keyed());
    EXPECT_FALSE(station().SkedRunning());
    EXPECT_FALSE(station().SkedNow().has_value());
    EXPECT_EQ(form().BeaconButton.Caption(), "Beacon ON");  // as the operator left it
    s->RunTo(kStart + 5min);
    EXPECT_FALSE(s->Transmitting());
    EXPECT_FALSE(form().serial.Keyed());
}

TEST_F(Sked, TextNotSentWhenAPeriodEndsWaitsForTheNextTransmitPeriod) {
    form().SetSpeed(2);  // 12 chars/min: far from all of it fits in the 40 s left
    const std::string text = "DL1ABC PA0XYZ 599 599 JO22 K";
    form().TypeSend(text);
    ASSERT_TRUE(station().StartSked({60, false}));
    ASSERT_TRUE(s->Transmitting());
    s->RunTo(kStart + 40s);  // the period's end unkeys in mid-message
    EXPECT_FALSE(s->Transmitting());
    EXPECT_FALSE(form().serial.Keyed());
    ASSERT_FALSE(form().SendBox.Text().empty());
    EXPECT_EQ(test::SentText(form().SentBox) + form().SendBox.Text(), text);
    const size_t waiting = form().SendBox.Text().size();
    s->RunTo(kStart + 100s);  // the next transmit period goes on with the rest
    EXPECT_TRUE(s->Transmitting());
    s->RunTo(kStart + 275s);  // and the one after finishes it
    EXPECT_LT(form().SendBox.Text().size(), waiting);
    EXPECT_TRUE(form().SendBox.Text().empty());
    EXPECT_EQ(test::SentText(form().SentBox).substr(test::SentText(form().SentBox).size() - 6),
              "JO22 K");
    // The operator's own Tx OFF still clears what waits, as always.
    form().TypeSend("TU");
    station().ToggleTransmit();
    EXPECT_FALSE(s->Transmitting());
    EXPECT_TRUE(form().SendBox.Text().empty());
}

TEST_F(Sked, TurningItOffStopsATransmissionAtOnceAndLeavesTheOperatorsBeacon) {
    form().TypeInto(form().BeaconBox, "CQ ");
    station().ToggleBeacon();  // the operator's own
    ASSERT_TRUE(station().StartSked({60, false}));
    s->RunTo(kStart + 10s);
    ASSERT_TRUE(form().serial.Keyed());
    station().StopSked();
    EXPECT_FALSE(s->Transmitting());
    EXPECT_FALSE(form().serial.Keyed());
    EXPECT_FALSE(form().output->IsOpen());
    EXPECT_FALSE(form().SkedTimer->Enabled());
    EXPECT_EQ(form().BeaconButton.Caption(), "Beacon OFF");
    s->RunTo(kStart + 3min);
    EXPECT_FALSE(form().serial.Keyed());
}

TEST_F(Sked, APeriodThatCannotKeySaysSoAndTheNextPeriodKeysWhenTheRigIsBack) {
    form().TypeInto(form().BeaconBox, "CQ ");
    form().serial.keyFails = true;
    EXPECT_TRUE(station().StartSked({60, false}));  // 04:15 is the station's
    EXPECT_FALSE(s->Transmitting());
    EXPECT_FALSE(form().serial.Keyed());
    EXPECT_FALSE(form().output->IsOpen());  // nothing played on a key that did not come on
    EXPECT_TRUE(station().SkedRunning());
    const auto notices = [&] {
        return std::count_if(form().messages.messages.begin(), form().messages.messages.end(),
                             [](const SimMessage& m) { return m.notice; });
    };
    EXPECT_EQ(notices(), static_cast<long>(form().messages.messages.size()));  // no box
    EXPECT_EQ(form().messages.Count(
                  "The sked could not transmit in this period; it goes on with the next"),
              1);

    // Its next transmit period (04:17) tries again; the rig answers by then.
    s->RunTo(kStart + 60s);
    EXPECT_FALSE(s->Transmitting());
    form().serial.keyFails = false;
    s->RunTo(kStart + 110s);
    EXPECT_TRUE(s->Transmitting());
    EXPECT_TRUE(form().serial.Keyed());
    EXPECT_EQ(form().messages.Count(
                  "The sked could not transmit in this period; it goes on with the next"),
              1);
    s->RunTo(kStart + 170s);
    EXPECT_FALSE(s->Transmitting());
    EXPECT_FALSE(form().serial.Keyed());
}

TEST_F(Sked, RefusesPeriodsOutOfRangeAndWithoutATimer) {
    for (int seconds : {0, 9, 3601}) EXPECT_FALSE(station().StartSked({seconds, true})) << seconds;
    EXPECT_FALSE(station().SkedRunning());
    EXPECT_FALSE(StationWithoutSkedTimer().StartSked({60, true}));
    EXPECT_TRUE(station().StartSked({10, true}));
    EXPECT_TRUE(station().StartSked({3600, true}));
}

}  // namespace
}  // namespace sky
