// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/portaudio/PortAudioDevices.h"

#include <algorithm>
#include <cstring>

#include "platform/portaudio/PortAudioTrampoline.h"

namespace sky {

PortAudioOutput::~PortAudioOutput() {
    Close();
}

bool PortAudioOutput::Open(int rate, Client* client) {
    if (open_) return false;
    system_.emplace();
    fallbackNotice_.clear();
    if (system_->Ok())
        stream_ = OpenChosenStream(false, rate, deviceName_, fallbackNotice_,
                                   &PortAudioTrampoline::Output, this);
    if (stream_ == nullptr) {
        system_.reset();
        return false;
    }
    client_ = client;
    queued_.Clear();
    played_ = 0;
    stats_.Clear();
    running_ = false;
    open_ = true;
    return true;
}

void PortAudioOutput::Write(int index, const int16_t* data, int samples) {
    if (!open_ || data == nullptr || samples <= 0) return;
    if (!queued_.Push({index, data, samples})) return;
    if (running_) return;
    stats_.ForgetLastStart();
    running_ = Pa_StartStream(stream_) == paNoError;
}

void PortAudioOutput::Reset() {
    if (!open_) return;
    if (running_) {
        // Abort, not stop: what the driver has buffered is dropped, not played out.
        Pa_AbortStream(stream_);
        running_ = false;
    }
    while (const auto* front = queued_.Front()) {
        const int index = front->index;
        queued_.PopFront();
        if (client_) client_->OutputBlockDone(index);
    }
    played_ = 0;
}

void PortAudioOutput::Close() {
    if (!open_) return;
    Reset();
    Pa_CloseStream(stream_);
    stream_ = nullptr;
    system_.reset();
    client_ = nullptr;
    open_ = false;
}

void PortAudioOutput::OnCallback(int16_t* out, unsigned long frames, bool underflow) {
    const uint64_t start = SteadyNs();
    unsigned long left = frames;
    uint64_t completed = 0;
    while (left > 0) {
        const auto* front = queued_.Front();
        if (front == nullptr) break;
        const unsigned long rest = static_cast<unsigned long>(front->samples - played_);
        const unsigned long n = std::min(left, rest);
        std::memcpy(out, front->data + played_, n * sizeof(int16_t));
        out += n;
        played_ += static_cast<int>(n);
        left -= n;
        if (played_ == front->samples) {
            // The next block follows in the same callback: back to back, no gap.
            const int index = front->index;
            played_ = 0;
            queued_.PopFront();
            ++completed;
            if (client_) client_->OutputBlockDone(index);
        }
    }
    // Silence only while no block is queued.
    if (left > 0) std::memset(out, 0, left * sizeof(int16_t));
    stats_.Record(start, SteadyNs() - start, frames, left, completed, underflow);
}

}  // namespace sky
