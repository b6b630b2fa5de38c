// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtRadioGroup.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QRadioButton>

namespace sky {

// An arrow key on a radio button clicks the next item and only then gives it the focus,
// which would take the focus back from wherever the click handler put it.
class QtRadioItem : public QRadioButton {
public:
    QtRadioItem(const QString& text, QtRadioGroup* group)
        : QRadioButton(text, group), group_(group) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        group_->focusFromHandler_ = nullptr;
        QRadioButton::keyPressEvent(event);
        group_->KeyHandled();
    }

private:
    QtRadioGroup* group_;
};

QtRadioGroup::QtRadioGroup(QWidget* parent, const QRect& geometry, const QString& caption,
                           const QStringList& items, int index)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    setGeometry(geometry);
    // Items share the room below the caption evenly, top to bottom.
    const int top = fontMetrics().height() + 1;
    const int room = geometry.height() - top - 3;
    const int n = static_cast<int>(items.size());
    for (int i = 0; i < n; ++i) {
        auto* b = new QtRadioItem(items[i], this);
        const int y0 = top + room * i / n;
        const int y1 = top + room * (i + 1) / n;
        b->setGeometry(8, y0, geometry.width() - 12, y1 - y0);
        group_->addButton(b, i);
        buttons_.push_back(b);
    }
    SetItemIndex(index);
    // idClicked comes from the operator only (mouse, keyboard), never from setChecked.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { Chosen(id); });
}

int QtRadioGroup::ItemIndex() const {
    return index_;
}

void QtRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < count()) {
        buttons_[static_cast<size_t>(index)]->setChecked(true);
        index_ = index;
        return;
    }
    group_->setExclusive(false);
    for (QRadioButton* b : buttons_) b->setChecked(false);
    group_->setExclusive(true);
    index_ = -1;
}

void QtRadioGroup::Chosen(int index) {
    // A click on the item already selected changes nothing and reports nothing.
    if (index == index_) return;
    index_ = index;
    if (!onClick_) return;
    onClick_();
    QWidget* focus = window()->focusWidget();
    focusFromHandler_ = (focus != nullptr && !isAncestorOf(focus)) ? focus : nullptr;
}

void QtRadioGroup::KeyHandled() {
    QWidget* focus = window()->focusWidget();
    if (focusFromHandler_ && focus != nullptr && isAncestorOf(focus))
        focusFromHandler_->setFocus(Qt::OtherFocusReason);
    focusFromHandler_ = nullptr;
}

}  // namespace sky
