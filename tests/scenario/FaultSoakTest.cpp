// SPDX-License-Identifier: GPL-3.0-or-later
// Thousands of operator actions in virtual time while the surroundings fail at random: the
// PTT that will not key or release, sound devices that die or cannot be opened, a sked
// running through it all. After every step the station must be safe and honest:
// - never keyed while not transmitting, unless it knows the key is in doubt (and said so);
// - never sound to the transmitter while the key is off;
// - no box waiting on the operator: every fault is a notice on the line;
// - no call into a dead sound device (it may never return);
// - it recovers: a key in doubt is released once the rig answers again, and once the
//   faults clear, a Tx ON keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include "harness/SimForm.h"
#include "platform/sim/SimWallClock.h"
#include "support/ConfigDir.h"

namespace sky {
namespace {

using namespace std::chrono_literals;

const UtcTime kStart = std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + 2h;

int16_t Noise(int64_t i) {
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u;
    x ^= x >> 13;
    return static_cast<int16_t>(static_cast<int>(x & 0x7FF) - 1024);
}

struct FaultCounts {
    int64_t actions = 0, faults = 0, keyed = 0, refusedKeys = 0, failedReleases = 0, deaths = 0,
            skeds = 0;
};

class FaultSoak {
public:
    explicit FaultSoak(uint32_t seed)
        : rng_(seed),
          dir_("PA0XYZ COM1 COM1\r\n"),
          source_(Noise),
          wall_(clock_, kStart),
          form_({.configDirectory = dir_.path(), .sharedClock = &clock_, .wallClock = &wall_}) {
        form_.output->record = false;
        form_.input->source = &source_;
        station().FormActivate();
    }

    Station& station() { return form_.station(); }

