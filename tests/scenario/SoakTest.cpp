// SPDX-License-Identifier: GPL-3.0-or-later
// A long run of random operator actions in virtual time, checking the invariants that
// keep the transmitter and the displays sound. SKYPRINT_SOAK_HOURS sets the simulated
// length (default 24).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "base/Callsign.h"
#include "harness/SimForm.h"

namespace sky {
namespace {

// atof gives 0 for text that is not a number, so Run makes no step and the test's closing checks
// on the counts fail.
double SoakHours() {
    const char* v = std::getenv("SKYPRINT_SOAK_HOURS");
    return v ? std::atof(v) : 24.0;
}

// Noise with now and then a tone near 1000 Hz and a rare overload burst.
int16_t Band(int64_t i) {
    // The noise is a hash of the sample index with no state behind it, so the same index gives the
    // same sample in every run.
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    // The low ten bits give 0 to 1023, so the noise spans -1024 to 1022.
    double s = (static_cast<int>(x & 0x3FF) - 512) * 2.0;
    const int64_t second = i / 11025;
    if (second % 7 < 3) s += 8000.0 * std::sin(i * 6.2831852 * 1003.0 / 11025.0);
    // This replaces noise and tone with samples alternating between the two extremes. Second 0
    // qualifies too, so the band opens with an overload; the next one comes at second 997.
    if (second % 997 == 0) s = (i & 1) ? 32767 : -32768;
    return static_cast<int16_t>(std::clamp(s, -32768.0, 32767.0));
}

// Only actions rises on every call of Act. Enter, the level settings, the window width and the
// setup panel have no count of their own.
struct Counts {
    int64_t actions = 0, txPeriods = 0, idents = 0, speedChanges = 0, clicks = 0, typed = 0,
            pastes = 0, tunes = 0, beacons = 0;
};

// Drives one simulated station by turns: Run moves the virtual clock, CheckInvariants looks at the
// state after each step, and Act does one random thing when its time has come. All choices draw on
// rng_, so an added or removed draw changes every action after it.
class Soak {
public:
    explicit Soak(uint32_t seed) : rng_(seed), source_(Band) {
        // The seed names the folder, so two soaks with one seed must not run at the same time: the
        // first to finish deletes it for both.
        dir_ = std::filesystem::temp_directory_path() / ("skyprint-soak-" + std::to_string(seed));
        std::filesystem::create_directories(dir_);
        form_ = std::make_unique<SimForm>(SimFormOptions{.configDirectory = dir_.string()});
        form_->output->record = false;  // a day of audio would not fit
        form_->input->source = &source_;
        form_->station().FormActivate();
    }
    ~Soak() {
        // The form goes first, while its configuration folder still exists. Left to the member
        // destructors, it would outlive the folder.
        form_.reset();
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the program from inside a destructor.
        std::filesystem::remove_all(dir_, ec);
    }

    void Run(double hours) {
        const Ticks end = static_cast<Ticks>(hours * 3600.0 * kTicksPerSecond);
        Ticks nextAction = form_->clock.Now();
        while (form_->clock.Now() < end) {
            // Each action is followed by at least one step of 50 ms before the invariants are
            // looked at again.
            form_->clock.AdvanceMs(50);
            CheckInvariants();
            // A failed ASSERT leaves only CheckInvariants, not its caller, so without this line
            // the run would go on and repeat the failure at each step.
            if (::testing::Test::HasFatalFailure()) return;
            if (form_->clock.Now() >= nextAction) {
                Act();
                // The gap is 200 ms to 20 s, 10.1 s on average, so 24 simulated hours hold about
                // 8,500 actions.
                nextAction = form_->clock.Now() + Uniform(200, 20000) * kTicksPerMs;
            }
        }
    }
    const Counts& counts() const { return counts_; }

private:
    // Both ends are included, which is why callers pass the last index and not the size.
    int64_t Uniform(int64_t lo, int64_t hi) {
        return std::uniform_int_distribution<int64_t>(lo, hi)(rng_);
    }

    std::string RandomText(int maxLen) {
        // Besides plain text it holds a tab, DEL and two bytes above 0x7F, which are negative
        // where char is signed.
        static const std::string kChars =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 "
            ".,/?!-@|~{}\t\x7f\x80\xff";
        std::string s;
        const int n = static_cast<int>(Uniform(0, maxLen));
        for (int i = 0; i < n; ++i) s += kChars[static_cast<size_t>(Uniform(0, kChars.size() - 1))];
        return s;
    }

