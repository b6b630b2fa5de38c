// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DopplerMarker.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace sky {

namespace {
const QColor kMarkColour(255, 140, 0);  // apart from the window's cyan and red
}

DopplerMarker::DopplerMarker(QtImageView& waterfall) : QWidget(&waterfall), waterfall_(waterfall) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(waterfall.rect());
    waterfall.installEventFilter(this);
    hide();
}

std::optional<int> DopplerMarker::ColumnFor(Speed speed, float toneHz, double dopplerHz) {
    const int column = MarkerFor(speed, static_cast<float>(toneHz + dopplerHz));
    const SpeedProfile& p = ProfileFor(speed);
    if (column < p.firstColumn || column > p.lastColumn) return std::nullopt;
    return column;
}

void DopplerMarker::Mark(std::optional<int> column, const QString& label) {
    if (column == column_ && label == label_) return;
    column_ = column;
    label_ = label;
    // Hidden rather than drawn empty: without an aircraft the waterfall is as it always was.
    setVisible(column_.has_value());
    if (column_) update();
}

bool DopplerMarker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &waterfall_ && event->type() == QEvent::Resize) setGeometry(waterfall_.rect());
    return QWidget::eventFilter(watched, event);
}

void DopplerMarker::paintEvent(QPaintEvent*) {
    if (!column_) return;
    QPainter p(this);
    const PixelScale sx = waterfall_.ScaleX();
    // The middle of the column's block, whatever the zoom.
    const int x = (sx.Edge(*column_) + sx.Edge(*column_ + 1) - 1) / 2;
    const int bottom = height() - 1;
    // Triangles at the top and the bottom edge point at the column; the trace between them
    // stays clear to be read.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(kMarkColour);
    QPainterPath top;
    top.moveTo(x - 4, 0);
    top.lineTo(x + 4, 0);
    top.lineTo(x, 6);
    top.closeSubpath();
    p.drawPath(top);
    QPainterPath under;
    under.moveTo(x - 4, bottom);
    under.lineTo(x + 4, bottom);
    under.lineTo(x, bottom - 6);
    under.closeSubpath();
    p.drawPath(under);

    if (label_.isEmpty()) return;
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.9);
    p.setFont(small);
    const QFontMetrics metrics(small);
    const int w = metrics.horizontalAdvance(label_) + 4;
    // Right of the mark, or left of it near the right end.
    const int left = x + 6 + w <= width() ? x + 6 : x - 6 - w;
    const QRect box(left, 0, w, metrics.height());
    p.fillRect(box, QColor(0, 0, 0, 160));
    p.setPen(kMarkColour);
    p.drawText(box, Qt::AlignCenter, label_);
}

}  // namespace sky