    void Run(int actions) {
        for (int a = 0; a < actions; ++a) {
            Act();
            const int64_t steps = Uniform(1, 40);
            for (int64_t s = 0; s < steps; ++s) {
                clock_.AdvanceMs(50);
                Check();
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }

    // Every fault cleared: the next Tx ON keys, and nothing is left in doubt.
    void Recover() {
        SimForm& f = form_;
        f.serial.keyFails = f.serial.releaseFails = false;
        f.output->available = true;
        f.input->available = true;
        station().StopSked();
        clock_.AdvanceMs(10000);
        if (f.TransmitButton.Caption() == "Tx OFF") station().ToggleTransmit();
        clock_.AdvanceMs(10000);
        EXPECT_TRUE(station().PttKeyStateKnown());
        EXPECT_FALSE(f.serial.Keyed());
        station().ToggleTransmit();
        EXPECT_EQ(f.TransmitButton.Caption(), "Tx OFF");
        EXPECT_TRUE(f.serial.Keyed());
        EXPECT_TRUE(f.output->IsOpen());
        station().ToggleTransmit();
        EXPECT_FALSE(f.serial.Keyed());
        clock_.AdvanceMs(2000);
        EXPECT_TRUE(f.input->IsOpen());
    }

    const FaultCounts& counts() const { return counts_; }

private:
    int64_t Uniform(int64_t lo, int64_t hi) {
        return std::uniform_int_distribution<int64_t>(lo, hi)(rng_);
    }

    void Fault() {
        SimForm& f = form_;
        ++counts_.faults;
        switch (Uniform(0, 5)) {
            case 0:
                f.serial.keyFails = !f.serial.keyFails;
                break;
            case 1:
                f.serial.releaseFails = !f.serial.releaseFails;
                break;
            case 2:
                f.output->available = !f.output->available;
                break;
            case 3:
                f.input->available = !f.input->available;
                break;
            case 4:
                // Dead until it is there again (a later switch of its availability).
                if (f.output->IsOpen()) ++counts_.deaths;
                f.output->Die();
                break;
            default:
                if (f.input->IsOpen()) ++counts_.deaths;
                f.input->Die();
                break;
        }
    }

    void Act() {
        SimForm& f = form_;
        Station& st = station();
        ++counts_.actions;
        switch (Uniform(0, 9)) {
            case 0:
            case 1:
                Fault();
                break;
            case 2:
            case 3: {
                const bool on = f.TransmitButton.Caption() == "Tx ON";
                const bool releaseFails = f.serial.releaseFails;
                st.ToggleTransmit();
                if (on && f.TransmitButton.Caption() == "Tx OFF") ++counts_.keyed;
                if (on && f.TransmitButton.Caption() == "Tx ON") ++counts_.refusedKeys;
                if (!on && releaseFails) ++counts_.failedReleases;
                break;
            }
            case 4:
                f.TypeSend("CQ PA0XYZ ");
                break;
            case 5:
                if (f.TuneButton.Enabled()) st.ToggleTune();
                break;
            case 6:
                if (f.IdentButton.Enabled()) st.SendIdent();
                break;
            case 7:
                if (f.SpeedGroup.Enabled()) f.SetSpeed(static_cast<int>(Uniform(0, 2)));
                break;
            case 8:
                if (st.SkedRunning()) {
                    st.StopSked();
                } else if (st.StartSked({static_cast<int>(Uniform(10, 40)), Uniform(0, 1) == 1})) {
                    ++counts_.skeds;
                }
                break;
            default:
                f.TypeInto(f.BeaconBox, "TEST ");
                st.ToggleBeacon();
                break;
        }
    }

    void Check() {
        SimForm& f = form_;
        Station& st = station();
        const bool transmitting = st.TransmitState().TxActive;
        const Ticks now = clock_.Now();
        if (f.serial.Keyed() && !transmitting) {
            ASSERT_FALSE(st.PttKeyStateKnown())
                << "keyed in receive without a word, at " << now / kTicksPerMs << " ms";
        }
        ASSERT_EQ(f.output->DeadCalls(), 0) << "a call into a dead output";
        ASSERT_EQ(f.input->DeadCalls(), 0) << "a call into a dead input";
        // A key in doubt is released again as soon as the rig answers once more.
        if (!transmitting && !st.PttKeyStateKnown() && !f.serial.releaseFails) {
            if (doubtSince_ < 0) doubtSince_ = now;
            ASSERT_LT(now - doubtSince_, 4 * kTicksPerSecond)
                << "the key stayed in doubt with the rig answering, at " << now / kTicksPerMs;
        } else {
            doubtSince_ = -1;
        }
        if (f.output->IsOpen()) {
            ASSERT_TRUE(f.serial.Keyed()) << "sound out on an open key, at " << now / kTicksPerMs;
            ASSERT_TRUE(transmitting);
        }
        // The sign is lit while the station transmits and while the key may still be on.
        ASSERT_EQ(f.TxSign.Visible(), transmitting || !st.PttKeyStateKnown());
        // In the order things happened: no output opens on a key that is not on.
        for (size_t i = eventsSeen_; i < f.log.events.size(); ++i) {
            const std::string& e = f.log.events[i];
            if (e == "ptt on") keyed_ = true;
            if (e == "ptt off" || e == "ptt close") keyed_ = false;
            if (e == "output open") {
                ASSERT_TRUE(keyed_) << "the output opened before the key";
            }
        }
        eventsSeen_ = f.log.events.size();
        for (size_t i = messagesSeen_; i < f.messages.messages.size(); ++i)
            ASSERT_TRUE(f.messages.messages[i].notice)
                << "a box waits on the operator: " << f.messages.messages[i].text;
        messagesSeen_ = f.messages.messages.size();
    }

    std::mt19937 rng_;
    test::ConfigDir dir_;
    GeneratorSource source_;
    VirtualClock clock_;
    SimWallClock wall_;
    SimForm form_;
    size_t messagesSeen_ = 0;
    size_t eventsSeen_ = 0;
    bool keyed_ = false;  // as the event log tells it
    Ticks doubtSince_ = -1;
    FaultCounts counts_;
};

TEST(FaultSoak, TheStationStaysSafeAndSaysSoThroughRandomFaults) {
    FaultSoak soak(20261217);
    soak.Run(3000);
    if (::testing::Test::HasFatalFailure()) return;
    soak.Recover();
    const FaultCounts& c = soak.counts();
    std::printf(
        "fault soak: %lld actions, %lld faults switched, %lld Tx ON keyed, %lld refused, %lld "
        "releases failed, %lld open devices died, %lld skeds\n",
        static_cast<long long>(c.actions), static_cast<long long>(c.faults),
        static_cast<long long>(c.keyed), static_cast<long long>(c.refusedKeys),
        static_cast<long long>(c.failedReleases), static_cast<long long>(c.deaths),
        static_cast<long long>(c.skeds));
    // The run met what it was meant to meet.
    EXPECT_GT(c.keyed, 50);
    EXPECT_GT(c.refusedKeys, 10);
    EXPECT_GT(c.failedReleases, 10);
    EXPECT_GT(c.skeds, 10);
    EXPECT_GT(c.deaths, 10);
}

}  // namespace
}  // namespace sky
