// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Once the program has begun to end, it ends within kExitDeadline whatever a device does:
// a sound server or rig that never answers must not keep a closed station alive until the
// desktop kills it hard. The station unkeys and saves the raster first, within the time.
#include <chrono>

namespace sky {

constexpr std::chrono::milliseconds kExitDeadline{1800};

// From now on the process exits (status 1, saying why on stderr) when it is still running
// after the deadline. Safe to call more than once: the first call counts.
void ArmExitDeadline(std::chrono::milliseconds deadline = kExitDeadline);

}  // namespace sky
