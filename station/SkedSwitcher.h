// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sked: from its start the station transmits in its own periods of a plan (SkedTimer.h)
// and listens in the others, through Tx ON and Tx OFF as the operator would; a period's
// end unkeys even in the middle of a character. It puts the beacon on while it runs when
// the beacon box holds text, and off again however it ends.
#include <optional>

#include "platform/Controls.h"
#include "platform/WallClock.h"
#include "station/NoticeBoard.h"
#include "station/SkedTimer.h"
#include "station/Transmitter.h"

namespace sky {

class SkedSwitcher {
public:
    // What the sked asks of the rest of the station.
    class Host {
    public:
        // A sked started with this plan: keep it as the last one.
        virtual void SkedPlanChosen() = 0;

    protected:
        ~Host() = default;
    };

    // `timer` (nullptr: the form has none, and no sked starts) is driven by SwitchTick.
    SkedSwitcher(Timer* timer, const TextBox& beaconBox, Transmitter& tx, NoticeBoard& notices,
                 const WallClock& clock, Host& host);

    // False for a plan out of range or without a timer; in step at once otherwise.
    bool Start(const SkedPlan& plan);
    // Off by the operator: a transmission under way stops as Tx OFF stops it.
    void Stop();
    // Off because the transmission ended otherwise (the operator's Tx OFF, the watchdog):
    // the timer stops and a beacon the sked put on goes off.
    void End();
    // Program end: off, the transmitter left to its own shutdown.
    void Halt();
    // The timer's tick: switches to the period now due.
    void SwitchTick();

    bool Running() const { return running_.has_value(); }
    // Where the running sked stands now; none when it is off.
    std::optional<SkedPhase> Now() const;
    // The plan of the last sked started, kept between runs.
    const SkedPlan& LastPlan() const { return lastPlan_; }
    void RestorePlan(const SkedPlan& plan) { lastPlan_ = plan; }

private:
    Timer* timer_;
    const TextBox& beaconBox_;
    Transmitter& tx_;
    NoticeBoard& notices_;
    const WallClock& clock_;
    Host& host_;
    std::optional<SkedPlan> running_;
    SkedPlan lastPlan_;
    bool switching_ = false;  // a tick meanwhile waits
    bool putBeaconOn_ = false;
};

}  // namespace sky
