// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transmit sample ring: 2^20 samples, free-running 32-bit counters.
#include <array>
#include <cstdint>

namespace sky {

class TxQueue {
public:
    static constexpr uint32_t kSize = 1u << 20;
    static constexpr uint32_t kMask = kSize - 1;

    void Append(int16_t sample) {
        ring_[write_ & kMask] = sample;
        ++write_;
    }
    int16_t Take() {
        const int16_t s = ring_[read_ & kMask];
        ++read_;
        return s;
    }
    uint32_t Level() const { return write_ - read_; }
    void Reset() {
        write_ = 0;
        read_ = 0;
    }
    uint32_t WriteCount() const { return write_; }
    uint32_t ReadCount() const { return read_; }
    // Lets tests place the counters near the 32-bit wrap.
    void SetCounters(uint32_t write, uint32_t read) {
        write_ = write;
        read_ = read;
    }

private:
    std::array<int16_t, kSize> ring_{};
    uint32_t write_ = 0;
    uint32_t read_ = 0;
};

}  // namespace sky
