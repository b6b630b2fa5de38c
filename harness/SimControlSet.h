#pragma once
// The form's controls as in-memory objects, in their start-up state, and the bundle the
// station is built over. Used with sim devices in virtual time (SimForm) and with real
// devices on the real clock (the command-line tool's live commands).
#include "platform/sim/SimControls.h"
#include "station/Station.h"

namespace sky {

struct SimControlSet {
    SimFocus focus;
    SimButton Button1{"Tx ON"}, Button2{"Beacon ON"}, Button3{"CW I/D"}, Button9{"Tune Up"};
    SimPanel Panel1{false}, Panel2{true}, Panel3{false}, Panel4{false};
    SimLabel Label5{"1506 Hz", 568}, Label7{"", 112};
    SimTextBox Memo1{focus}, Memo2{focus}, Memo3{focus}, Memo4{focus}, Memo5{focus}, Memo6{focus};
    SimRadioGroup RadioGroup1{{"COM 1", "COM 2", "COM 3", "COM 4", "NONE"}, 4};
    SimRadioGroup RadioGroup2{{"100Hz.", "250Hz.", "500Hz."}, 0};
    SimRadioGroup RadioGroup3{{"3   Char/min.", "6   Char/min.", "12 Char/min."}, 0};
    SimTrackBar TrackBar1{1, 100, 20}, TrackBar3{0, 100, 0};
    SimMenuItem SetUp1;
    SimImage Image2{521, 433}, Image3{600, 81};

    // The controls with the four timers given.
    FormControls Controls(Timer* timer1, Timer* timer2, Timer* timer3, Timer* timer4);
};

}  // namespace sky
