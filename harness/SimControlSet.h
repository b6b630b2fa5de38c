// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form's controls as in-memory objects, in their start-up state, named as FormControls
// names them (BuildFormControls takes them from here). Used with sim devices in virtual time
// (SimForm) and with real devices on the real clock (the command-line tool's live commands).
#include <string>
#include <vector>

#include "platform/sim/SimControls.h"
#include "station/FormDefinition.h"

namespace sky {

struct SimControlSet {
    SimFocus focus;
    SimButton TransmitButton{form::kTxOn}, BeaconButton{form::kBeaconOn}, IdentButton{form::kCwId},
        TuneButton{form::kTuneUp};
    SimPanel SetupPanel{false}, HoverReadout{true}, TxSign{false}, BeaconSign{false};
    SimLabel LowerEdgeLabel{ProfileFor(form::kStartSpeed).lowerLabel, 0};
    SimLabel UpperEdgeLabel{ProfileFor(form::kStartSpeed).upperLabel,
                            ProfileFor(form::kStartSpeed).upperLabelLeft},
        HoverValue{"", form::kHoverValueLeft}, NoticeLine{"", form::kNoticeLeft},
        PttReadout{"", form::kPttReadoutLeft};
    SimTextBox SensitivityEcho{focus}, ThresholdEcho{focus}, CallsignBox{focus}, SendBox{focus},
        SentBox{focus}, BeaconBox{focus};
    SimRadioGroup PttPortGroup{{form::kPttItems.begin(), form::kPttItems.end()},
                               form::kPttStartItem};
    SimRadioGroup WindowWidthGroup{{form::kWindowItems.begin(), form::kWindowItems.end()},
                                   form::kWindowStartItem};
    SimRadioGroup SpeedGroup{SpeedCaptions(), ItemOf(form::kStartSpeed)};
    SimTrackBar SensitivitySlider{form::kSensitivity.min, form::kSensitivity.max,
                                  form::kSensitivity.position},
        ThresholdSlider{form::kThreshold.min, form::kThreshold.max, form::kThreshold.position};
    SimMenuItem SetupItem;
    SimImage RasterView{form::kRasterWidth, form::kRasterHeight},
        WaterfallView{form::kWaterfallWidth, form::kWaterfallHeight};

private:
    static std::vector<std::string> SpeedCaptions();
};

}  // namespace sky
