// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtImageView.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <bit>
#include <cmath>

namespace sky {

QtImageView::QtImageView(QWidget* parent, const QRect& geometry)
    : QWidget(parent), columns_(geometry.width()), rows_(geometry.height()) {
    setGeometry(geometry);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtImageView::SetBitmap(const Bitmap* bitmap) {
    bitmap_ = bitmap;
    update();
}

void QtImageView::SetZoom(int x, int y) {
    zoomX_ = std::max(x, 1);
    zoomY_ = std::max(y, 1);
    resize(columns_ * zoomX_, rows_ * zoomY_);
}

void QtImageView::SetWidth(int w) {
    columns_ = w;
    resize(columns_ * zoomX_, rows_ * zoomY_);
}

int QtImageView::ColumnAt(double x) const {
    return static_cast<int>(std::floor(x / zoomX_));
}

void QtImageView::ChangedRows(int first, int last) {
    if (first > last) return;
    update(QRect(0, first * zoomY_, width(), (last - first + 1) * zoomY_));
}

void QtImageView::OnMouseMove(std::function<void(int)> handler) {
    onMouseMove_ = std::move(handler);
    setMouseTracking(static_cast<bool>(onMouseMove_));
}

void QtImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (bitmap_ == nullptr) {
        painter.fillRect(dirty, Qt::white);
        return;
    }
    const int w = bitmap_->Width();
    const int h = bitmap_->Height();
    // The bitmap pixels under the dirty part, each drawn whole; nothing else is touched.
    const QRect shown(0, 0, std::min(w, columns_), std::min(h, rows_));
    const QRect cells = QRect(QPoint(dirty.left() / zoomX_, dirty.top() / zoomY_),
                              QPoint(dirty.right() / zoomX_, dirty.bottom() / zoomY_))
                            .intersected(shown);
    if (!cells.isEmpty()) {
        const QRect target(cells.x() * zoomX_, cells.y() * zoomY_, cells.width() * zoomX_,
                           cells.height() * zoomY_);
        const auto* bytes = reinterpret_cast<const uchar*>(bitmap_->Data());
        // A COLORREF (0x00BBGGRR) in memory on a little-endian machine is the bytes R, G, B,
        // 0: exactly RGBX8888, whose fourth byte Qt ignores. No copy, and the pixels stay as
        // drawn. Without smoothing each pixel becomes a block of whole screen pixels.
        if constexpr (std::endian::native == std::endian::little) {
            const QImage image(bytes, w, h, w * 4, QImage::Format_RGBX8888);
            painter.drawImage(target, image, cells);
        } else {
            const QImage image(bytes, w, h, w * 4, QImage::Format_RGB32);
            painter.drawImage(target, image.copy(cells).rgbSwapped());
        }
    }
    const QRegion blank =
        QRegion(dirty) - QRegion(0, 0, shown.width() * zoomX_, shown.height() * zoomY_);
    for (const QRect& r : blank) painter.fillRect(r, Qt::white);
}

void QtImageView::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove_) onMouseMove_(ColumnAt(event->position().x()));
    event->accept();
}

void QtImageView::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouseUp_) onMouseUp_(ColumnAt(event->position().x()));
    event->accept();
}

}  // namespace sky
