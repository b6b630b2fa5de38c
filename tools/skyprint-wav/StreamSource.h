// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording read in pieces as the sim input captures it, then silence. It reads one
// piece ahead, so that it knows it is done as soon as its last sample is given out.
#include <array>
#include <cstdint>

#include "base/Constants.h"
#include "platform/sim/SimDevices.h"
#include "tools/common/RecordingStream.h"

namespace sky {

class StreamSource : public SignalSource {
public:
    explicit StreamSource(RecordingStream& stream) : stream_(stream) { Ahead(); }
    void Fill(int64_t first, int16_t* out, int n) override;
    // Every sample of the recording given out.
    bool Finished() const { return ended_ && pos_ == length_; }
    uint64_t Delivered() const { return delivered_; }

private:
    void Ahead();

    RecordingStream& stream_;
    std::array<int16_t, kBlockSamples> piece_{};
    size_t pos_ = 0;
    size_t length_ = 0;
    bool ended_ = false;
    uint64_t delivered_ = 0;
};

}  // namespace sky
