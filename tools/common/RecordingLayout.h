// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a recording file is, told from its own bytes before libsndfile sees it.
//
// Left to itself libsndfile guesses the container and parses every WAV chunk, and some of
// that parsing loops for ever on damaged headers (a LIST entry whose size wraps around,
// or bytes taken for MPEG frames). So a WAV is laid out here and only its samples go to
// libsndfile, as raw data of a known coding; FLAC goes to libsndfile whole (its frames are
// parsed by libFLAC), and anything else is refused before libsndfile opens it: Ogg too,
// whose readers leak on damaged streams.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace sky {

// Reads up to `n` bytes from `offset` into `to`; returns how many it read.
using ReadAt = std::function<size_t(uint64_t offset, void* to, size_t n)>;

enum class Container { Wav, Flac };
enum class SampleCoding { PcmU8, Pcm16, Pcm24, Pcm32, Float32, Float64, ALaw, MuLaw };
// How a WAV's data chunk agrees with the bytes that follow it.
enum class DataExtent {
    Whole,         // as its header says
    CutShort,      // the file ends before the samples its header counts
    Undercounted,  // samples run on past the count to the end of the file (a writer that
                   // was stopped before it brought its header up to date)
};

struct RecordingLayout {
    Container container = Container::Wav;
    // The rest describes a WAV: where its samples lie, how they are coded, and the date
    // and comment of its LIST INFO chunk ("" when it has none).
    uint64_t dataOffset = 0;
    uint64_t dataLength = 0;      // the bytes of samples there are
    uint64_t declaredLength = 0;  // the bytes of samples the header counts
    DataExtent extent = DataExtent::Whole;
    SampleCoding coding = SampleCoding::Pcm16;
    int channels = 0;
    int rate = 0;
    std::string date;
    std::string comment;
};

// Lays out the `size` bytes that `read` reads. Returns "" with `layout` filled in, or why
// the bytes are refused ("not a WAV or FLAC file").
std::string ReadRecordingLayout(const ReadAt& read, uint64_t size, RecordingLayout& layout);

}  // namespace sky
