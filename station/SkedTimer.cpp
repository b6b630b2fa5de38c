// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/SkedTimer.h"

#include <cstdio>
#include <string>

namespace sky {

// Works out from a UTC time alone where a plan stands, with nothing stored between calls.
// SkedPhaseAt divides by the period's length, so the plan must be valid first.
bool ValidSkedPlan(const SkedPlan& plan) {
    return plan.periodSeconds >= kSkedPeriodMinSeconds &&
           plan.periodSeconds <= kSkedPeriodMaxSeconds;
}

SkedPhase SkedPhaseAt(const SkedPlan& plan, UtcTime now) {
    using std::chrono::milliseconds;
    const int64_t ms = std::chrono::floor<milliseconds>(now.time_since_epoch()).count();
    const int64_t length = int64_t{plan.periodSeconds} * 1000;
    // Floor division: a clock before 1970 still alternates.
    int64_t index = ms / length;
    // Division truncates toward zero: -1 ms gives 0, lowered here to -1.
    if (ms % length < 0) --index;
    SkedPhase phase;
    phase.period = index;
    phase.transmit = ((index & 1) == 0) == plan.transmitFirst;
    // At 90000 ms with 60 s periods, 30000 ms remain.
    phase.toSwitch = milliseconds((index + 1) * length - ms);
    return phase;
}

std::string FormatCountdown(std::chrono::milliseconds left) {
    // 59001 ms shows as 1:00.
    const int64_t seconds = (left.count() + 999) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace sky
