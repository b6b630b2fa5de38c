// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtLabel.h"

#include <algorithm>

#include "platform/qt/QtText.h"

namespace sky {

QtLabel::QtLabel(const QString& caption, QWidget* parent, const QRect& geometry)
    : QLabel(caption, parent), designWidth_(geometry.width()) {
    setGeometry(geometry);
    FitWidth();
}

std::string QtLabel::Caption() const {
    return ToBytes(text());
}

void QtLabel::SetCaption(const std::string& caption) {
    setText(FromBytes(caption));
    FitWidth();
}

void QtLabel::FitWidth() {
    // Like an auto-sized label: a caption wider than the layout's box is not cut off.
    resize(std::max(designWidth_, sizeHint().width()), height());
}

}  // namespace sky
