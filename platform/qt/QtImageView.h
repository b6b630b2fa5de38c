// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows one of the station's bitmaps, left-aligned, each of its pixels as a block of whole
// screen pixels (the scale, which may be a fraction: the blocks then differ by a pixel): a
// control narrower than the bitmap shows its first columns. Reports pointer moves and
// button releases in bitmap columns.
#include <QImage>
#include <QWidget>
#include <functional>

#include "base/Bitmap.h"
#include "platform/Controls.h"
#include "platform/qt/PixelScale.h"

namespace sky {

class QtImageView : public QWidget, public ImageView {
public:
    // geometry: place and size at zoom 1; the size is in bitmap pixels.
    QtImageView(QWidget* parent, const QRect& geometry);
    // The picture to show; the station owns it.
    void SetBitmap(const Bitmap* bitmap);
    const Bitmap* bitmap() const { return bitmap_; }

    // How bitmap pixels map to screen pixels across and down; the control resizes to match.
    void SetScale(PixelScale x, PixelScale y);
    PixelScale ScaleX() const { return scaleX_; }
    PixelScale ScaleY() const { return scaleY_; }
    // The bitmap column under the control's point x.
    int ColumnAt(double x) const;
    // The control's row at which bitmap row `row` begins.
    int RowTop(int row) const { return scaleY_.Edge(row); }

    // In bitmap pixels, whatever the zoom.
    int Width() const override { return columns_; }
    int Height() const override { return rows_; }
    void SetWidth(int w) override;
    void Changed() override { update(); }
    void ChangedRows(int first, int last) override;

    void OnMouseMove(std::function<void(int x)> handler);
    void OnMouseUp(std::function<void(int x)> handler) { onMouseUp_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const Bitmap* bitmap_ = nullptr;
    int columns_;
    int rows_;
    PixelScale scaleX_;
    PixelScale scaleY_;
    QImage canvas_;  // the scaled picture as painted, kept between paints
    std::function<void(int)> onMouseMove_;
    std::function<void(int)> onMouseUp_;
};

}  // namespace sky
