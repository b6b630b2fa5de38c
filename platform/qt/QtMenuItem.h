// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A menu item the station enables and disables.
#include <QAction>

#include "platform/Controls.h"

namespace sky {

class QtMenuItem : public MenuItem {
public:
    explicit QtMenuItem(QAction* action) : action_(action) {}
    bool Enabled() const override { return action_->isEnabled(); }
    void SetEnabled(bool enabled) override { action_->setEnabled(enabled); }
    QAction* action() const { return action_; }

private:
    QAction* action_;  // owned by its menu
};

}  // namespace sky
