// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtTimer.h"

namespace sky {

QtTimer::QtTimer(int intervalMs, bool enabled, std::function<void()> handler)
    : interval_(intervalMs), enabled_(enabled), handler_(std::move(handler)) {
    // The 2 ms and 10 ms ticks pace the sound buffers: coarse timers would stretch them.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (handler_) handler_();
    });
    Restart();
}

void QtTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
}

void QtTimer::SetInterval(int ms) {
    interval_ = ms;
    Restart();
}

void QtTimer::Restart() {
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);  // a full interval from now
    else
        timer_.stop();
}

}  // namespace sky
