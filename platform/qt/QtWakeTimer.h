// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window timer that fires when it is woken rather than on every tick: the capture pump
// runs once for each buffer the sound input hands back, the refill once for each block
// the output takes, and otherwise they sleep. Notify
// (any thread, the driver's included) writes to an eventfd the window's event loop
// watches; a slow fallback tick still runs the handler in case a wake-up went missing.
//
//   sky::QtWakeTimer pump(2, true, [&] { station.CaptureTick(); }, &input);
//   // from input's next open on, each buffer it hands back runs the handler once
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/Controls.h"
#include "platform/SoundDevice.h"

namespace sky {

class QtWakeTimer : public Timer, public BufferSignal {
public:
    // The fallback tick comes every kFallbackMs (or every intervalMs when that is longer):
    // often enough to keep up alone with blocks of 4096 samples at 11025 Hz (0.37 s).
    static constexpr int kFallbackMs = 250;

    // With a source, the timer has it signal each buffer from its next open on, and
    // takes itself off it again when destroyed (the source must outlive the timer).
    QtWakeTimer(int intervalMs, bool enabled, std::function<void()> handler,
                BufferSignalSource* source = nullptr);
    ~QtWakeTimer() override;
    QtWakeTimer(const QtWakeTimer&) = delete;
    QtWakeTimer& operator=(const QtWakeTimer&) = delete;

    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;
    int Interval() const override { return interval_; }
    void SetInterval(int ms) override;
    // Async-signal-safe: one write(), no lock, no allocation.
    void Notify() override;
    // False when no eventfd could be made: the timer then runs on the fallback tick alone.
    bool CanWake() const { return fd_ >= 0; }
    const QTimer& fallback() const { return fallback_; }

private:
    void Woken();
    // Runs the handler for each wake-up owed, while the timer stays enabled.
    void RunOwed();
    void Restart();
    BufferSignalSource* source_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer fallback_;
    int interval_;
    bool enabled_;
    // Wake-ups not yet answered by a run of the handler: those that came while the
    // timer was off are answered when it is on again.
    uint64_t owed_ = 0;
    std::function<void()> handler_;
};

}  // namespace sky
