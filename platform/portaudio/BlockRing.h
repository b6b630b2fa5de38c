// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The blocks a sound device holds, in the order they were handed over: a fixed ring
// with one producer (the thread that hands blocks over) and one consumer (the driver's
// callback, or the owning thread while the stream is stopped). No locks, no allocation.
#include <array>
#include <atomic>
#include <cstdint>

namespace sky {

template <typename Sample>
class BlockRing {
public:
    static constexpr uint32_t kCapacity = 64;

    struct Block {
        int index = 0;
        Sample* data = nullptr;
        int samples = 0;
    };

    // Producer. False when the ring is full.
    bool Push(const Block& block) {
        const uint32_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == kCapacity) return false;
        slots_[head % kCapacity] = block;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Producer: whether a block with this index is still held.
    bool Holds(int index) const {
        const uint32_t head = head_.load(std::memory_order_relaxed);
        for (uint32_t i = tail_.load(std::memory_order_acquire); i != head; ++i)
            if (slots_[i % kCapacity].index == index) return true;
        return false;
    }

    // Consumer: the oldest block, or nullptr when none is held.
    const Block* Front() const {
        const uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return nullptr;
        return &slots_[tail % kCapacity];
    }

    // Consumer: drops the oldest block (only after Front() gave one).
    void PopFront() {
        tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    // Only while no other thread touches the ring.
    void Clear() {
        head_.store(0, std::memory_order_relaxed);
        tail_.store(0, std::memory_order_relaxed);
    }

private:
    std::array<Block, kCapacity> slots_{};
    std::atomic<uint32_t> head_{0};
    std::atomic<uint32_t> tail_{0};
};

}  // namespace sky
