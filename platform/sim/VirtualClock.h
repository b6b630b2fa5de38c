// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Virtual time for tests and the offline tool. One tick is 1/441000 s, so both a
// millisecond (441 ticks) and a sample at 11025 Hz (40 ticks) are whole numbers.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Controls.h"

namespace sky {

using Ticks = int64_t;
constexpr Ticks kTicksPerSecond = 441000;
constexpr Ticks kTicksPerMs = 441;
constexpr Ticks kTicksPerSample = 40;
constexpr Ticks kNever = INT64_MAX;

// Something that wants to act at a point in virtual time.
class ClockClient {
public:
    virtual ~ClockClient() = default;
    virtual Ticks NextDue() const = 0;  // kNever when idle
    virtual void Fire(Ticks now) = 0;
};

class VirtualClock {
public:
    Ticks Now() const { return now_; }
    void Add(ClockClient* client) { clients_.push_back(client); }
    void Remove(ClockClient* client);
    // Fires everything due up to and including `until`, in time order; at equal
    // times devices (added first) act before timers.
    void AdvanceTo(Ticks until);
    void AdvanceMs(int64_t ms) { AdvanceTo(now_ + ms * kTicksPerMs); }
    void AdvanceSamples(int64_t samples) { AdvanceTo(now_ + samples * kTicksPerSample); }

private:
    Ticks now_ = 0;
    std::vector<ClockClient*> clients_;
};

// A window timer on the virtual clock.
class SimTimer : public Timer, public ClockClient {
public:
    SimTimer(VirtualClock& clock, int intervalMs, bool enabled);
    ~SimTimer() override;
    void SetHandler(std::function<void()> handler) { handler_ = std::move(handler); }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;
    int Interval() const override { return interval_; }
    void SetInterval(int ms) override;
    Ticks NextDue() const override { return enabled_ && interval_ > 0 ? due_ : kNever; }
    void Fire(Ticks now) override;
    int64_t Fired() const { return fired_; }

private:
    VirtualClock& clock_;
    int interval_;
    bool enabled_;
    Ticks due_ = 0;
    std::function<void()> handler_;
    int64_t fired_ = 0;
};

}  // namespace sky
