// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form's controls as in-memory objects, in their start-up state, and the bundle the
// station is built over. Used with sim devices in virtual time (SimForm) and with real
// devices on the real clock (the command-line tool's live commands).
#include <string>
#include <vector>

#include "platform/sim/SimControls.h"
#include "station/FormDefinition.h"
#include "station/Station.h"

namespace sky {

struct SimControlSet {
    SimFocus focus;
    SimButton Button1{form::kTxOn}, Button2{form::kBeaconOn}, Button3{form::kCwId},
        Button9{form::kTuneUp};
    SimPanel Panel1{false}, Panel2{true}, Panel3{false}, Panel4{false};
    SimLabel Label3{ProfileFor(form::kStartSpeed).lowerLabel, 0};
    SimLabel Label5{ProfileFor(form::kStartSpeed).upperLabel,
                    ProfileFor(form::kStartSpeed).upperLabelLeft},
        Label7{"", form::kHoverValueLeft}, Label13{"", form::kNoticeLeft},
        Label14{"", form::kPttReadoutLeft};
    SimTextBox Memo1{focus}, Memo2{focus}, Memo3{focus}, Memo4{focus}, Memo5{focus}, Memo6{focus};
    SimRadioGroup RadioGroup1{{form::kPttItems.begin(), form::kPttItems.end()},
                              form::kPttStartItem};
    SimRadioGroup RadioGroup2{{form::kWindowItems.begin(), form::kWindowItems.end()},
                              form::kWindowStartItem};
    SimRadioGroup RadioGroup3{SpeedCaptions(), ItemOf(form::kStartSpeed)};
    SimTrackBar TrackBar1{form::kSensitivity.min, form::kSensitivity.max,
                          form::kSensitivity.position},
        TrackBar3{form::kThreshold.min, form::kThreshold.max, form::kThreshold.position};
    SimMenuItem SetUp1;
    SimImage Image2{form::kRasterWidth, form::kRasterHeight},
        Image3{form::kWaterfallWidth, form::kWaterfallHeight};

    // The controls with the four timers given.
    FormControls Controls(Timer* timer1, Timer* timer2, Timer* timer3, Timer* timer4,
                          Timer* timer5);

private:
    static std::vector<std::string> SpeedCaptions();
};

}  // namespace sky
