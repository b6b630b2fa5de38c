// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window shows after the transmit watchdog stopped a transmission: it stays
// until the next Tx ON, so that an operator coming back to the station reads it.
#include <ctime>
#include <string>

namespace sky {

// "Transmit stopped by the watchdog after 10 minutes at 14:03:27 UTC"
std::string WatchdogNotice(int minutes, std::time_t when);

}  // namespace sky
