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
        QStringLiteral("UTC: the minutes along the waterfall, when each raster line began, "
                       "and the aircraft that crossed the path while it printed"));
}

int TimeStrip::LineTop(int age) const {
    return raster_.y() + raster_.RowTop(raster_.Height() - kLineRows * (age + 1));
}

QString TimeStrip::LineLabel(int age) const {
    if (LineTop(age) < raster_.y()) return {};
    const auto start = marks_.LineStart(age);
    return start ? TimeOfDay(*start, true) : QString();
}

void TimeStrip::SetCrossings(const std::vector<PassedCrossing>& passed) {
    // Called at each analysis tick: copied and drawn only when the list moved.
    const auto same = [](const PassedCrossing& a, const PassedCrossing& b) {
        return a.time == b.time && a.flight == b.flight;
    };
    if (passed.size() == crossings_.size() &&
        (passed.empty() ||
         (same(passed.front(), crossings_.front()) && same(passed.back(), crossings_.back()))))
        return;
    crossings_ = passed;
    update();
}

QStringList TimeStrip::CrossingsAt(int age) const {
    QStringList flights;
    if (LineTop(age) < raster_.y()) return flights;
    const auto begins = marks_.LineStart(age);
    if (!begins) return flights;
    // The line printed from its start to the start of the one after it (age - 1); the line
    // being printed runs on.
    const auto ends = age > 0 ? marks_.LineStart(age - 1) : std::nullopt;
    for (const PassedCrossing& c : crossings_) {
        const UtcTime at{
            std::chrono::duration_cast<UtcTime::duration>(std::chrono::duration<double>(c.time))};
        if (at >= *begins && (!ends || at < *ends)) flights << QString::fromStdString(c.flight);
    }
    return flights;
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

    // The flights under the time of the line they crossed in, as many as the line has room
    // for.
    if (crossings_.empty()) return;
    p.setPen(QColor(200, 90, 0));
    for (int age = 0; age < TimeMarks::kLines; ++age) {
        const QStringList flights = CrossingsAt(age);
        if (flights.isEmpty()) continue;
        const int top = LineTop(age);
        const int bottom = age > 0 ? LineTop(age - 1) : raster_.y() + raster_.height();
        int y = top + metrics.lineSpacing() + metrics.ascent() + 1;
        for (const QString& flight : flights) {
            if (y + metrics.descent() > bottom) break;
            p.drawText(1, y, metrics.elidedText(flight, Qt::ElideRight, width() - 2));
            y += metrics.lineSpacing();
        }
    }
}

}  // namespace sky
