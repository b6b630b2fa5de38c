// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time of day in UTC, for what the station stamps and shows: the clock on the window,
// the times beside the raster, the names of saved pictures. Tests give a virtual one.
#include <chrono>

namespace sky {

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual std::chrono::system_clock::time_point Now() const = 0;
};

// The system's own clock.
class SystemWallClock : public WallClock {
public:
    std::chrono::system_clock::time_point Now() const override {
        return std::chrono::system_clock::now();
    }
};

}  // namespace sky
