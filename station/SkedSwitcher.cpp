// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/SkedSwitcher.h"

namespace sky {

SkedSwitcher::SkedSwitcher(Timer* timer, const TextBox& beaconBox, Transmitter& tx,
                           NoticeBoard& notices, const WallClock& clock, Host& host)
    : timer_(timer),
      beaconBox_(beaconBox),
      tx_(tx),
      notices_(notices),
      clock_(clock),
      host_(host) {}

bool SkedSwitcher::Start(const SkedPlan& plan) {
    if (!ValidSkedPlan(plan) || timer_ == nullptr) return false;
    running_ = plan;
    lastPlan_ = plan;
    host_.SkedPlanChosen();
    if (!tx_.BeaconOn() && beaconBox_.GetTextLen() > 0) {
        tx_.ToggleBeacon();
        putBeaconOn_ = true;
    }
    // In step at once: a start within the station's own period transmits now.
    SwitchTick();
    return true;
}

void SkedSwitcher::Stop() {
    if (!running_) return;
    End();
    if (tx_.TransmitOn()) tx_.TxOff(true);
}

void SkedSwitcher::End() {
    if (!running_) return;
    running_.reset();
    timer_->SetEnabled(false);
    if (putBeaconOn_ && tx_.BeaconOn()) tx_.ToggleBeacon();
    putBeaconOn_ = false;
}

void SkedSwitcher::Halt() {
    running_.reset();
    if (timer_ != nullptr) timer_->SetEnabled(false);
}

std::optional<SkedPhase> SkedSwitcher::Now() const {
    if (!running_) return std::nullopt;
    return SkedPhaseAt(*running_, clock_.Now());
}

void SkedSwitcher::SwitchTick() {
    // A warning of a Tx ON runs the event loop: the timer may fire again meanwhile.
    if (!running_ || switching_) return;
    SkedPhase phase = SkedPhaseAt(*running_, clock_.Now());
    if (phase.transmit != tx_.TransmitOn()) {
        switching_ = true;
        // Text still waiting when a period ends goes out in the next one.
        if (phase.transmit)
            tx_.TxOn();
        else
            tx_.TxOff(false);
        switching_ = false;
        if (!running_) return;
        // A Tx ON that could not key has said why; the sked tries again next period.
        if (phase.transmit && !tx_.TransmitOn())
            notices_.Post("The sked could not transmit in this period; it goes on with the next");
        phase = SkedPhaseAt(*running_, clock_.Now());
    }
    timer_->SetEnabled(true);
    timer_->SetInterval(static_cast<int>(phase.toSwitch.count()));
}

}  // namespace sky
