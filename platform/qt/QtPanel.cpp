// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtPanel.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace sky {

namespace {

bool IsEnter(const QKeyEvent& key) {
    // With Shift too: a multi-line edit would take Shift+Return as a line break.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

bool IsEscape(const QKeyEvent& key) {
    return key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier;
}

}  // namespace

QtPanel::QtPanel(QWidget* parent, const QRect& geometry, const QString& caption,
                 const QColor& colour)
    : QFrame(parent) {
    setGeometry(geometry);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    // A panel hides what lies under it (the setup panel sits over the raster).
    setAutoFillBackground(true);
    if (colour.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        p.setColor(QPalette::WindowText, Qt::black);
        setPalette(p);
    }
    if (!caption.isEmpty()) {
        caption_ = new QLabel(caption, this);
        caption_->setAlignment(Qt::AlignCenter);
        caption_->setGeometry(rect());
    }
}

QString QtPanel::caption() const {
    return caption_ ? caption_->text() : QString();
}

void QtPanel::SetDefaultButtons(QAbstractButton* accept, QAbstractButton* reject) {
    accept_ = accept;
    reject_ = reject;
    if (auto* push = qobject_cast<QPushButton*>(accept)) push->setDefault(true);
    // The keys go to whichever control has the focus, and an edit would keep Return for
    // itself: each control's keys pass through here first.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

bool QtPanel::eventFilter(QObject* watched, QEvent* event) {
    // A list that pops up from a control is a window of its own, and its Enter is its own.
    const auto* widget = qobject_cast<QWidget*>(watched);
    const bool inPopup = widget != nullptr && widget->window() != window();
    if (event->type() == QEvent::KeyPress && isVisible() && !inPopup) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        QAbstractButton* target = nullptr;
        if (IsEnter(key)) {
            // Enter on a focused push button presses that button, as in any dialog.
            auto* focused = qobject_cast<QPushButton*>(watched);
            target = focused != nullptr ? focused : accept_.data();
        } else if (IsEscape(key)) {
            target = reject_.data();
        }
        if (target != nullptr) {
            // Taken even when the button is disabled: the key must not reach the edit.
            if (target->isEnabled()) target->click();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace sky
