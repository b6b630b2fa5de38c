// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/portaudio/PortAudioDevices.h"

#include <algorithm>
#include <cstring>

#include "platform/portaudio/PortAudioTrampoline.h"

namespace sky {

PortAudioInput::~PortAudioInput() {
    Close();
}

bool RunningStreamDead(void* stream, uint64_t lastNs, uint64_t nowNs) {
    if (stream == nullptr || Pa_IsStreamActive(stream) != 1) return true;
    return nowNs > lastNs && static_cast<double>(nowNs - lastNs) > kStallSeconds * 1e9;
}

bool PortAudioInput::Open(int rate, Client* client) {
    if (open_) return false;
    hold_.system = std::make_unique<PortAudioSystem>();
    hold_.link = std::make_unique<CallbackLink>(this);
    fallbackNotice_.clear();
    if (hold_.system->Ok())
        hold_.stream = OpenChosenStream(true, rate, deviceName_, fallbackNotice_,
                                        &PortAudioTrampoline::Input, hold_.link.get());
    if (hold_.stream == nullptr) {
        hold_.Release();
        return false;
    }
    dead_ = false;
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

bool PortAudioInput::Dead() const {
    if (!open_ || dead_) return dead_;
    if (running_)
        dead_ = RunningStreamDead(hold_.stream, std::max(stats_.LastStartNs(), runningSinceNs_),
                                  SteadyNs());
    return dead_;
}

void PortAudioInput::Start() {
    // A dead stream is never started again: that call waits for ever.
    if (!open_ || running_ || dead_) return;
    stats_.ForgetLastStart();
    runningSinceNs_ = SteadyNs();
    PaError err = paNoError;
    if (!CallWithin(hold_, &Pa_StartStream, err)) dead_ = true;
    running_ = !dead_ && err == paNoError;
}

void PortAudioInput::Stop() {
    if (!open_ || !running_) return;
    // Once the stream has stopped the callback is done with the ring, and this thread
    // may take the buffer that was being filled. A stream that will not stop in time is
    // given up, its callbacks cut off: the ring is this thread's all the same.
    Dead();
    PaError err = paNoError;
    if (!CallWithin(hold_, &Pa_StopStream, err)) dead_ = true;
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
    PaError err = paNoError;
    CallWithin(hold_, &Pa_CloseStream, err);
    hold_.stream = nullptr;  // closed, or given up
    hold_.Release();
    client_ = nullptr;
    dead_ = false;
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
