// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/SimControlSet.h"

namespace sky {

std::vector<std::string> SimControlSet::SpeedCaptions() {
    std::vector<std::string> items;
    for (const SpeedProfile& p : kSpeedProfiles) items.emplace_back(p.caption);
    return items;
}

FormControls SimControlSet::Controls(Timer* analysisTimer, Timer* refillTimer, Timer* captureTimer,
                                     Timer* identLockTimer, Timer* watchdogTimer) {
    FormControls c;
    c.TransmitButton = &TransmitButton;
    c.BeaconButton = &BeaconButton;
    c.IdentButton = &IdentButton;
    c.TuneButton = &TuneButton;
    c.SetupPanel = &SetupPanel;
    c.HoverReadout = &HoverReadout;
    c.TxSign = &TxSign;
    c.BeaconSign = &BeaconSign;
    c.UpperEdgeLabel = &UpperEdgeLabel;
    c.HoverValue = &HoverValue;
    c.LowerEdgeLabel = &LowerEdgeLabel;
    c.NoticeLine = &NoticeLine;
    c.PttReadout = &PttReadout;
    c.SensitivityEcho = &SensitivityEcho;
    c.ThresholdEcho = &ThresholdEcho;
    c.CallsignBox = &CallsignBox;
    c.SendBox = &SendBox;
    c.SentBox = &SentBox;
    c.BeaconBox = &BeaconBox;
    c.PttPortGroup = &PttPortGroup;
    c.WindowWidthGroup = &WindowWidthGroup;
    c.SpeedGroup = &SpeedGroup;
    c.SensitivitySlider = &SensitivitySlider;
    c.ThresholdSlider = &ThresholdSlider;
    c.SetupItem = &SetupItem;
    c.RasterView = &RasterView;
    c.WaterfallView = &WaterfallView;
    c.AnalysisTimer = analysisTimer;
    c.RefillTimer = refillTimer;
    c.CaptureTimer = captureTimer;
    c.IdentLockTimer = identLockTimer;
    c.WatchdogTimer = watchdogTimer;
    return c;
}

}  // namespace sky
