// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound and rig libraries keep a little memory of their own for good (PortAudio's
// device probes, Hamlib's network rig): not ours to free. While a LeakCheckPause lives,
// the leak checker of a sanitizer build does not count what is allocated; in any other
// build it does nothing.
#if defined(__SANITIZE_ADDRESS__)
#define SKYPRINT_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYPRINT_LSAN 1
#endif
#endif
#ifdef SKYPRINT_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace sky {

class LeakCheckPause {
public:
#ifdef SKYPRINT_LSAN
    LeakCheckPause() {
        __lsan_disable();
    }
    ~LeakCheckPause() {
        __lsan_enable();
    }
#else
    LeakCheckPause() = default;
#endif
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

}  // namespace sky
