// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lays the form out at any size from its own upwards. The waterfall and the raster get the
// largest whole-pixel zoom the room allows; every other control keeps its size and moves
// with the picture it belongs to. At the form's own size everything stays where the form
// puts it.
#include <QLayout>
#include <QRect>
#include <functional>
#include <vector>

namespace sky {

class QtImageView;

// Each bitmap pixel shows as x by y screen pixels.
struct Zoom {
    int x = 1;
    int y = 1;
    friend bool operator==(const Zoom&, const Zoom&) = default;
};

class ScalingLayout : public QLayout {
public:
    enum class Anchor {
        Fixed,            // the top left corner: never moves
        AlongWaterfall,   // its left edge marks a waterfall column (the frequency labels)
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

    // The zoom for a client area of this size. The glyphs print twice as tall as wide, so
    // the width may zoom up to twice as much as the height, and never less.
    Zoom ZoomFor(QSize room) const;
    Zoom CurrentZoom() const { return zoom_; }
    // Told after every arrangement.
    void OnArranged(std::function<void()> handler) { onArranged_ = std::move(handler); }

    QSize sizeHint() const override { return formSize_; }
    QSize minimumSize() const override { return formSize_; }
    void setGeometry(const QRect& rect) override;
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
