// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A static text whose caption and left edge the station may change.
#include <QLabel>

#include "platform/Controls.h"

namespace sky {

class QtLabel : public QLabel, public Label {
public:
    // The label keeps at least its laid-out width and grows to fit its caption.
    QtLabel(const QString& caption, QWidget* parent, const QRect& geometry);
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    int Left() const override { return x(); }
    void SetLeft(int left) override { move(left, y()); }

private:
    void FitWidth();
    int designWidth_;
};

}  // namespace sky
