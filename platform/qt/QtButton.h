// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A push button as the station sees it: caption and enabled state.
#include <QPushButton>

#include "platform/Controls.h"
#include "platform/qt/QtText.h"

namespace sky {

class QtButton : public QPushButton, public Button {
public:
    explicit QtButton(const QString& caption, QWidget* parent = nullptr)
        : QPushButton(caption, parent) {}
    std::string Caption() const override { return ToBytes(text()); }
    void SetCaption(const std::string& caption) override { setText(FromBytes(caption)); }
    bool Enabled() const override { return isEnabled(); }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }
};

}  // namespace sky
