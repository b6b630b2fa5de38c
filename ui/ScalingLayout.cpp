// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ScalingLayout.h"

#include <QEvent>
#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

#include "platform/qt/QtImageView.h"

namespace sky {

ScalingLayout::ScalingLayout(QWidget* parent, QtImageView* waterfall, QtImageView* raster,
                             QSize formSize)
    : QLayout(parent),
      waterfall_(waterfall),
      raster_(raster),
      waterfallDesign_(waterfall->geometry()),
      rasterDesign_(raster->geometry()),
      formSize_(formSize) {
    setContentsMargins(0, 0, 0, 0);
    // The waterfall narrows and widens with the speed: what stands at its end follows.
    waterfall_->installEventFilter(this);
}

bool ScalingLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == waterfall_ && event->type() == QEvent::Resize)
        for (const Entry& e : entries_)
            if (e.anchor == Anchor::AtWaterfallEnd) Place(e);
    return QLayout::eventFilter(watched, event);
}

ScalingLayout::~ScalingLayout() {
    for (const Entry& e : entries_) delete e.item;
}

void ScalingLayout::Add(QWidget* widget, Anchor anchor) {
    addChildWidget(widget);
    entries_.push_back({new QWidgetItem(widget), anchor, widget->pos()});
    invalidate();
}

void ScalingLayout::addItem(QLayoutItem* item) {
    // Whatever comes without an anchor stays where it was put.
    const QPoint at = item->widget() != nullptr ? item->widget()->pos() : QPoint();
    entries_.push_back({item, Anchor::Fixed, at});
}

QLayoutItem* ScalingLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? entries_[static_cast<size_t>(index)].item : nullptr;
}

QLayoutItem* ScalingLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = entries_[static_cast<size_t>(index)].item;
    entries_.erase(entries_.begin() + index);
    return item;
}

void ScalingLayout::SetDesignLeft(QWidget* widget, int left) {
    for (Entry& e : entries_)
        if (e.item->widget() == widget) {
            e.design.setX(left);
            Place(e);
        }
}

Zoom ScalingLayout::ZoomFor(QSize room) const {
    const QSize waterfall = waterfallDesign_.size();
    const QSize raster = rasterDesign_.size();
    const int wide = std::max(room.width(), formSize_.width());
    const int high = std::max(room.height(), formSize_.height());
    // The rows both pictures may take: all but the labels, gaps and notice the form has.
    const int pictureRows = high - (formSize_.height() - waterfall.height() - raster.height());
    const int rasterRowsMost = pictureRows - waterfall.height();

    // The raster reaches the column beside it, unless its glyphs would come out wider than
    // square in the rows there are.
    const int rasterWidth = std::min(wide - (formSize_.width() - raster.width()),
                                     2 * raster.width() * rasterRowsMost / raster.height());
    // Its height within the glyphs' shapes: between square and twice as tall as wide.
    const int squareRows =
        (rasterWidth * raster.height() + 2 * raster.width() - 1) / (2 * raster.width());
    const int tallRows = rasterWidth * raster.height() / raster.width();
    const int rasterHeight = std::clamp(pictureRows * 2 / 3, std::max(raster.height(), squareRows),
                                        std::min(tallRows, rasterRowsMost));

    // The waterfall reaches the sliders and takes the rows left, its rows stretched.
    const int waterfallWidth = wide - (formSize_.width() - waterfall.width());
    const int waterfallHeight = std::clamp(pictureRows - rasterHeight, waterfall.height(),
                                           std::max(waterfall.height(), rasterHeight / 2));
    return {{waterfallWidth, waterfall.width()},
            {waterfallHeight, waterfall.height()},
            {rasterWidth, raster.width()},
            {rasterHeight, raster.height()}};
}

void ScalingLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    zoom_ = ZoomFor(rect.size());
    Arrange();
}

void ScalingLayout::Arrange() {
    waterfall_->SetScale(zoom_.waterfallX, zoom_.waterfallY);
    raster_->SetScale(zoom_.rasterX, zoom_.rasterY);
    for (const Entry& e : entries_) Place(e);
    if (onArranged_) onArranged_();
}

void ScalingLayout::Place(const Entry& e) const {
    QWidget* w = e.item->widget();
    if (w == nullptr) return;
    // How far the pictures' edges moved from their places at zoom 1.
    const int waterfallWider =
        zoom_.waterfallX.Edge(waterfallDesign_.width()) - waterfallDesign_.width();
    const int rasterWider = zoom_.rasterX.Edge(rasterDesign_.width()) - rasterDesign_.width();
    const int waterfallTaller =
        zoom_.waterfallY.Edge(waterfallDesign_.height()) - waterfallDesign_.height();
    const int rasterTaller = zoom_.rasterY.Edge(rasterDesign_.height()) - rasterDesign_.height();
    QPoint at = e.design;
    switch (e.anchor) {
        case Anchor::Fixed:
            break;
        case Anchor::AtWaterfallEnd:
            // Its place is given for the waterfall's present width in bitmap columns.
            at.setX(waterfall_->x() + waterfall_->width() -
                    (waterfall_->Width() - (e.design.x() - waterfallDesign_.x())));
            break;
        case Anchor::BesideWaterfall:
            at.rx() += waterfallWider;
            break;
        case Anchor::BesideRaster:
            at += QPoint(rasterWider, waterfallTaller);
            break;
        case Anchor::OverRaster:
            at.ry() += waterfallTaller;
            break;
        case Anchor::UnderRaster:
            at.ry() += waterfallTaller + rasterTaller;
            break;
    }
    w->move(at);
}

}  // namespace sky
