// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lays the form out at any size from its own upwards. The waterfall and the raster grow to
// fill the room their neighbours leave, each bitmap pixel a block of whole screen pixels;
// every other control keeps its size and moves with the picture it belongs to. At the
// form's own size everything stays where the form puts it.
#include <QLayout>
#include <QRect>
#include <functional>
#include <vector>

#include "platform/qt/PixelScale.h"

namespace sky {

class QtImageView;

// How each picture is drawn, across and down.
struct Zoom {
    PixelScale waterfallX, waterfallY, rasterX, rasterY;
};

class ScalingLayout : public QLayout {
public:
    enum class Anchor {
        Fixed,            // the top left corner: never moves
        AtWaterfallEnd,   // over the waterfall's right end, as far from it (the upper edge label)
        BesideWaterfall,  // right of the waterfall: moves right as it widens
        BesideRaster,     // right of the raster: moves with its right edge and its top
        OverRaster,       // on the raster: keeps its place from the raster's top left corner
        UnderRaster,      // under the raster: moves down with its bottom
    };

    // The pictures' places at zoom 1 are their geometry now; formSize is the form's own.
    ScalingLayout(QWidget* parent, QtImageView* waterfall, QtImageView* raster, QSize formSize);
    ~ScalingLayout() override;

    // Takes a control at its present place, which is its place at zoom 1.
    void Add(QWidget* widget, Anchor anchor);
    // The control's place at zoom 1 moved to this left edge (the station moves a label).
    void SetDesignLeft(QWidget* widget, int left);

    // The zoom for a client area of this size. The pictures reach the controls beside them
    // and share the height: the raster about two thirds, the waterfall the rest but no more
    // than half the raster's height. The glyphs print twice as tall as wide, so the raster's
    // width may zoom up to twice as much as its height, and never less.
    Zoom ZoomFor(QSize room) const;
    // Told after every arrangement.
    void OnArranged(std::function<void()> handler) { onArranged_ = std::move(handler); }

    QSize sizeHint() const override { return formSize_; }
    QSize minimumSize() const override { return formSize_; }
    void setGeometry(const QRect& rect) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(entries_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

private:
    struct Entry {
        QLayoutItem* item;
        Anchor anchor;
        QPoint design;
    };
    void Place(const Entry& entry) const;
    void Arrange();

    QtImageView* waterfall_;
    QtImageView* raster_;
    QRect waterfallDesign_;
    QRect rasterDesign_;
    QSize formSize_;
    Zoom zoom_;
    std::vector<Entry> entries_;
    std::function<void()> onArranged_;
};

}  // namespace sky
