// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's own background under the controls. Reports the pointer moving over bare
// background only, not over a control.
#include <QWidget>
#include <functional>

namespace sky {

class FormBackground : public QWidget {
public:
    explicit FormBackground(QWidget* parent = nullptr);
    void OnMouseMove(std::function<void()> handler) { onMouseMove_ = std::move(handler); }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::function<void()> onMouseMove_;
};

}  // namespace sky
