// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ScalingLayout.h"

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
    // Each step of zoom widens the form by the wider picture and heightens it by both.
    const int stepX = std::max(waterfallDesign_.width(), rasterDesign_.width());
    const int stepY = waterfallDesign_.height() + rasterDesign_.height();
    const int fitX = 1 + std::max(0, room.width() - formSize_.width()) / stepX;
    const int fitY = 1 + std::max(0, room.height() - formSize_.height()) / stepY;
    Zoom z;
    z.y = std::min(fitY, fitX);
    z.x = std::min(fitX, 2 * z.y);
    return z;
}

void ScalingLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    zoom_ = ZoomFor(rect.size());
    Arrange();
}

void ScalingLayout::Arrange() {
    waterfall_->SetZoom(zoom_.x, zoom_.y);
    raster_->SetZoom(zoom_.x, zoom_.y);
    for (const Entry& e : entries_) Place(e);
    if (onArranged_) onArranged_();
}

void ScalingLayout::Place(const Entry& e) const {
    QWidget* w = e.item->widget();
    if (w == nullptr) return;
    // How far the pictures' edges moved from their places at zoom 1.
    const int waterfallWider = (zoom_.x - 1) * waterfallDesign_.width();
    const int rasterWider = (zoom_.x - 1) * rasterDesign_.width();
    const int waterfallTaller = (zoom_.y - 1) * waterfallDesign_.height();
    const int rasterTaller = (zoom_.y - 1) * rasterDesign_.height();
    QPoint at = e.design;
    switch (e.anchor) {
        case Anchor::Fixed:
            break;
        case Anchor::AlongWaterfall:
            at.setX(waterfallDesign_.x() + (e.design.x() - waterfallDesign_.x()) * zoom_.x);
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
