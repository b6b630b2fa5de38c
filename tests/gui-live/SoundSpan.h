// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the sound in a recording starts and ends: the load tests compare a loopback with
// the offline transmission from the first sound on.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sky::live {

// The first sample that is not silence (the size when there is none).
inline size_t FirstSound(const std::vector<int16_t>& s) {
    size_t i = 0;
    while (i < s.size() && s[i] == 0) ++i;
    return i;
}

// Just past the last sample that is not silence.
inline size_t EndOfSound(const std::vector<int16_t>& s) {
    size_t i = s.size();
    while (i > 0 && s[i - 1] == 0) --i;
    return i;
}

}  // namespace sky::live
