// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PortAudio stream that may stop answering, and the calls on it that are made with a
// time limit.
//
// What PortAudio over ALSA's pulse plugin does when the sound server goes away: the
// callbacks stop within half a second and the stream turns inactive; stop, abort, close
// and terminating the library then return at once, but a start waits for ever. When the
// server hangs instead (stopped, not gone), the callbacks stop while the stream stays
// active, and stop and abort wait for ever too. So every call that can wait runs on a
// thread of its own and the caller waits only so long; a stream whose call did not come
// back in time is given up to that thread, which closes it if the call ever returns.
#include <portaudio.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "platform/portaudio/PortAudioSystem.h"

namespace sky {

// What PortAudio's callback reaches the device through. Cut, the callback touches
// nothing and ends its stream: a stream given up may still wake long after.
struct CallbackLink {
    explicit CallbackLink(void* d) : device(d) {}
    void* const device;
    std::atomic<bool> cut{false};
    std::atomic<int> inside{0};
    // Stops further callbacks from reaching the device, waiting (briefly) for one that
    // is inside it now.
    void Cut();
};

// The device in a callback, or null when the link is cut. Pair with Leave.
inline void* EnterCallback(void* user) {
    auto* link = static_cast<CallbackLink*>(user);
    link->inside.fetch_add(1);
    if (!link->cut.load()) return link->device;
    link->inside.fetch_sub(1);
    return nullptr;
}
inline void LeaveCallback(void* user) {
    static_cast<CallbackLink*>(user)->inside.fetch_sub(1);
}

// A stream with what it needs to live: the PortAudio start and the callback link.
struct StreamHold {
    PaStream* stream = nullptr;
    std::unique_ptr<PortAudioSystem> system;
    std::unique_ptr<CallbackLink> link;
    // Closes the stream at once (no time limit) and lets go of all.
    void Release();
};

// How long the window thread waits for a stream call. A healthy start takes tens of
// milliseconds, on a loaded machine a few hundred.
constexpr std::chrono::milliseconds kStreamCallLimit{1500};

// Runs call on hold's stream, waiting at most limit. True when it returned in time, with
// its answer in result. Otherwise the stream is given up: hold is emptied, the callbacks
// are cut off, and the call's thread closes the stream should the call ever return.
bool CallWithin(StreamHold& hold, PaError (*call)(PaStream*), PaError& result,
                std::chrono::milliseconds limit = kStreamCallLimit);

}  // namespace sky
