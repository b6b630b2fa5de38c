// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtTrackBar.h"

namespace sky {

// Builds a slider whose changes, from a drag or from SetPosition, run the handler OnChange stored;
// setting the value it already has runs nothing.
QtTrackBar::QtTrackBar(QWidget* parent, const QRect& geometry, int minimum, int maximum,
                       int position, int tickInterval)
    : QSlider(Qt::Horizontal, parent) {
    setGeometry(geometry);
    // The range comes first, since setValue clamps to it.
    setRange(minimum, maximum);
    setValue(position);
    setSingleStep(1);
    setPageStep(2);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(tickInterval);
    connect(this, &QSlider::valueChanged, this, [this](int) {
        if (onChange_) onChange_();
    });
}

}  // namespace sky
