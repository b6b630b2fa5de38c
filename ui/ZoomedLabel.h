// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The label over the waterfall's right end, as the station sees it: the station places it
// for the waterfall at zoom 1, and the layout keeps it as far from the end at any zoom.
#include "platform/Controls.h"
#include "platform/qt/QtLabel.h"
#include "ui/ScalingLayout.h"

namespace sky {

class ZoomedLabel : public Label {
public:
    ZoomedLabel(QtLabel* label, ScalingLayout* layout)
        : label_(label), layout_(layout), left_(label->x()) {}
    std::string Caption() const override { return label_->Caption(); }
    void SetCaption(const std::string& caption) override { label_->SetCaption(caption); }
    int Left() const override { return left_; }
    void SetLeft(int left) override {
        left_ = left;
        layout_->SetDesignLeft(label_, left);
    }

private:
    QtLabel* label_;
    ScalingLayout* layout_;
    int left_;
};

}  // namespace sky
