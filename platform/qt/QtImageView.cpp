// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtImageView.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <bit>
#include <cmath>

namespace sky {

QtImageView::QtImageView(QWidget* parent, const QRect& geometry) : QWidget(parent) {
    setGeometry(geometry);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtImageView::SetBitmap(const Bitmap* bitmap) {
    bitmap_ = bitmap;
    update();
}

void QtImageView::OnMouseMove(std::function<void(int)> handler) {
    onMouseMove_ = std::move(handler);
    setMouseTracking(static_cast<bool>(onMouseMove_));
}

void QtImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (bitmap_ == nullptr) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    const auto* bytes = reinterpret_cast<const uchar*>(bitmap_->Data());
    const int w = bitmap_->Width();
    const int h = bitmap_->Height();
    const QRect shown(0, 0, std::min(w, width()), std::min(h, height()));
    // A COLORREF (0x00BBGGRR) in memory on a little-endian machine is the bytes R, G, B, 0:
    // exactly RGBX8888, whose fourth byte Qt ignores. No copy, and the pixels stay as drawn.
    if constexpr (std::endian::native == std::endian::little) {
        const QImage image(bytes, w, h, w * 4, QImage::Format_RGBX8888);
        painter.drawImage(QPoint(0, 0), image, shown);
    } else {
        const QImage image(bytes, w, h, w * 4, QImage::Format_RGB32);
        painter.drawImage(QPoint(0, 0), image.copy(shown).rgbSwapped());
    }
    if (shown.width() < width() || shown.height() < height())
        painter.fillRect(QRect(shown.width(), 0, width() - shown.width(), height()), Qt::white);
}

void QtImageView::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove_) onMouseMove_(static_cast<int>(std::floor(event->position().x())));
    event->accept();
}

void QtImageView::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouseUp_) onMouseUp_(static_cast<int>(std::floor(event->position().x())));
    event->accept();
}

}  // namespace sky
