// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/RecordingLead.h"

#include <cstdio>

namespace sky {

// Writes three counts as one fixed line of text and reads such a line back. The writer checks no
// ranges; the reader takes the text only if each value is in range and nothing follows the last
// number.
std::string FormatRecordingLead(const RecordingLead& lead) {
    char text[96];
    std::snprintf(text, sizeof text, "Skyprint lead-in blocks=%d hell-row=%d line-columns=%d",
                  lead.leadInBlocks, lead.hellRow, lead.lineColumns);
    return text;
}

std::optional<RecordingLead> ParseRecordingLead(const std::string& text) {
    RecordingLead lead;
    int used = 0;
    // %n stores the characters read so far and is not counted in the 3.
    if (std::sscanf(text.c_str(), "Skyprint lead-in blocks=%d hell-row=%d line-columns=%d%n",
                    &lead.leadInBlocks, &lead.hellRow, &lead.lineColumns, &used) != 3 ||
        static_cast<size_t>(used) != text.size())
        return std::nullopt;
    if (lead.leadInBlocks < 0 || lead.leadInBlocks > 8 || lead.hellRow < 0 || lead.hellRow > 27 ||
        lead.lineColumns < 0 || lead.lineColumns > 259)
        return std::nullopt;
    return lead;
}

}  // namespace sky
