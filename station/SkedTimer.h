// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sked's fixed periods, in step with UTC: the station transmits in every other period
// and listens in the rest. Periods are counted from 1970-01-01 00:00 UTC, period 0 being
// the first; "transmit first" transmits in the even periods, "second" in the odd ones.
// For periods that divide the day into an even number (1, 2, 5, 10 minutes among them)
// this is the same as counting from 00:00 UTC each day: with one-minute periods "first"
// transmits in the even minutes. Other lengths alternate without a break at midnight.
#include <chrono>
#include <cstdint>
#include <string>

#include "config/StationSettings.h"
#include "station/TimeMarks.h"

namespace sky {

constexpr int kSkedPeriodMinSeconds = kSkedSecondsMin;
constexpr int kSkedPeriodMaxSeconds = kSkedSecondsMax;

struct SkedPlan {
    int periodSeconds = 60;
    bool transmitFirst = true;
    bool operator==(const SkedPlan&) const = default;
};

bool ValidSkedPlan(const SkedPlan& plan);

// Where a time falls in a (valid) plan.
struct SkedPhase {
    int64_t period = 0;                     // index since 1970-01-01 00:00 UTC
    bool transmit = false;                  // the station's own period
    std::chrono::milliseconds toSwitch{0};  // to the next period's start, above zero
};

SkedPhase SkedPhaseAt(const SkedPlan& plan, UtcTime now);

// The countdown as the window shows it: "m:ss", whole seconds rounded up.
std::string FormatCountdown(std::chrono::milliseconds left);

}  // namespace sky
