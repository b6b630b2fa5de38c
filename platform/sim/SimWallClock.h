// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTC on virtual time: a start instant plus the virtual time gone by since.
#include <chrono>

#include "platform/WallClock.h"
#include "platform/sim/VirtualClock.h"

namespace sky {

class SimWallClock : public WallClock {
public:
    SimWallClock(const VirtualClock& clock, std::chrono::system_clock::time_point start)
        : clock_(clock), start_(start) {}
    std::chrono::system_clock::time_point Now() const override {
        const Ticks t = clock_.Now();
        return start_ + std::chrono::milliseconds(t / kTicksPerMs);
    }

private:
    const VirtualClock& clock_;
    std::chrono::system_clock::time_point start_;
};

}  // namespace sky
