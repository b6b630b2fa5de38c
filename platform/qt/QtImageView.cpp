// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtImageView.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace sky {

// Draws a bitmap in blocks of screen pixels and reports the mouse as bitmap columns. columns_ and
// rows_ count bitmap pixels; SetScale and SetWidth derive the widget's size from them. Painting
// and ColumnAt share IndexAt, so the column reported is the one drawn under the pointer. Qt is
// told not to clear the background, so paintEvent must fill every dirty pixel itself.
QtImageView::QtImageView(QWidget* parent, const QRect& geometry)
    : QWidget(parent), columns_(geometry.width()), rows_(geometry.height()) {
    setGeometry(geometry);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtImageView::SetBitmap(const Bitmap* bitmap) {
    // Keeps the pointer, not a copy: the bitmap must outlive its use here. Null paints the view
    // white.
    bitmap_ = bitmap;
    update();
}

void QtImageView::SetScale(PixelScale x, PixelScale y) {
    scaleX_ = x;
    scaleY_ = y;
    // At 3 screen pixels for 2 bitmap pixels, 640 columns make the widget 960 wide.
    resize(scaleX_.Edge(columns_), scaleY_.Edge(rows_));
}

void QtImageView::SetWidth(int w) {
    columns_ = w;
    resize(scaleX_.Edge(columns_), scaleY_.Edge(rows_));
}

int QtImageView::ColumnAt(double x) const {
    // A plain cast would round -0.4 to 0; floor gives -1, which stays left of the picture.
    return scaleX_.IndexAt(static_cast<int>(std::floor(x)));
}

void QtImageView::ChangedRows(int first, int last) {
    if (first > last) return;
    const int top = scaleY_.Edge(first);
    // The height is a difference of edges because blocks vary: at 3:2, row 1 runs from Edge(1) = 1
    // to Edge(2) = 3, two screen rows.
    update(QRect(0, top, width(), scaleY_.Edge(last + 1) - top));
}

void QtImageView::OnMouseMove(std::function<void(int)> handler) {
    onMouseMove_ = std::move(handler);
    // Without tracking, Qt sends moves only while a button is held.
    setMouseTracking(static_cast<bool>(onMouseMove_));
}

namespace {

// A COLORREF (0x00BBGGRR) as Qt's 0xAARRGGBB, whatever the byte order.
QRgb FromColorref(uint32_t c) {
    // Red and blue swap places: 0x00102030 becomes 0xFF302010.
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

}  // namespace

void QtImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (bitmap_ == nullptr) {
        painter.fillRect(dirty, Qt::white);
        return;
    }
    const int w = bitmap_->Width();
    const int columns = std::min(w, columns_);
    const int rows = std::min(bitmap_->Height(), rows_);
    const QRect picture(0, 0, scaleX_.Edge(columns), scaleY_.Edge(rows));
    const QRect area = dirty & picture;
    if (!area.isEmpty()) {
        // Kept between paints. Outside the area it may hold old pixels, which is harmless as only
        // the area is drawn from it.
        if (canvas_.size() != size()) canvas_ = QImage(size(), QImage::Format_RGB32);
        // Each screen pixel takes the one bitmap pixel under it, as the pointer reads it;
        // only the dirty part is made. A bitmap row is made once and copied down its block.
        const int firstColumn = scaleX_.IndexAt(area.left());
        const int lastColumn = scaleX_.IndexAt(area.right());
        const auto bytes = static_cast<size_t>(area.width()) * sizeof(QRgb);
        for (int row = scaleY_.IndexAt(area.top()); row <= scaleY_.IndexAt(area.bottom()); ++row) {
            const int top = std::max(scaleY_.Edge(row), area.top());
            const int end = std::min(scaleY_.Edge(row + 1), area.bottom() + 1);
            // When shrinking, some rows get no screen row: at 1:2, row 2 begins and ends at 1.
            if (top >= end) continue;
            const uint32_t* from = bitmap_->Data() + static_cast<size_t>(row) * w;
            auto* line = reinterpret_cast<QRgb*>(canvas_.scanLine(top));
            for (int column = firstColumn; column <= lastColumn; ++column) {
                const QRgb colour = FromColorref(from[column]);
                // QRect's right() is the last pixel inside, hence the + 1 for an exclusive end.
                const int right = std::min(scaleX_.Edge(column + 1), area.right() + 1);
                for (int x = std::max(scaleX_.Edge(column), area.left()); x < right; ++x)
                    line[x] = colour;
            }
            for (int y = top + 1; y < end; ++y)
                std::memcpy(canvas_.scanLine(y) + area.left() * sizeof(QRgb),
                            canvas_.constScanLine(top) + area.left() * sizeof(QRgb), bytes);
        }
        painter.drawImage(area.topLeft(), canvas_, area);
    }
    // Whatever the picture leaves uncovered, such as the room beside a bitmap narrower than
    // columns_.
    for (const QRect& r : QRegion(dirty) - QRegion(picture)) painter.fillRect(r, Qt::white);
}

void QtImageView::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove_) onMouseMove_(ColumnAt(event->position().x()));
    // Accepted even without a handler, so the event does not go on to the parent widget.
    event->accept();
}

void QtImageView::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouseUp_) onMouseUp_(ColumnAt(event->position().x()));
    event->accept();
}

}  // namespace sky
