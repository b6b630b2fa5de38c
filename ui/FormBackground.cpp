// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FormBackground.h"

#include <QMouseEvent>

namespace sky {

FormBackground::FormBackground(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void FormBackground::mouseMoveEvent(QMouseEvent* event) {
    // A move that a control let through to its parent arrives here too: only a point
    // with no control under it is the background.
    if (childAt(event->position().toPoint()) == nullptr && onMouseMove_) onMouseMove_();
    QWidget::mouseMoveEvent(event);
}

}  // namespace sky
