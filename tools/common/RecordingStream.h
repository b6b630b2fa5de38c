// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording read in pieces: mono samples at 11025 Hz handed out as they are asked for,
// in memory that stays the same whatever the file's length.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/common/RecordingLayout.h"

struct sf_private_tag;  // libsndfile's SNDFILE
struct SRC_STATE_tag;   // libsamplerate's converter

namespace sky {

// The rates read, below and above which a header is taken for a lie: converting from
// them would take too long or too much.
constexpr int kLowestRecordingRate = 1000;
constexpr int kHighestRecordingRate = 384000;

// The bytes libsndfile reads: the whole file, or only a WAV's samples.
struct ByteStretch {
    const ReadAt* read = nullptr;
    uint64_t start = 0;
    int64_t size = 0;
    int64_t pos = 0;
};

class RecordingStream {
public:
    RecordingStream();
    ~RecordingStream();
    RecordingStream(const RecordingStream&) = delete;
    RecordingStream& operator=(const RecordingStream&) = delete;

    // Opens a WAV (integer PCM of 8 to 32 bits, float, A-law or mu-law) or FLAC file.
    // Returns "" or why it cannot be read, naming the file.
    std::string Open(const std::string& path);
    // The same from bytes in memory (for tests and fuzzing), named "input".
    std::string OpenMemory(const void* data, size_t size);

    // Reads up to `n` samples, mono at 11025 Hz (channels mixed, the rate converted with
    // libsamplerate where it differs); fewer only at the end, where it gives 0.
    size_t Read(int16_t* out, size_t n);

    int SourceRate() const { return rate_; }
    int SourceChannels() const { return channels_; }
    const std::string& Date() const { return date_; }        // "" when the file has none
    const std::string& Comment() const { return comment_; }  // "" when the file has none
    // About how many samples Read gives in all, from the header.
    uint64_t ExpectedSamples() const { return expected_; }
    // What was noticed and put right: a header that counted fewer samples than the file
    // holds (all are read). "" when nothing.
    const std::string& Note() const { return note_; }
    // Why samples the file ought to hold are missing: cut short, or damaged where the
    // reading stopped. Known at the open for a WAV, at the end for FLAC. "" when none.
    const std::string& Fault() const { return fault_; }

private:
    std::string OpenWith(uint64_t size);
    bool Refill();
    std::string RateRefused(int rate) const;

    std::string name_;
    std::FILE* file_ = nullptr;
    const unsigned char* memory_ = nullptr;
    size_t memorySize_ = 0;
    ReadAt read_;
    ByteStretch stretch_{};
    sf_private_tag* sound_ = nullptr;
    SRC_STATE_tag* converter_ = nullptr;
    bool flac_ = false;
    int rate_ = 0;
    int channels_ = 0;
    int64_t declaredFrames_ = 0;  // FLAC: what its header counts
    int64_t framesRead_ = 0;
    std::string date_;
    std::string comment_;
    uint64_t expected_ = 0;
    std::string note_;
    std::string fault_;
    bool inputDone_ = false;
    bool outputDone_ = false;
    std::vector<float> frames_;   // one piece, interleaved
    std::vector<float> mono_;     // the same mixed
    std::vector<float> out_;      // converted
    std::vector<int16_t> ready_;  // samples not yet handed out
    size_t readyPos_ = 0;
};

}  // namespace sky
