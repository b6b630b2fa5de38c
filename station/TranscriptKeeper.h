// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transcript: each line the character reader finishes, stamped with its UTC start,
// kept for the window to show, written to the day's file under log/, and searched for the
// operator's watched calls. A watched call read with confidence raises one alert per line
// it stands in, however often it stands there; the call most recently read that is not the
// operator's own is kept for the contact log.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/WallClock.h"
#include "rx/TranscriptLine.h"
#include "station/TimeMarks.h"
#include "station/TranscriptFile.h"

namespace sky {

// Where a watched call stands in a line: characters [first, first + length).
struct WatchMark {
    int first = 0;
    int length = 0;
};

struct TranscriptEntry {
    static constexpr int kMaxMarks = 8;
    UtcTime start{};  // the line's first column, UTC
    TranscriptLine line;
    int markCount = 0;
    std::array<WatchMark, kMaxMarks> marks{};
};

// A watched call read: its line's UTC start and the call as the watch list has it.
struct WatchAlert {
    UtcTime start{};
    std::string call;
};

class TranscriptKeeper {
public:
    // Lines kept for the window; older ones are in the day files.
    static constexpr int kHistory = 500;
    // Alerts not yet taken; more are dropped (the day file still has them).
    static constexpr size_t kPendingAlerts = 32;

    // `callsign` is the station's, read at every line: the own call is always watched.
    TranscriptKeeper(MessageSink& messages, const WallClock& clock, const std::string& directory,
                     const std::string& callsign);
    TranscriptKeeper(const TranscriptKeeper&) = delete;
    TranscriptKeeper& operator=(const TranscriptKeeper&) = delete;

    // A finished line: it began ageSeconds before now.
    void Take(const TranscriptLine& line);

    // The operator's calls and words, as typed ("pa3abc, on4xyz"); kept normalised.
    void SetWatchList(const std::string& typed);
    // As kept: upper case, by commas, the own call not among them unless typed.
    const std::string& WatchList() const { return watchList_; }
    // What is watched now: the own call (when set) and the list.
    std::vector<std::string> Watched() const;

    // Lines taken since the start, and those still held, newest at age 0.
    uint64_t LinesTaken() const { return taken_; }
    int Count() const { return count_; }
    const TranscriptEntry& Line(int age) const;

    // The oldest alert not yet taken; false when none waits.
    bool TakeAlert(WatchAlert& alert);
    uint64_t AlertsRaised() const { return alerts_; }
    // The call most recently read with confidence that is not the own; "" before any.
    const std::string& LastHeardCall() const { return lastCall_; }

    // The day-file lines of the lines held that began at `from` or later (all when none),
    // oldest first, each ended by '\n': what a picture of the raster since `from` says.
    std::string Since(std::optional<UtcTime> from) const;
    std::string DayFilePath(UtcTime t) const { return file_.PathFor(t); }

private:
    const WallClock& clock_;
    const std::string& callsign_;
    TranscriptFile file_;
    std::string watchList_;
    std::vector<std::string> listed_;
    std::vector<TranscriptEntry> ring_;  // fixed at kHistory, filled in turn
    int count_ = 0;
    uint64_t taken_ = 0;
    std::deque<WatchAlert> pending_;
    uint64_t alerts_ = 0;
    std::string lastCall_;
};

}  // namespace sky
