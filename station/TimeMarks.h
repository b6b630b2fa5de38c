// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When what the operator sees was received: the UTC start of each line of the raster,
// newest first, and the minutes that have passed along the waterfall. The window draws
// them beside the pictures; the saved rasters carry them.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace sky {

using UtcTime = std::chrono::system_clock::time_point;

// Seconds since 1970, as the aircraft's times are kept.
inline double UnixSeconds(UtcTime t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

class TimeMarks {
public:
    // Lines of 56 rows the raster shows (433 rows: seven, and part of an eighth).
    static constexpr int kLines = 8;
    // Minute marks kept for the waterfall (81 rows of one block each: half a minute).
    static constexpr int kMinuteMarks = 4;

    // The line being printed began at `when` (start-up: what came before is unknown).
    void StartLine(UtcTime when);
    // The line being printed is complete; the next began at `when`.
    void CompleteLine(UtcTime when);
    // The start of the line `age` lines up from the one being printed (0); none when not
    // known or out of sight.
    std::optional<UtcTime> LineStart(int age) const;
    // Lines completed since start-up.
    uint32_t LinesCompleted() const { return linesCompleted_; }

    // One waterfall row was added at `when` (the waterfall moves up a row per block).
    void WaterfallRow(UtcTime when);
    // A minute that began within the waterfall's history: how many rows ago its first row
    // was added, and the minute itself.
    struct MinuteMark {
        uint32_t rowsAgo = 0;
        UtcTime minute;
    };
    // The i-th newest minute mark (0 = newest); none when there are fewer.
    std::optional<MinuteMark> Minute(int i) const;

private:
    std::array<std::optional<UtcTime>, kLines> lines_{};  // [0] = the line being printed
    uint32_t linesCompleted_ = 0;
    uint32_t rows_ = 0;
    std::optional<UtcTime> lastRow_;
    struct Mark {
        uint32_t row = 0;
        UtcTime minute;
    };
    std::array<Mark, kMinuteMarks> marks_{};
    int markCount_ = 0;
};

}  // namespace sky
