// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/portaudio/PortAudioDevices.h"

#include <algorithm>
#include <cstring>

#include "platform/portaudio/PortAudioTrampoline.h"

namespace sky {

PortAudioInput::~PortAudioInput() {
    Close();
}

bool PortAudioInput::Open(int rate, Client* client) {
    if (open_) return false;
    system_.emplace();
    fallbackNotice_.clear();
    if (system_->Ok())
        stream_ = OpenChosenStream(true, rate, deviceName_, fallbackNotice_,
                                   &PortAudioTrampoline::Input, this);
    if (stream_ == nullptr) {
        system_.reset();
        return false;
    }
    client_ = client;
    signal_ = nextSignal_;
    held_.Clear();
    filled_ = 0;
    stats_.Clear();
    running_ = false;
    open_ = true;
    return true;
}

void PortAudioInput::AddBuffer(int index, int16_t* data, int samples) {
    if (!open_ || data == nullptr || samples <= 0) return;
    // A buffer the device still holds stays queued once. The callback may complete it
    // right after this look; then that completion answers the earlier hand-over.
    if (held_.Holds(index)) return;
    held_.Push({index, data, samples});
}

void PortAudioInput::Start() {
    if (!open_ || running_) return;
    stats_.ForgetLastStart();
    running_ = Pa_StartStream(stream_) == paNoError;
}

void PortAudioInput::Stop() {
    if (!open_ || !running_) return;
    // Once the stream has stopped the callback is done with the ring, and this thread
    // may take the buffer that was being filled.
    Pa_StopStream(stream_);
    running_ = false;
    if (held_.Front() == nullptr) return;
    filled_ = 0;
    CompleteFront();
}

void PortAudioInput::CompleteFront() {
    // Off the ring before the client hears of it, so that the client may hand the
    // buffer straight back.
    const int index = held_.Front()->index;
    held_.PopFront();
    if (client_) client_->InputBufferDone(index);
    if (signal_) signal_->Notify();
}

void PortAudioInput::Reset() {
    if (!open_) return;
    Stop();
    while (held_.Front() != nullptr) CompleteFront();
    filled_ = 0;
}

void PortAudioInput::Close() {
    if (!open_) return;
    Reset();
    Pa_CloseStream(stream_);
    stream_ = nullptr;
    system_.reset();
    client_ = nullptr;
    open_ = false;
}

void PortAudioInput::OnCallback(const int16_t* in, unsigned long frames, bool overflow) {
    const uint64_t start = SteadyNs();
    unsigned long left = frames;
    uint64_t completed = 0;
    while (left > 0) {
        const auto* front = held_.Front();
        if (front == nullptr) break;  // starved: this audio is lost
        const unsigned long room = static_cast<unsigned long>(front->samples - filled_);
        const unsigned long n = std::min(left, room);
        int16_t* dst = front->data + filled_;
        if (in != nullptr) {
            std::memcpy(dst, in, n * sizeof(int16_t));
            in += n;
        } else {
            std::memset(dst, 0, n * sizeof(int16_t));
        }
        filled_ += static_cast<int>(n);
        left -= n;
        if (filled_ == front->samples) {
            filled_ = 0;
            ++completed;
            CompleteFront();
        }
    }
    stats_.Record(start, SteadyNs() - start, frames, left, completed, overflow);
}

}  // namespace sky
