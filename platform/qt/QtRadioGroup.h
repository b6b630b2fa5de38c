// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A captioned group of radio buttons, one item selected. The click handler runs only
// when the operator chooses another item; SetItemIndex never runs it. Where the handler
// puts the focus, it stays, whether the choice came from the mouse or the arrow keys.
#include <QGroupBox>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/Controls.h"

class QButtonGroup;
class QRadioButton;

namespace sky {

class QtRadioGroup : public QGroupBox, public RadioGroup {
public:
    QtRadioGroup(QWidget* parent, const QRect& geometry, const QString& caption,
                 const QStringList& items, int index);
    int ItemIndex() const override;
    // -1 (or any index without an item) clears the selection.
    void SetItemIndex(int index) override;
    bool Enabled() const override { return isEnabled(); }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }

    void OnClick(std::function<void()> handler) { onClick_ = std::move(handler); }
    QRadioButton* item(int index) const { return buttons_.at(static_cast<size_t>(index)); }
    int count() const { return static_cast<int>(buttons_.size()); }

private:
    friend class QtRadioItem;
    void Chosen(int index);
    void KeyHandled();
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
    int index_ = -1;
    std::function<void()> onClick_;
    QPointer<QWidget> focusFromHandler_;  // outside the group, set by the last handler run
};

}  // namespace sky
