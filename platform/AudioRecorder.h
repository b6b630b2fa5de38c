// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records what the station receives into a sound file, written elsewhere than on the
// caller's thread: the caller hands over blocks and never waits on the disk.
#include <cstdint>
#include <string>

namespace sky {

class AudioRecorder {
public:
    // Implementations close the file, whole and readable, when they go.
    virtual ~AudioRecorder() = default;
    // Starts a 16-bit mono 11025 Hz WAV file at `path` (its folder made when missing), with
    // `date` and `comment` in the file's text fields. False, with Failure() saying why,
    // when it cannot be made.
    virtual bool Start(const std::string& path, const std::string& date,
                       const std::string& comment) = 0;
    // Queues samples to be written; returns at once. Samples that cannot be kept (a disk
    // far behind) are counted as lost and said by TakeFailure.
    virtual void Write(const int16_t* samples, int count) = 0;
    // Writes what is queued and closes the file. Safe to repeat.
    virtual void Stop() = 0;
    // False once stopped, and once a write failed: the recording then ends by itself with
    // what was written kept whole (or removed when nothing was), and TakeFailure says it
    // was cut short and why.
    virtual bool Recording() const = 0;
    // Why writing failed since the last call; "" when it did not.
    virtual std::string TakeFailure() = 0;
};

}  // namespace sky
