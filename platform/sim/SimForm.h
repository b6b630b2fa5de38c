#pragma once
// A whole station on sim controls and sim devices, on one virtual clock: the form
// the tests and the offline tool drive.
#include <memory>
#include <string>

#include "platform/sim/SimControls.h"
#include "platform/sim/SimDevices.h"
#include "platform/sim/VirtualClock.h"
#include "station/Station.h"

namespace sky {

struct SimFormOptions {
    std::string configDirectory;  // "" = working directory
    bool outputAvailable = true;
    bool inputAvailable = true;
    VirtualClock* sharedClock = nullptr;  // several stations on one clock
};

class SimForm {
    // First member: the clock reference below may point into it.
    std::unique_ptr<VirtualClock> ownClock_;

public:
    explicit SimForm(const SimFormOptions& options = {});
    ~SimForm();

    VirtualClock& clock;
    SimEventLog log;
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
    std::unique_ptr<SimTimer> Timer1, Timer2, Timer3, Timer4;

    std::unique_ptr<SimSoundInput> input;
    std::unique_ptr<SimSoundOutput> output;
    SimSerialPort serial{&log};
    SimMessageSink messages;
    SimHelpViewer help;

    Station& station() { return *station_; }

    // The operator's actions, routed as the window routes them.
    void TypeInto(SimTextBox& box, const std::string& keys);  // through the key handlers
    void TypeSend(const std::string& keys) { TypeInto(Memo4, keys); }
    void SetSpeed(int index);
    void SetWindowWidth(int index);
    void SetSensitivity(int position);
    void SetThreshold(int position);

private:
    std::unique_ptr<Station> station_;
};

}  // namespace sky
