// SPDX-License-Identifier: GPL-3.0-or-later
// Sound devices that die (the sound server gone, a codec reset) and come back, in virtual
// time: the station says so on the notice line, a transmission ends with the key released,
// a lost input is opened again with back-off until it is back, and no speed setting or Tx
// ON ever calls into a dead device.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "harness/SimForm.h"
#include "platform/sim/SimWallClock.h"
#include "station/DeviceWatch.h"
#include "support/ConfigDir.h"
#include "support/NoticeText.h"

namespace sky {
namespace {

using namespace std::chrono;
// 2026-12-16 04:15:00 UTC.
const UtcTime kStart = sys_days{year{2026} / 12 / 16} + hours{4} + minutes{15};

struct DeadSoundDevice : ::testing::Test {
    DeadSoundDevice() {
        form.output->SetDeviceName("alsa_output.usb-codec");
        station().SetSoundDevices("", "alsa_output.usb-codec");
        station().FormActivate();
        clock.AdvanceMs(2000);
    }
    Station& station() { return form.station(); }
    bool Transmitting() const { return form.TransmitButton.Caption() == "Tx OFF"; }
    int64_t DeadCalls() const { return form.input->DeadCalls() + form.output->DeadCalls(); }

    VirtualClock clock;
    SimWallClock wall{clock, kStart};
    test::ConfigDir dir{"PA0XYZ COM1 COM1\r\n"};
    SimForm form{{.configDirectory = dir.path(), .sharedClock = &clock, .wallClock = &wall}};
};

TEST_F(DeadSoundDevice, AnInputThatDiesIsSaidReopenedWithBackOffAndReceivingResumes) {
    const uint32_t before = form.input->Completions();
    ASSERT_GT(before, 0);
    form.input->Die();  // at 04:15:02
    clock.AdvanceMs(200);
    EXPECT_EQ(test::NoticeText(form.NoticeLine.Caption()),
              "No sound from System default since 04:15:02");
    EXPECT_EQ(form.messages.Count("No sound from System default since 04:15:02"), 1);
    EXPECT_FALSE(form.input->IsOpen());

    // Gone for a minute: said once, never a box for each try.
    clock.AdvanceMs(60000);
    EXPECT_FALSE(form.input->IsOpen());
    EXPECT_EQ(form.messages.messages.size(), 1u);

    // Back: found within the longest wait (4 s) and a tick, and blocks flow again.
    form.input->available = true;
    clock.AdvanceMs(4200);
    EXPECT_TRUE(form.input->IsOpen());
    EXPECT_EQ(test::NoticeText(form.NoticeLine.Caption())
                  .rfind("Sound from System default again since 04:16:0", 0),
              0u)
        << test::NoticeText(form.NoticeLine.Caption());
    const int64_t resumed = form.input->Completions();
    const uint32_t processed = station().BlocksProcessed();
    clock.AdvanceMs(3000);
    EXPECT_GE(form.input->Completions() - resumed, 7);
    EXPECT_GE(station().BlocksProcessed() - processed, 7u);
    EXPECT_EQ(DeadCalls(), 0);
}

TEST_F(DeadSoundDevice, AnOutputThatDiesMidTransmissionIsTxOffWithTheKeyReleased) {
    form.TypeInto(form.SendBox, "CQ CQ DE PA0XYZ");
    station().ToggleTransmit();
    clock.AdvanceMs(3000);
    ASSERT_TRUE(form.serial.Keyed());
    form.output->Die();  // at 04:15:05
    clock.AdvanceMs(100);
    EXPECT_FALSE(form.serial.Keyed());
    EXPECT_FALSE(Transmitting());
    EXPECT_FALSE(station().TransmitState().TxActive);
    EXPECT_FALSE(form.TxSign.Visible());
    EXPECT_FALSE(form.output->IsOpen());
    EXPECT_EQ(test::NoticeText(form.NoticeLine.Caption()),
              "No sound to alsa_output.usb-codec since 04:15:05: Tx OFF, the key is released");
    EXPECT_EQ(station().OutputDeaths(), 1u);
    // Back in receive.
    EXPECT_TRUE(form.input->IsOpen());
    EXPECT_EQ(DeadCalls(), 0);
}

TEST_F(DeadSoundDevice, SpeedSettingsAndTxOnNeverCallIntoADeadDevice) {
    // Between the death and the next look (AnalysisTimer), the operator acts at once.
    form.input->Die();
    for (int item : {1, 2, 0}) {
        station().SetSpeed(item);
    }
    EXPECT_EQ(DeadCalls(), 0);
    clock.AdvanceMs(500);
    EXPECT_EQ(DeadCalls(), 0);

    // Tx ON with the output gone too: nothing keys on dead air.
    form.output->Die();
    station().ToggleTransmit();
    clock.AdvanceMs(500);
    EXPECT_FALSE(form.serial.Keyed());
    EXPECT_FALSE(Transmitting());
    EXPECT_EQ(DeadCalls(), 0);
}

TEST(ReopenSchedule, WaitsHalfASecondThenTwiceAsLongUpToFourSeconds) {
    ReopenSchedule s;
    const UtcTime t0 = kStart;
    EXPECT_FALSE(s.Due(t0 + hours{1}));  // nothing lost
    s.Lost(t0);
    EXPECT_FALSE(s.Due(t0 + milliseconds{499}));
    UtcTime t = t0 + milliseconds{500};
    for (int expected : {1000, 2000, 4000, 4000}) {
        ASSERT_TRUE(s.Due(t));
        s.Failed(t);
        EXPECT_EQ(s.Wait(), milliseconds{expected});
        EXPECT_FALSE(s.Due(t + milliseconds{expected - 1}));
        t += milliseconds{expected};
    }
    EXPECT_TRUE(s.Due(t0));  // the clock set back: at once, never stuck
    s.Back();
    EXPECT_FALSE(s.Due(t + hours{1}));
}

TEST(DeviceWatchText, NamesTheDeviceAsChosenAndTheTimeInUtc) {
    const UtcTime t = kStart + seconds{2};
    EXPECT_EQ(NoSoundFromText("", t), "No sound from System default since 04:15:02");
    EXPECT_EQ(NoSoundFromText("default", t), "No sound from System default since 04:15:02");
    EXPECT_EQ(NoSoundFromText("loop.monitor", t + hours{20}),
              "No sound from loop.monitor since 00:15:02");
    EXPECT_EQ(NoSoundToText("loop", t),
              "No sound to loop since 04:15:02: Tx OFF, the key is released");
}

}  // namespace
}  // namespace sky
