// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows one of the station's bitmaps, left-aligned, each of its pixels as a block of whole
// screen pixels (the zoom): a control narrower than the bitmap shows its first columns.
// Reports pointer moves and button releases in bitmap columns.
#include <QWidget>
#include <functional>

#include "base/Bitmap.h"
#include "platform/Controls.h"

namespace sky {

class QtImageView : public QWidget, public ImageView {
public:
    // geometry: place and size at zoom 1; the size is in bitmap pixels.
    QtImageView(QWidget* parent, const QRect& geometry);
    // The picture to show; the station owns it.
    void SetBitmap(const Bitmap* bitmap);
    const Bitmap* bitmap() const { return bitmap_; }

    // Each bitmap pixel shows as x by y screen pixels; the control resizes to match.
    void SetZoom(int x, int y);
    int ZoomX() const { return zoomX_; }
    int ZoomY() const { return zoomY_; }
    // The bitmap column under the control's point x.
    int ColumnAt(double x) const;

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
    int zoomX_ = 1;
    int zoomY_ = 1;
    std::function<void(int)> onMouseMove_;
    std::function<void(int)> onMouseUp_;
};

}  // namespace sky
