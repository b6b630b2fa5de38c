// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A receiver alone on sim controls and a sim input, on one virtual clock: what the
// receive tests, the benchmarks and the offline decoder drive.
#include <memory>

#include "platform/sim/SimControls.h"
#include "platform/sim/SimDevices.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/VirtualClock.h"
#include "station/FormDefinition.h"
#include "station/NoticeBoard.h"
#include "station/Receiver.h"

namespace sky {

struct SimReceiverOptions {
    bool inputAvailable = true;
    VirtualClock* sharedClock = nullptr;
};

class SimReceiver {
    // First member: the clock reference below may point into it.
    std::unique_ptr<VirtualClock> ownClock_;

public:
    explicit SimReceiver(const SimReceiverOptions& options = {});
    ~SimReceiver();
    SimReceiver(const SimReceiver&) = delete;
    SimReceiver& operator=(const SimReceiver&) = delete;

    VirtualClock& clock;
    // UTC for the notices: virtual time from a fixed day on.
    SimWallClock wallClock;
    SimEventLog log;
    // Before the timers, so that at equal times a completion is seen before a tick.
    std::unique_ptr<SimSoundInput> input;
    std::unique_ptr<SimTimer> AnalysisTimer, CaptureTimer;
    SimFocus focus;
    SimLabel LowerEdgeLabel{ProfileFor(form::kStartSpeed).lowerLabel, 0};
    SimLabel UpperEdgeLabel{ProfileFor(form::kStartSpeed).upperLabel,
                            ProfileFor(form::kStartSpeed).upperLabelLeft};
    SimLabel HoverValue{"", form::kHoverValueLeft}, NoticeLine{"", form::kNoticeLeft};
    SimPanel HoverReadout{true};
    SimTextBox SensitivityEcho{focus}, ThresholdEcho{focus};
    SimImage RasterView{form::kRasterWidth, form::kRasterHeight},
        WaterfallView{form::kWaterfallWidth, form::kWaterfallHeight};
    SimMessageSink messages;

    // What the analysis ticks reported, summed.
    uint32_t blocksReported = 0;  // analysed, not passed over
    int inkedTicks = 0;
    int linesCompleted = 0;

    Receiver& receiver() { return *receiver_; }
    NoticeBoard& notices() { return *notices_; }
    // The receive start as the station makes it: the start speed set, then the input
    // opened; later speeds rebuild around a running input.
    void Start();

private:
    std::unique_ptr<NoticeBoard> notices_;
    std::unique_ptr<Receiver> receiver_;
};

}  // namespace sky
