// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing recordings for the offline tool.
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

// Writes 16-bit mono 11025 Hz RIFF/WAVE PCM. The file appears only when complete
// (written beside it and renamed); on failure nothing is left behind and the
// returned text says why ("" on success). A date ("" = none) goes into the file's date
// field (libsndfile's SF_STR_DATE); Skyprint writes there when the recording began, in
// UTC as ISO 8601 ("2026-12-16T04:15:02Z").
std::string WriteWav(const std::string& path, const std::vector<int16_t>& samples,
                     const std::string& date = "");

struct Recording {
    std::vector<int16_t> samples;  // mono, 11025 Hz, clipped to 16 bits
    std::string error;             // "" when read
    int sourceRate = 0;
    int sourceChannels = 0;
    std::string date;     // the file's date field as written, "" when it has none
    std::string comment;  // the file's comment field, "" when it has none
    std::string note;     // a header that undercounted, put right ("" when none)
    std::string fault;    // samples missing: the file cut short or damaged ("" when none)
};

// Reads a WAV (integer PCM of 8 to 32 bits, float, A-law or mu-law) or FLAC recording whole, as
// RecordingStream reads it. Anything else is refused with an error naming the file.
Recording ReadRecording(const std::string& path);
// The same from a buffer in memory (for tests and fuzzing).
Recording ReadRecordingFromMemory(const void* data, size_t size);

}  // namespace sky
