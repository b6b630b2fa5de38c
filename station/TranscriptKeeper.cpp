// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/TranscriptKeeper.h"

#include <algorithm>
#include <chrono>

#include "base/Callsign.h"
#include "rx/WatchedCalls.h"
#include "station/HeardCall.h"

namespace sky {

// Stamps each finished line with its UTC start, stores it in a fixed ring, appends it to the day
// file and then searches it for watched calls. Hits become marks on the stored line, alert lines
// in the file and entries in a bounded queue that TakeAlert empties oldest first. The callsign and
// clock are held by reference, so both must outlive the keeper.
TranscriptKeeper::TranscriptKeeper(MessageSink& messages, const WallClock& clock,
                                   const std::string& directory, const std::string& callsign)
    : clock_(clock), callsign_(callsign), file_(messages, directory), ring_(kHistory) {}

void TranscriptKeeper::SetWatchList(const std::string& typed) {
    listed_ = ParseWatchList(typed);
    watchList_ = FormatWatchList(listed_);
}

std::vector<std::string> TranscriptKeeper::Watched() const {
    std::string all = CallsignSet(callsign_) ? callsign_ : std::string();
    // Joined afresh on each call, so a changed callsign counts from the next line taken.
    all += ',' + watchList_;
    return ParseWatchList(all);
}

const TranscriptEntry& TranscriptKeeper::Line(int age) const {
    // Needs 0 <= age < Count(). With 502 lines taken, age 0 is slot 501 % 500 = 1 and age 499, the
    // oldest, is slot 2.
    const uint64_t index = (taken_ - 1 - static_cast<uint64_t>(age)) % kHistory;
    return ring_[static_cast<size_t>(index)];
}

void TranscriptKeeper::Take(const TranscriptLine& line) {
    // A negative age counts as zero, so no line starts in the future.
    const auto age = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(std::max(0.0, line.ageSeconds)));
    TranscriptEntry& e = ring_[static_cast<size_t>(taken_ % kHistory)];
    e.start = clock_.Now() - age;
    e.line = line;
    // Marks of the slot's previous line stay in the array; only the first markCount are valid.
    e.markCount = 0;
    ++taken_;
    count_ = std::min(count_ + 1, kHistory);

    file_.Append(e.start, TranscriptFileLine(e.start, line));
    std::vector<std::string> alerted;
    for (const WatchHit& hit : FindWatchedCalls(line, Watched())) {
        // Hits past the eighth get no mark but can still raise an alert.
        if (e.markCount < TranscriptEntry::kMaxMarks)
            e.marks[static_cast<size_t>(e.markCount++)] = {hit.first,
                                                           static_cast<int>(hit.call.size())};
        // One alert for a call however often the line repeats it ("PA3ABC PA3ABC DE ...").
        if (std::find(alerted.begin(), alerted.end(), hit.call) != alerted.end()) continue;
        alerted.push_back(hit.call);
        ++alerts_;
        file_.Append(e.start, AlertFileLine(e.start, hit.call));
        // When 32 wait, the oldest is dropped; alerts_ still counts it.
        if (pending_.size() == kPendingAlerts) pending_.pop_front();
        pending_.push_back({e.start, hit.call});
    }
    if (std::string call = LastCallIn(line, callsign_); !call.empty()) lastCall_ = std::move(call);
}

bool TranscriptKeeper::TakeAlert(WatchAlert& alert) {
    if (pending_.empty()) return false;
    alert = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

std::string TranscriptKeeper::Since(std::optional<UtcTime> from) const {
    std::string text;
    for (int age = count_ - 1; age >= 0; --age) {
        const TranscriptEntry& e = Line(age);
        // Skips rather than stops, since a clock set back can leave starts out of order.
        if (from && e.start < *from) continue;
        text += TranscriptFileLine(e.start, e.line);
        text += '\n';
    }
    return text;
}

}  // namespace sky
