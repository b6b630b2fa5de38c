// SPDX-License-Identifier: GPL-3.0-or-later
// The recording reader behind `decode`, on arbitrary bytes.
#include <cstdint>
#include <cstdlib>

#include "tools/common/AudioFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const sky::Recording r = sky::ReadRecordingFromMemory(data, size);
    if (!r.error.empty() && !r.samples.empty()) std::abort();
    return 0;
}
