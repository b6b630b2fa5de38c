// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/skyprint-wav/StreamSource.h"

namespace sky {

// Reads a new piece only once the old one is used up; a read of zero samples marks the end, after
// which Fill gives silence.
void StreamSource::Ahead() {
    if (pos_ < length_ || ended_) return;
    pos_ = 0;
    length_ = stream_.Read(piece_.data(), piece_.size());
    ended_ = length_ == 0;
}

void StreamSource::Fill(int64_t, int16_t* out, int n) {
    for (int i = 0; i < n; ++i) {
        Ahead();
        if (pos_ < length_) {
            out[i] = piece_[pos_++];
            ++delivered_;
        } else {
            out[i] = 0;
        }
    }
    // Without this, Finished() could stay false until the next Fill.
    Ahead();
}

}  // namespace sky
