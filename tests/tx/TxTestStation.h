// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sim station for the transmit tests, with block-exact virtual time.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/SpeedProfile.h"
#include "harness/SimForm.h"
#include "tx/HellSynth.h"
#include "tx/OutputPlayback.h"

namespace sky {

constexpr int kBlock = OutputPlayback::kBlockSamples;

// Everything waiting in the queue. A level beyond the ring means the read counter
// passed the write counter: that fails the test instead of draining four billion samples.
inline std::vector<int16_t> Drain(TxQueue& q) {
    std::vector<int16_t> out;
    if (q.Level() > TxQueue::kSize) {
        ADD_FAILURE() << "read counter " << q.ReadCount() << " passed write counter "
                      << q.WriteCount();
        return out;
    }
    while (q.Level() > 0) out.push_back(q.Take());
    return out;
}

struct TxTestStation {
    explicit TxTestStation(int speed, const SimFormOptions& options = {}) : form(options) {
        form.SetSpeed(speed);
    }
    Station& station() { return form.station(); }
    const StationState& state() { return station().State(); }
    TxQueue& queue() { return station().Tx().Queue(); }
    const std::vector<int16_t>& played() const { return form.output->Played(); }

    void Start() {
        station().ToggleTransmit();
        openTick = form.clock.Now();
    }
    // To just after the k-th block since the start has played and been refilled.
    void RunToBlock(int64_t k) {
        form.clock.AdvanceTo(openTick + (k * kBlock + 200) * kTicksPerSample);
    }
    // What SendHellChar appends for ch at this station's speed and frequency.
    std::vector<int16_t> Rendered(char ch) {
        auto q = std::make_unique<TxQueue>();
        SendHellChar(static_cast<uint8_t>(ch), ProfileFor(station().ReceiveState().SpeedIndex),
                     station().TransmitState().PhaseIncrement, station().Ramp(), *q);
        return Drain(*q);
    }
    // One top-up on an emptied queue; returns what it appended.
    std::vector<int16_t> TopUp() {
        queue().Reset();
        station().Tx().Playback().FillOutputBlock();
        return Drain(queue());
    }

    SimForm form;
    Ticks openTick = 0;
};

}  // namespace sky
