// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station's recordings as WAV files through libsndfile, written on a thread of their
// own from a fixed ring of blocks, so that neither the window thread nor the analysis ever
// waits on the disk.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/AudioRecorder.h"

struct sf_private_tag;  // libsndfile's SNDFILE, kept out of the includers

namespace sky {

class SndfileRecorder : public AudioRecorder {
public:
    SndfileRecorder();
    ~SndfileRecorder() override;
    SndfileRecorder(const SndfileRecorder&) = delete;
    SndfileRecorder& operator=(const SndfileRecorder&) = delete;

    bool Start(const std::string& path, const std::string& date,
               const std::string& comment) override;
    void Write(const int16_t* samples, int count) override;
    void Stop() override;
    bool Recording() const override { return file_ != nullptr; }
    std::string TakeFailure() override;

private:
    static constexpr int kSlotSamples = 4096;
    static constexpr int kSlots = 32;  // 12 s of sound at 11025 Hz
    struct Slot {
        std::array<int16_t, kSlotSamples> samples;
        int count = 0;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<Slot, kSlots> ring_{};
    int head_ = 0;    // next slot to fill
    int queued_ = 0;  // slots waiting to be written
    bool busy_ = false;
    bool stopping_ = false;
    long long lost_ = 0;
    std::string failure_;
    sf_private_tag* file_ = nullptr;  // set and cleared by the caller's thread only
    std::thread thread_;              // last: starts once the rest is in place
};

}  // namespace sky
