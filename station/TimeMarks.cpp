// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/TimeMarks.h"

namespace sky {

namespace {
// Seconds are dropped, so 12:34:59 and 12:35:00 fall in different minutes.
std::chrono::sys_time<std::chrono::minutes> MinuteOf(UtcTime t) {
    return std::chrono::floor<std::chrono::minutes>(t);
}
}  // namespace

void TimeMarks::StartLine(UtcTime when) {
    lines_[0] = when;
}

// The finished line's start moves to age 1, and `when` becomes the start of the line at age 0.
void TimeMarks::CompleteLine(UtcTime when) {
    // Goes from the oldest entry down, so each is copied before it is overwritten.
    for (int i = kLines - 1; i > 0; --i)
        lines_[static_cast<size_t>(i)] = lines_[static_cast<size_t>(i - 1)];
    lines_[0] = when;
    ++linesCompleted_;
}

std::optional<UtcTime> TimeMarks::LineStart(int age) const {
    if (age < 0 || age >= kLines) return std::nullopt;
    return lines_[static_cast<size_t>(age)];
}

void TimeMarks::WaterfallRow(UtcTime when) {
    ++rows_;
    // A row is marked when its minute differs from the row before: the first row of it.
    if (lastRow_ && MinuteOf(when) != MinuteOf(*lastRow_)) {
        for (int i = kMinuteMarks - 1; i > 0; --i)
            marks_[static_cast<size_t>(i)] = marks_[static_cast<size_t>(i - 1)];
        // Holds the absolute row count, so marks need no update as rows scroll.
        marks_[0] = {rows_, MinuteOf(when)};
        if (markCount_ < kMinuteMarks) ++markCount_;
    }
    lastRow_ = when;
}

std::optional<TimeMarks::MinuteMark> TimeMarks::Minute(int i) const {
    if (i < 0 || i >= markCount_) return std::nullopt;
    const Mark& m = marks_[static_cast<size_t>(i)];
    // A mark made at row 100 is 30 rows old once rows_ is 130.
    return MinuteMark{rows_ - m.row, m.minute};
}

}  // namespace sky
