// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a device's driver callback did, counted lock-free on the driver thread and read
// from any thread.
#include <atomic>
#include <cstdint>

namespace sky {

struct CallbackStatsSnapshot {
    uint64_t callbacks = 0;
    uint64_t frames = 0;       // samples passed through the callback
    uint64_t completions = 0;  // blocks completed by the callback (not by Stop/Reset)
    uint64_t busyNs = 0;       // time spent inside the callback, in all
    uint64_t maxBusyNs = 0;    // the longest single callback
    uint64_t maxGapNs = 0;     // the longest wait from one callback's start to the next
    // Input: samples that arrived while no buffer was held (lost).
    // Output: silence played while no block was queued.
    uint64_t idleSamples = 0;
    uint64_t starved = 0;  // callbacks in which idle samples came
    uint64_t xruns = 0;    // callbacks that PortAudio flagged as overflow or underflow
};

class CallbackStats {
public:
    // Driver thread.
    void Record(uint64_t startNs, uint64_t busyNs, uint64_t frames, uint64_t idle,
                uint64_t completions, bool xrun) {
        const uint64_t last = lastStartNs_.exchange(startNs, std::memory_order_relaxed);
        if (last != 0 && startNs - last > maxGapNs_.load(std::memory_order_relaxed))
            maxGapNs_.store(startNs - last, std::memory_order_relaxed);
        callbacks_.fetch_add(1, std::memory_order_relaxed);
        frames_.fetch_add(frames, std::memory_order_relaxed);
        busyNs_.fetch_add(busyNs, std::memory_order_relaxed);
        if (busyNs > maxBusyNs_.load(std::memory_order_relaxed))
            maxBusyNs_.store(busyNs, std::memory_order_relaxed);
        idle_.fetch_add(idle, std::memory_order_relaxed);
        if (idle > 0) starved_.fetch_add(1, std::memory_order_relaxed);
        completions_.fetch_add(completions, std::memory_order_relaxed);
        if (xrun) xruns_.fetch_add(1, std::memory_order_relaxed);
    }

    CallbackStatsSnapshot Snapshot() const {
        CallbackStatsSnapshot s;
        s.callbacks = callbacks_.load(std::memory_order_relaxed);
        s.frames = frames_.load(std::memory_order_relaxed);
        s.completions = completions_.load(std::memory_order_relaxed);
        s.busyNs = busyNs_.load(std::memory_order_relaxed);
        s.maxBusyNs = maxBusyNs_.load(std::memory_order_relaxed);
        s.maxGapNs = maxGapNs_.load(std::memory_order_relaxed);
        s.idleSamples = idle_.load(std::memory_order_relaxed);
        s.starved = starved_.load(std::memory_order_relaxed);
        s.xruns = xruns_.load(std::memory_order_relaxed);
        return s;
    }

    // When the last callback started (SteadyNs), 0 when none since the start. Any thread.
    uint64_t LastStartNs() const { return lastStartNs_.load(std::memory_order_relaxed); }

    // Only while the stream is stopped.
    void Clear() {
        for (auto* a : {&callbacks_, &frames_, &completions_, &busyNs_, &maxBusyNs_, &maxGapNs_,
                        &lastStartNs_, &idle_, &starved_, &xruns_})
            a->store(0, std::memory_order_relaxed);
    }
    // Only while the stream is stopped: its pause is no wait of the driver's.
    void ForgetLastStart() { lastStartNs_.store(0, std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> callbacks_{0}, frames_{0}, completions_{0}, busyNs_{0}, maxBusyNs_{0},
        maxGapNs_{0}, lastStartNs_{0}, idle_{0}, starved_{0}, xruns_{0};
};

}  // namespace sky
