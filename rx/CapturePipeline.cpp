// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/CapturePipeline.h"

#include <algorithm>

#include "base/ProgramInfo.h"

namespace sky {

CapturePipeline::CapturePipeline(SoundInput& device, MessageSink& messages, Timer& captureTimer)
    : device_(device), messages_(messages), captureTimer_(captureTimer) {}

void CapturePipeline::OpenAudioInput(int rate) {
    if (open_) return;
    if (!TryOpenAudioInput(rate))
        messages_.Warning("Cannot Open Audio Input Device", kProgramTitle);
}

bool CapturePipeline::TryOpenAudioInput(int rate) {
    if (open_) return true;
    if (!device_.Open(rate, this)) return false;
    // Set before the buffers are queued, since QueueInputBuffers does nothing while open_ is
    // false. The buffers go in before Start so that the first samples have somewhere to land.
    open_ = true;
    QueueInputBuffers();
    device_.Start();
    WarnOfFallback();
    return true;
}

void CapturePipeline::WarnOfFallback() {
    const std::string text = fallback_.Take(device_.FallbackNotice());
    if (!text.empty()) messages_.Warning(text, kProgramTitle);
}

void CapturePipeline::QueueInputBuffers() {
    if (!open_) return;
    // Buffer i starts i blocks into the one array: buffer 3 at sample 12288.
    for (int i = 0; i < kBuffers; ++i)
        device_.AddBuffer(i, deviceBlock_.data() + i * kBlockSamples, kBlockSamples);
}

void CapturePipeline::CloseAudioInput() {
    if (!open_) return;
    device_.Stop();
    device_.Reset();
    // The device's counts are added to the totals before it is closed. Losses adds the live counts
    // only while open_ is true, so nothing is counted twice.
    lostBefore_ += device_.LostSamples();
    overflowsBefore_ += device_.Overflows();
    device_.Close();
    open_ = false;
}

CaptureLosses CapturePipeline::Losses() const {
    CaptureLosses l;
    l.lostSamples = lostBefore_ + (open_ ? device_.LostSamples() : 0);
    l.overflows = overflowsBefore_ + (open_ ? device_.Overflows() : 0);
    l.dropped = dropped_.load();
    l.late = late_;
    return l;
}

void CapturePipeline::StopInput() {
    if (open_) device_.Stop();
}

void CapturePipeline::StartInput() {
    if (open_ && !device_.Dead()) device_.Start();
}

void CapturePipeline::ClearCompletedQueue() {
    // Counted before the clear so that Completions still adds up. The buffers let go are not
    // handed back to the device here; QueueInputBuffers does that.
    cleared_ += static_cast<uint32_t>(completed_.Count());
    completed_.Clear();
}

void CapturePipeline::TakeCapturedBuffer(int bufferIndex) {
    captureStarted_ = true;
    completions_.fetch_add(1);
    // Only this thread pushes: a full queue now drops this one.
    if (completed_.Count() >= CompletedQueue::kEntries) dropped_.fetch_add(1);
    completed_.Push(bufferIndex);
}

// Takes at most one block per tick, with the timer off meanwhile.
void CapturePipeline::CaptureTick() {
    if (completed_.Empty()) return;
    captureTimer_.SetEnabled(false);
    // With eight buffers, four waiting already counts as late.
    if (completed_.Count() >= kLateBacklog) ++late_;
    ++blocksPumped_;
    const int b = completed_.Front();
    // An index out of range is popped and counted as pumped, but nothing is copied or handed back.
    if (b >= 0 && b < kBuffers) {
        const int16_t* src = deviceBlock_.data() + b * kBlockSamples;
        // Copied before the buffer goes back, because the device may then overwrite it. The slot
        // follows the block count, not the buffer index: block 10 goes to slot 2.
        std::copy(src, src + kBlockSamples, ring_[blocksCaptured_ % kBuffers].begin());
        ++blocksCaptured_;
        if (open_) device_.AddBuffer(b, deviceBlock_.data() + b * kBlockSamples, kBlockSamples);
    }
    completed_.Pop();
    captureTimer_.SetEnabled(true);
}

}  // namespace sky
