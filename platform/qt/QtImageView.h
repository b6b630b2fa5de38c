// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows one of the station's bitmaps, left-aligned: a control narrower than the bitmap
// shows its first columns. Reports pointer moves and button releases in image coordinates.
#include <QWidget>
#include <functional>

#include "base/Bitmap.h"
#include "platform/Controls.h"

namespace sky {

class QtImageView : public QWidget, public ImageView {
public:
    QtImageView(QWidget* parent, const QRect& geometry);
    // The picture to show; the station owns it.
    void SetBitmap(const Bitmap* bitmap);
    const Bitmap* bitmap() const { return bitmap_; }

    int Width() const override { return width(); }
    int Height() const override { return height(); }
    void SetWidth(int w) override { resize(w, height()); }
    void Changed() override { update(); }

    void OnMouseMove(std::function<void(int x)> handler);
    void OnMouseUp(std::function<void(int x)> handler) { onMouseUp_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const Bitmap* bitmap_ = nullptr;
    std::function<void(int)> onMouseMove_;
    std::function<void(int)> onMouseUp_;
};

}  // namespace sky