    void Act() {
        SimForm& f = *form_;
        Station& st = f.station();
        ++counts_.actions;
        // Fourteen equally likely values; typing and the transmit toggle have two each, so they
        // come up twice as often. The default branch is 13 alone.
        switch (Uniform(0, 13)) {
            case 0:
            case 1:
                f.TypeSend(RandomText(12));
                ++counts_.typed;
                break;
            case 2: {
                Clipboard desk{RandomText(20)};
                f.SendBox.PasteFromClipboard(desk);
                ++counts_.pastes;
                break;
            }
            case 3:
                f.TypeSend("\r");
                break;
            case 4:
                f.BeaconBox.Clear();
                f.TypeInto(f.BeaconBox, RandomText(8));
                st.ToggleBeacon();
                ++counts_.beacons;
                break;
            case 5:
                // The station is called directly, not through the button, so the test itself must
                // respect a disabled one.
                if (f.TuneButton.Enabled()) {
                    st.ToggleTune();
                    ++counts_.tunes;
                }
                break;
            case 6:
                if (f.IdentButton.Enabled()) {
                    st.SendIdent();
                    ++counts_.idents;
                }
                break;
            case 7:
                if (f.SpeedGroup.Enabled()) {
                    f.SetSpeed(static_cast<int>(Uniform(0, 2)));
                    ++counts_.speedChanges;
                }
                break;
            case 8:
            case 9:
                st.ToggleTransmit();
                // Counted only when the toggle leaves the transmitter active, so switching off
                // adds nothing.
                if (st.TransmitState().TxActive) ++counts_.txPeriods;
                break;
            case 10:
                st.WaterfallClick(static_cast<int>(Uniform(-5, 605)));
                ++counts_.clicks;
                break;
            case 11:
                f.SetSensitivity(static_cast<int>(Uniform(1, 100)));
                f.SetThreshold(static_cast<int>(Uniform(0, 100)));
                break;
            case 12:
                f.SetWindowWidth(static_cast<int>(Uniform(0, 2)));
                break;
            default:
                // An enabled item opens the panel every time. The coin is tossed only when the
                // item is disabled, and then lets half the attempts through.
                if (f.SetupItem.Enabled() || Uniform(0, 1)) {
                    st.OpenSetup();
                    f.CallsignBox.Clear();
                    f.CallsignBox.SetSelTextBuf(RandomText(16));
                    f.PttPortGroup.SetItemIndex(static_cast<int>(Uniform(0, 4)));
                    if (Uniform(0, 1))
                        st.ConfirmSetup();
                    else
                        st.CancelSetup();
                }
                break;
        }
    }

    // Must return void, because the ASSERT macros leave by a plain return.
    void CheckInvariants() {
        SimForm& f = *form_;
        Station& st = f.station();
        const TxQueue& q = st.Tx().Queue();
        // Read never passes write: the unsigned level would then be huge.
        ASSERT_LE(q.Level(), TxQueue::kSize) << "at " << f.clock.Now() / kTicksPerMs << " ms";
        ASSERT_EQ(f.output->WholeBlockViolations(), 0);
        const int cur = st.Tx().Playback().CurrentOutputBlock();
        ASSERT_TRUE(cur == 0 || cur == 1);
        const HellRaster& raster = st.Receiving().Raster();
        ASSERT_GE(raster.HellRow(), 0);
        ASSERT_LE(raster.HellRow(), 27);
        ASSERT_GE(raster.LineColumns(), 0);
        ASSERT_LT(raster.LineColumns(), 260);
        ASSERT_GE(st.CwId().CwIdBlocks(), 1);
        ASSERT_LE(st.CwId().CwIdBlocks(), 31);
        // Typed at random in the setup panel: only a callsign is ever taken.
        ASSERT_TRUE(st.Callsign().empty() || IsCallsign(st.Callsign())) << st.Callsign();
        // No buffer the input device holds is waiting in the completion queue.
        const CompletedQueue& cq = st.Receiving().Capture().Completed();
        const std::vector<int> held = f.input->Held();
        ASSERT_LE(cq.Count(), 8);
        for (int i = 0; i < cq.Count(); ++i) {
            // Queue entries are buffer numbers plus one: entry 1 means buffer 0 and entry 8 means
            // buffer 7.
            const int buffer = cq.Entry(i) - 1;
            ASSERT_GE(buffer, 0);
            ASSERT_LT(buffer, 8);
            ASSERT_EQ(std::count(held.begin(), held.end(), buffer), 0)
                << "buffer " << buffer << " both queued and held";
        }
        ASSERT_LE(st.Receiving().Capture().BlocksCaptured() - st.BlocksProcessed(), 8u);
    }

    std::mt19937 rng_;
    GeneratorSource source_;
    std::filesystem::path dir_;
    // Declared after source_, whose address the input device holds, so the form is also destroyed
    // before it.
    std::unique_ptr<SimForm> form_;
    Counts counts_;
};

TEST(Soak, RandomOperatorActionsKeepTheInvariants) {
    const double hours = SoakHours();
    // The fixed seed makes a failure repeatable with the same build and the same number of hours.
    Soak soak(20261215);
    soak.Run(hours);
    const Counts& c = soak.counts();
    std::printf(
        "soak: %.1f simulated hours, %lld actions (%lld transmit periods, %lld idents, "
        "%lld speed changes, %lld clicks, %lld typings, %lld pastes, %lld tune and %lld "
        "beacon toggles)\n",
        hours, static_cast<long long>(c.actions), static_cast<long long>(c.txPeriods),
        static_cast<long long>(c.idents), static_cast<long long>(c.speedChanges),
        static_cast<long long>(c.clicks), static_cast<long long>(c.typed),
        static_cast<long long>(c.pastes), static_cast<long long>(c.tunes),
        static_cast<long long>(c.beacons));
    // Without these two checks a run that never transmitted or identified would pass with little
    // tested. A very short simulated length can fail here.
    EXPECT_GT(c.txPeriods, 0);
    EXPECT_GT(c.idents, 0);
}

}  // namespace
}  // namespace sky
