// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding the operator's watched calls and words in what the reader printed. A call counts
// where every one of its characters was read with confidence, or where the reader is as
// sure of it as a whole word (TranscriptLine::spotted); and only as a whole word: "PA3ABC"
// is found in "DE PA3ABC/P K" but not in "PA3ABCD", so that a wrong alert needs the
// reader to be sure of every letter of it, or of the call as a whole.
#include <string>
#include <vector>

#include "rx/TranscriptLine.h"

namespace sky {

struct WatchHit {
    std::string call;  // as it stands in the watch list, upper case
    int first = 0;     // index of its first character in the line
};

// Normalises a list typed by the operator ("pa3abc, on4xyz  K") into upper-case words
// without duplicates; anything not a letter, digit or '/' separates words.
std::vector<std::string> ParseWatchList(const std::string& text);
// The list written back, words joined by ','.
std::string FormatWatchList(const std::vector<std::string>& calls);

// Every place in `line` where a watched call stands read with confidence, or that the
// reader spotted as a whole, in line order.
std::vector<WatchHit> FindWatchedCalls(const TranscriptLine& line,
                                       const std::vector<std::string>& calls);

}  // namespace sky
