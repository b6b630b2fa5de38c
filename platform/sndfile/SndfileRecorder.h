// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station's recordings as WAV files through libsndfile, written on a thread of their
// own from a fixed ring of blocks, so that neither the window thread nor the analysis ever
// waits on the disk. The header is brought up to date with every block written, so a
// program killed mid-recording leaves a file that says how much it holds; a write that
// fails (a full disk) ends the recording there, with what was written kept whole.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "base/Constants.h"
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
    bool Recording() const override { return active_.load(); }
    std::string TakeFailure() override;

private:
    static constexpr int kSlotSamples = kBlockSamples;
    static constexpr int kSlots = 32;  // 12 s of sound at 11025 Hz
    struct Slot {
        std::array<int16_t, kSlotSamples> samples;
        int count = 0;
    };
    void Run();
    // Closes the file with its header up to date; the caller holds the lock and no write
    // is under way.
    void Close();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<Slot, kSlots> ring_{};
    int head_ = 0;    // next slot to fill
    int queued_ = 0;  // slots waiting to be written
    bool busy_ = false;
    bool stopping_ = false;
    long long lost_ = 0;
    std::string failure_;
    sf_private_tag* file_ = nullptr;  // opened by the caller, closed by whoever ends it
    std::string path_;
    long long written_ = 0;  // samples in the file
    std::string broken_;     // why writing failed; "" while it goes well
    std::atomic<bool> active_{false};
    std::thread thread_;  // last: starts once the rest is in place
};

}  // namespace sky
