// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When the raster printed ink over the last while, tick by tick, and how strong the Hell
// window's peak was then: what a crossing's record asks of the raster for its window.
// A fixed ring: the oldest ticks give way, and nothing is allocated as it fills.
#include <array>
#include <cstddef>

#include "aircraft/CrossingRecord.h"

namespace sky {

class InkHistory {
public:
    // About an hour and a half of glyph columns with ink, at the fastest speed.
    static constexpr size_t kCapacity = 16384;

    // A tick at `time` (Unix seconds) printed ink, the window peaking at `peakDb`.
    void Note(double time, double peakDb) {
        ticks_[next_] = {time, peakDb};
        next_ = (next_ + 1) % kCapacity;
        if (count_ < kCapacity) ++count_;
    }
    // What was printed from `from` to `to`.
    InkSpan Between(double from, double to) const {
        InkSpan span;
        for (size_t i = 0; i < count_; ++i) {
            const Tick& t = ticks_[(next_ + kCapacity - count_ + i) % kCapacity];
            if (t.time < from || t.time > to) continue;
            if (!span.heard) {
                span.heard = true;
                span.first = t.time;
                span.peakDb = t.peakDb;
            }
            span.last = t.time;
            if (t.peakDb > span.peakDb) span.peakDb = t.peakDb;
        }
        return span;
    }

private:
    struct Tick {
        double time = 0.0;
        double peakDb = 0.0;
    };
    std::array<Tick, kCapacity> ticks_{};
    size_t next_ = 0;
    size_t count_ = 0;
};

}  // namespace sky
