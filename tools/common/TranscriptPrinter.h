// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transcript on the command line: one line per printed line of the raster,
// TIME<TAB>TEXT<TAB>CONFIDENCE, and ALERT<TAB>TIME<TAB>CALL for each watched call read.
// TIME is UTC when the recording carries its start, else seconds from its start.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "rx/TranscriptLine.h"

namespace sky {

class TranscriptPrinter {
public:
    TranscriptPrinter(std::FILE* out, std::optional<std::chrono::sys_seconds> start,
                      std::vector<std::string> watched);
    void Print(const TranscriptLine& line);
    // The time column for `seconds` into the input.
    std::string Time(double seconds) const;

private:
    std::FILE* out_;
    std::optional<std::chrono::sys_seconds> start_;
    std::vector<std::string> watched_;
};

}  // namespace sky
