// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A horizontal slider with tick marks below; every change of position is reported.
#include <QSlider>
#include <functional>

#include "platform/Controls.h"

namespace sky {

class QtTrackBar : public QSlider, public TrackBar {
public:
    // tickInterval: a tick every so many steps (the full range gives ticks at the ends only).
    QtTrackBar(QWidget* parent, const QRect& geometry, int minimum, int maximum, int position,
               int tickInterval);
    int Position() const override { return value(); }
    void SetPosition(int position) override { setValue(position); }
    void OnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

private:
    std::function<void()> onChange_;
};

}  // namespace sky
