// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TimeStrip.h"

#include <QPainter>
#include <chrono>
#include <cstdio>

namespace sky {

namespace {

constexpr int kLineRows = 56;  // one raster line: the glyph twice over

// "HH:MM:SS" or "HH:MM" of a UTC instant.
QString TimeOfDay(UtcTime t, bool seconds) {
    const auto day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::hh_mm_ss<std::chrono::seconds> hms(
        std::chrono::floor<std::chrono::seconds>(t - day));
    char text[16];
    if (seconds)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(hms.hours().count()),
                      static_cast<int>(hms.minutes().count()),
                      static_cast<int>(hms.seconds().count()));
    else
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(hms.hours().count()),
                      static_cast<int>(hms.minutes().count()));
    return QString::fromLatin1(text);
}

}  // namespace

TimeStrip::TimeStrip(QWidget* parent, const TimeMarks& marks, const QtImageView& waterfall,
                     const QtImageView& raster)
    : QWidget(parent), marks_(marks), waterfall_(waterfall), raster_(raster) {
    setFixedWidth(kWidth);
    setToolTip(
        QStringLiteral("UTC: the minutes along the waterfall, and when each raster "
                       "line began"));
}

int TimeStrip::LineTop(int age) const {
    return raster_.y() + raster_.RowTop(raster_.Height() - kLineRows * (age + 1));
}

QString TimeStrip::LineLabel(int age) const {
    if (LineTop(age) < raster_.y()) return {};
    const auto start = marks_.LineStart(age);
    return start ? TimeOfDay(*start, true) : QString();
}

void TimeStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.9);
    p.setFont(small);
    const QFontMetrics metrics(small);
    const int right = width() - 1;

    // Minutes on the waterfall: its newest row is the bottom one.
    p.setPen(Qt::darkBlue);
    for (int i = 0; i < TimeMarks::kMinuteMarks; ++i) {
        const auto mark = marks_.Minute(i);
        if (!mark) break;
        // At the middle of the waterfall row the minute began on; the newest row is the last.
        const int row = waterfall_.Height() - 1 - static_cast<int>(mark->rowsAgo);
        if (row < 0) break;
        const int y = waterfall_.y() + (waterfall_.RowTop(row) + waterfall_.RowTop(row + 1)) / 2;
        p.drawLine(right - 6, y, right, y);
        const QString text = TimeOfDay(mark->minute, false);
        p.drawText(right - 8 - metrics.horizontalAdvance(text), y + metrics.ascent() / 2, text);
    }

    // The start of each raster line, at its top, with a tick.
    p.setPen(Qt::black);
    for (int age = 0; age < TimeMarks::kLines; ++age) {
        const QString text = LineLabel(age);
        if (text.isEmpty()) continue;
        const int top = LineTop(age);
        p.drawLine(right - 3, top, right, top);
        p.drawText(1, top + metrics.ascent() + 1, text);
    }
}

}  // namespace sky
