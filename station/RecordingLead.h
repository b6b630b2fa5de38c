// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a recording made by the window tells its decoder, in the file's comment: how many
// blocks at its start only prime the analysis (they were analysed before the recording
// began), and where in its line the raster was when the recorded blocks began. A decode
// that takes both prints the lines received during the recording as the window did.
#include <optional>
#include <string>

namespace sky {

struct RecordingLead {
    int leadInBlocks = 0;  // 0..8
    int hellRow = 27;      // 0..27: the row the next plot goes to
    int lineColumns = 0;   // glyph columns on the line so far, 0..259

    bool operator==(const RecordingLead&) const = default;
};

// "Skyprint lead-in blocks=2 hell-row=13 line-columns=104"
std::string FormatRecordingLead(const RecordingLead& lead);
// None when the text is not one FormatRecordingLead wrote (any other program's comment).
std::optional<RecordingLead> ParseRecordingLead(const std::string& text);

}  // namespace sky
