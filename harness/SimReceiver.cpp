// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/SimReceiver.h"

namespace sky {

namespace {
// Runs a receiver without a station, on a sim input and two timers that share one virtual clock.
// Analysis ticks drive the receiver and add their results to running totals, while capture ticks
// are simply passed on. Nothing is started by construction: Start has to be called.
VirtualClock& ClockFor(const SimReceiverOptions& o, std::unique_ptr<VirtualClock>& own) {
    if (o.sharedClock) return *o.sharedClock;
    own = std::make_unique<VirtualClock>();
    return *own;
}
}  // namespace

SimReceiver::SimReceiver(const SimReceiverOptions& options)
    : clock(ClockFor(options, ownClock_)),
      wallClock(clock, std::chrono::sys_days{std::chrono::year{2025} / 6 / 1}) {
    input = std::make_unique<SimSoundInput>(clock, &log);
    input->available = options.inputAvailable;
    AnalysisTimer = std::make_unique<SimTimer>(clock, form::kAnalysisTimer.intervalMs,
                                               form::kAnalysisTimer.enabled);
    CaptureTimer = std::make_unique<SimTimer>(clock, form::kCaptureTimer.intervalMs,
                                              form::kCaptureTimer.enabled);
    notices_ = std::make_unique<NoticeBoard>(wallClock, NoticeLine, messages);
    receiver_ = std::make_unique<Receiver>(
        ReceiveControls{&RasterView, &WaterfallView, &LowerEdgeLabel, &UpperEdgeLabel,
                        &HoverReadout, &HoverValue, &SensitivityEcho, &ThresholdEcho,
                        AnalysisTimer.get(), CaptureTimer.get()},
        *input, *notices_, wallClock);
    AnalysisTimer->SetHandler([this] {
        const ReceivedBlocks got = receiver_->AnalysisTick();
        // endBlock is one past the last block: first 10 and end 13 add 3, and equal values add
        // nothing.
        blocksReported += got.endBlock - got.firstBlock;
        inkedTicks += got.inked ? 1 : 0;
        linesCompleted += got.lineComplete ? 1 : 0;
    });
    Receiver* r = receiver_.get();
    CaptureTimer->SetHandler([r] { r->CaptureTick(); });
}

SimReceiver::~SimReceiver() {
    // The input closes while the timers and the device still exist.
    receiver_->Close();
    // Both handlers reach into the receiver, so the timers are stopped before it is destroyed.
    AnalysisTimer->SetEnabled(false);
    CaptureTimer->SetEnabled(false);
    receiver_.reset();
}

void SimReceiver::Start() {
    // The speed is set on every start, so a caller need not choose one first.
    receiver_->SetSpeed(form::kStartSpeed);
    receiver_->Start();
}

}  // namespace sky
