// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/TranscriptPrinter.h"

#include <cmath>

#include "rx/WatchedCalls.h"
#include "station/RasterStamp.h"

namespace sky {

// `out` is borrowed: it must stay open as long as the printer is used, and is not closed here.
TranscriptPrinter::TranscriptPrinter(std::FILE* out, std::optional<std::chrono::sys_seconds> start,
                                     std::vector<std::string> watched)
    : out_(out), start_(start), watched_(std::move(watched)) {}

std::string TranscriptPrinter::Time(double seconds) const {
    if (start_)
        return IsoUtc(*start_ + std::chrono::seconds(static_cast<long long>(std::floor(seconds))));
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

void TranscriptPrinter::Print(const TranscriptLine& line) {
    const std::string time = Time(line.startSeconds);
    std::fprintf(out_, "%s\t%s\t%.2f\n", time.c_str(), line.Text().c_str(),
                 static_cast<double>(line.Confidence()));
    // Alerts follow their line and repeat its time, so the two can be matched.
    for (const WatchHit& hit : FindWatchedCalls(line, watched_))
        std::fprintf(out_, "ALERT\t%s\t%s\n", time.c_str(), hit.call.c_str());
    // Lets a reader on a pipe see each line as it is printed.
    std::fflush(out_);
}

}  // namespace sky
