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
    hold_.system = std::make_unique<PortAudioSystem>();
    hold_.link = std::make_unique<CallbackLink>(this);
    fallbackNotice_.clear();
    if (hold_.system->Ok())
        hold_.stream = OpenChosenStream(false, rate, deviceName_, fallbackNotice_,
                                        &PortAudioTrampoline::Output, hold_.link.get());
    if (hold_.stream == nullptr) {
        hold_.Release();
        return false;
    }
    dead_ = false;
    client_ = client;
    signal_ = nextSignal_;
    queued_.Clear();
    copied_ = 0;
    // Here, not in the callback: the callback allocates nothing.
    ahead_.assign(static_cast<size_t>(rate * kPlayAheadSeconds) + 1, 0);
    aheadRead_ = 0;
    aheadLevel_ = 0;
    aheadShown_.store(0, std::memory_order_relaxed);
    stats_.Clear();
    running_ = false;
    open_ = true;
    return true;
}

void PortAudioOutput::Write(int index, const int16_t* data, int samples) {
    if (!open_ || data == nullptr || samples <= 0) return;
    if (!queued_.Push({index, data, samples})) return;
    // A dead stream is never started again: that call waits for ever.
    if (running_ || dead_) return;
    stats_.ForgetLastStart();
    runningSinceNs_ = SteadyNs();
    PaError err = paNoError;
    if (!CallWithin(hold_, &Pa_StartStream, err)) dead_ = true;
    running_ = !dead_ && err == paNoError;
}

bool PortAudioOutput::Dead() const {
    if (!open_ || dead_) return dead_;
    if (running_)
        dead_ = RunningStreamDead(hold_.stream, std::max(stats_.LastStartNs(), runningSinceNs_),
                                  SteadyNs());
    return dead_;
}

void PortAudioOutput::Reset() {
    if (!open_) return;
    if (running_) {
        // Abort, not stop: what the driver has buffered is dropped, not played out. A
        // stream that will not abort in time is given up, its callbacks cut off.
        PaError err = paNoError;
        if (!CallWithin(hold_, &Pa_AbortStream, err)) dead_ = true;
        running_ = false;
    }
    while (const auto* front = queued_.Front()) {
        const int index = front->index;
        queued_.PopFront();
        if (client_) client_->OutputBlockDone(index);
        if (signal_) signal_->Notify();
    }
    copied_ = 0;
    aheadRead_ = 0;
    aheadLevel_ = 0;
    aheadShown_.store(0, std::memory_order_relaxed);
}

uint64_t PortAudioOutput::Underruns() const {
    const CallbackStatsSnapshot s = stats_.Snapshot();
    return s.starved + s.xruns;
}

void PortAudioOutput::Close() {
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

uint64_t PortAudioOutput::TakeWritten() {
    const size_t size = ahead_.size();
    uint64_t completed = 0;
    while (aheadLevel_ < size) {
        const auto* front = queued_.Front();
        if (front == nullptr) break;
        const size_t rest = static_cast<size_t>(front->samples - copied_);
        const size_t n = std::min(size - aheadLevel_, rest);
        const size_t write = (aheadRead_ + aheadLevel_) % size;
        const size_t first = std::min(n, size - write);
        const int16_t* src = front->data + copied_;
        std::memcpy(ahead_.data() + write, src, first * sizeof(int16_t));
        std::memcpy(ahead_.data(), src + first, (n - first) * sizeof(int16_t));
        aheadLevel_ += n;
        copied_ += static_cast<int>(n);
        if (copied_ == front->samples) {
            // Off the ring before the client hears of it, so that it may write the block
            // again at once.
            const int index = front->index;
            copied_ = 0;
            queued_.PopFront();
            ++completed;
            if (client_) client_->OutputBlockDone(index);
            if (signal_) signal_->Notify();
        }
    }
    return completed;
}

void PortAudioOutput::OnCallback(int16_t* out, unsigned long frames, bool underflow) {
    const uint64_t start = SteadyNs();
    uint64_t completed = TakeWritten();
    const size_t size = ahead_.size();
    const size_t n = std::min(static_cast<size_t>(frames), aheadLevel_);
    const size_t first = std::min(n, size - aheadRead_);
    std::memcpy(out, ahead_.data() + aheadRead_, first * sizeof(int16_t));
    std::memcpy(out + first, ahead_.data(), (n - first) * sizeof(int16_t));
    aheadRead_ = (aheadRead_ + n) % size;
    aheadLevel_ -= n;
    // Silence only when nothing written is left: the blocks play back to back.
    const unsigned long left = frames - static_cast<unsigned long>(n);
    if (left > 0) std::memset(out + n, 0, left * sizeof(int16_t));
    // The room just played is filled again at once, so the ring stays full.
    completed += TakeWritten();
    aheadShown_.store(aheadLevel_, std::memory_order_relaxed);
    stats_.Record(start, SteadyNs() - start, frames, left, completed, underflow);
}

}  // namespace sky
