// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/portaudio/StreamHold.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace sky {

void CallbackLink::Cut() {
    cut.store(true);
    // A callback already inside finishes its copy within a millisecond or so; one held
    // by a hung driver is not waited for beyond this.
    for (int i = 0; i < 200 && inside.load() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void StreamHold::Release() {
    if (stream != nullptr) Pa_CloseStream(stream);
    stream = nullptr;
    system.reset();
    link.reset();
}

namespace {

struct PendingCall {
    std::mutex mutex;
    std::condition_variable done;
    bool returned = false;
    bool givenUp = false;
    PaError result = paNoError;
    StreamHold hold;  // the stream, once given up
};

}  // namespace

bool CallWithin(StreamHold& hold, PaError (*call)(PaStream*), PaError& result,
                std::chrono::milliseconds limit) {
    if (hold.stream == nullptr) return false;
    auto pending = std::make_shared<PendingCall>();
    PaStream* const stream = hold.stream;
    try {
        std::thread([pending, call, stream] {
            const PaError r = call(stream);
            std::unique_lock lock(pending->mutex);
            pending->returned = true;
            pending->result = r;
            if (!pending->givenUp) {
                pending->done.notify_all();
                return;
            }
            // Given up meanwhile: this thread owns the stream now.
            StreamHold late = std::move(pending->hold);
            lock.unlock();
            Pa_AbortStream(late.stream);
            late.Release();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: call here, as before there were time limits.
        result = call(stream);
        return true;
    }
    std::unique_lock lock(pending->mutex);
    if (pending->done.wait_for(lock, limit, [&] { return pending->returned; })) {
        result = pending->result;
        return true;
    }
    if (hold.link) hold.link->Cut();
    pending->givenUp = true;
    pending->hold = std::move(hold);
    hold = StreamHold{};
    return false;
}

}  // namespace sky
