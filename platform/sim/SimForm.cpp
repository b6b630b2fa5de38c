/*
 * Builds a whole station on simulated controls and devices and lets a caller act as its operator.
 * The constructor puts the devices and timers on one virtual clock, gives the station plain
 * pointers to them and to the form's controls, and binds the timer ticks to the station last. From
 * then on, advancing the clock drives the station. The Set methods change a control and then call
 * the station's handler for it, while typing calls the handler first.
 */
#include "platform/sim/SimForm.h"

namespace sky {

namespace {
// Runs while the clock reference is being initialised, so ownClock_ must already be constructed.
// With a shared clock, own stays null and that clock must outlive the form, since the timers
// remove themselves from it when destroyed.
VirtualClock& ClockFor(const SimFormOptions& o, std::unique_ptr<VirtualClock>& own) {
    if (o.sharedClock) return *o.sharedClock;
    own = std::make_unique<VirtualClock>();
    return *own;
}
}  // namespace

SimForm::SimForm(const SimFormOptions& options) : clock(ClockFor(options, ownClock_)) {
    // Devices first, so that at equal times a completion is seen before a timer tick.
    input = std::make_unique<SimSoundInput>(clock, &log);
    output = std::make_unique<SimSoundOutput>(clock, &log);
    input->available = options.inputAvailable;
    output->available = options.outputAvailable;
    // The order of creation also decides ties between timers: at 100 ms the first three are all
    // due, and Timer1 fires before Timer2 and Timer3.
    Timer1 = std::make_unique<SimTimer>(clock, 100, true);
    Timer2 = std::make_unique<SimTimer>(clock, 10, true);
    Timer3 = std::make_unique<SimTimer>(clock, 2, true);
    Timer4 = std::make_unique<SimTimer>(clock, 1000, false);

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
    c.Timer1 = Timer1.get();
    c.Timer2 = Timer2.get();
    c.Timer3 = Timer3.get();
    c.Timer4 = Timer4.get();

    StationDevices d;
    d.Input = input.get();
    d.Output = output.get();
    d.Serial = &serial;
    d.Messages = &messages;
    d.Help = &help;
    d.ConfigDirectory = options.configDirectory;

    station_ = std::make_unique<Station>(c, d);
    Station* s = station_.get();
    // The handlers hold a bare pointer, so the clock must not be advanced once station_ is reset.
    Timer1->SetHandler([s] { s->Timer1Timer(); });
    Timer2->SetHandler([s] { s->Timer2Timer(); });
    Timer3->SetHandler([s] { s->Timer3Timer(); });
    Timer4->SetHandler([s] { s->Timer4Timer(); });
}

SimForm::~SimForm() {
    // The station closes its devices while timers and devices still exist, then goes
    // first, before anything it points to.
    station_->Shutdown();
    station_.reset();
}

void SimForm::TypeInto(SimTextBox& box, const std::string& keys) {
    for (char k : keys) {
        // Boxes are told apart by address; a box other than these two just receives the
        // characters.
        if (&box == &Memo4)
            station_->Memo4KeyPress(k);
        else if (&box == &Memo6)
            station_->Memo6KeyPress(k);
        // The character lands after the handler has run, so a handler that looks at the box finds
        // it without this key.
        box.Type(k);
    }
}

void SimForm::SetSpeed(int index) {
    RadioGroup3.SetItemIndex(index);
    station_->RadioGroup3Click();
}

void SimForm::SetWindowWidth(int index) {
    RadioGroup2.SetItemIndex(index);
    station_->RadioGroup2Click();
}

void SimForm::SetSensitivity(int position) {
    TrackBar1.SetPosition(position);
    station_->TrackBar1Change();
}

void SimForm::SetThreshold(int position) {
    TrackBar3.SetPosition(position);
    station_->TrackBar3Change();
}

}  // namespace sky
