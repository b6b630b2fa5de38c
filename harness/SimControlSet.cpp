// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/SimControlSet.h"

namespace sky {

std::vector<std::string> SimControlSet::SpeedCaptions() {
    std::vector<std::string> items;
    for (const SpeedProfile& p : kSpeedProfiles) items.emplace_back(p.caption);
    return items;
}

FormControls SimControlSet::Controls(Timer* timer1, Timer* timer2, Timer* timer3, Timer* timer4,
                                     Timer* timer5) {
    FormControls c;
    c.Button1 = &Button1;
    c.Button2 = &Button2;
    c.Button3 = &Button3;
    c.Button9 = &Button9;
    c.Panel1 = &Panel1;
    c.Panel2 = &Panel2;
    c.Panel3 = &Panel3;
    c.Panel4 = &Panel4;
    c.Label5 = &Label5;
    c.Label7 = &Label7;
    c.Label3 = &Label3;
    c.Label13 = &Label13;
    c.Label14 = &Label14;
    c.Memo1 = &Memo1;
    c.Memo2 = &Memo2;
    c.Memo3 = &Memo3;
    c.Memo4 = &Memo4;
    c.Memo5 = &Memo5;
    c.Memo6 = &Memo6;
    c.RadioGroup1 = &RadioGroup1;
    c.RadioGroup2 = &RadioGroup2;
    c.RadioGroup3 = &RadioGroup3;
    c.TrackBar1 = &TrackBar1;
    c.TrackBar3 = &TrackBar3;
    c.SetUp1 = &SetUp1;
    c.Image2 = &Image2;
    c.Image3 = &Image3;
    c.Timer1 = timer1;
    c.Timer2 = timer2;
    c.Timer3 = timer3;
    c.Timer4 = timer4;
    c.Timer5 = timer5;
    return c;
}

}  // namespace sky
