// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transcript kept under log/, one text file per UTC day ("transcript-20261216.txt"),
// in the form skyprint-wav prints it: a line per printed line, "TIME<TAB>TEXT<TAB>
// CONFIDENCE", and "ALERT<TAB>TIME<TAB>CALL" for a watched call read. TIME is the line's
// UTC start; the text is UTF-8, an uncertain character written as "·". A failed write is
// said once a run, and the station goes on.
#include <string>

#include "platform/Controls.h"
#include "rx/TranscriptLine.h"
#include "station/TimeMarks.h"

namespace sky {

// One printed line as the day file holds it, without the line break.
std::string TranscriptFileLine(UtcTime start, const TranscriptLine& line);
std::string AlertFileLine(UtcTime start, const std::string& call);

class TranscriptFile {
public:
    // directory: where SKEDTONE.INI lives ("" = the working directory).
    TranscriptFile(MessageSink& messages, const std::string& directory);

    // The day file for a line that began at `start`.
    std::string PathFor(UtcTime start) const;
    // Appends one line (a line break is added) to the day file of `start`. False when it
    // could not be written; the first such failure of a run is said.
    bool Append(UtcTime start, const std::string& line);
    bool Failed() const { return warned_; }

private:
    MessageSink& messages_;
    std::string folder_;
    bool warned_ = false;
};

}  // namespace sky
