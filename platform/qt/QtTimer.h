// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window timer over QTimer. An interval of 0 never fires, as a window timer of 0 ms.
#include <QTimer>
#include <functional>

#include "platform/Controls.h"

namespace sky {

class QtTimer : public Timer {
public:
    QtTimer(int intervalMs, bool enabled, std::function<void()> handler);
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;
    int Interval() const override { return interval_; }
    void SetInterval(int ms) override;
    // The QTimer underneath, for tests.
    const QTimer& timer() const { return timer_; }

private:
    void Restart();
    QTimer timer_;
    int interval_;
    bool enabled_;
    std::function<void()> handler_;
};

}  // namespace sky
