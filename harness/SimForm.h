// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole station on sim controls and sim devices, on one virtual clock: the form
// the tests and the offline tool drive.
#include <memory>
#include <string>
#include <vector>

#include "harness/SimControlSet.h"
#include "platform/sim/SimAircraftFeed.h"
#include "platform/sim/SimControls.h"
#include "platform/sim/SimDatagramSocket.h"
#include "platform/sim/SimDevices.h"
#include "platform/sim/SimRigReader.h"
#include "platform/sim/VirtualClock.h"
#include "station/FormTimers.h"
#include "station/Station.h"

namespace sky {

struct SimFormOptions {
    std::string configDirectory;  // "" = working directory
    bool outputAvailable = true;
    bool inputAvailable = true;
    VirtualClock* sharedClock = nullptr;   // several stations on one clock
    bool rememberSettings = false;         // keep SKYPRINT.INI as the window does
    const WallClock* wallClock = nullptr;  // UTC; nullptr: the system's clock
    // The UDP messages' socket; nullptr: the form's own sim socket (`datagrams`).
    DatagramSocket* datagrams = nullptr;
    // The rig keyed through Hamlib; nullptr: the form's sim rig.
    PttDevice* rig = nullptr;
    // The rig's dial as CAT reads it; nullptr: the form's sim reader (`dial`).
    RigReader* dialReader = nullptr;
    // Opens the ADS-B feed the settings name; empty: a sim feed (`aircraftFeed`).
    AircraftFeedOpener openAircraftFeed = nullptr;
};

class SimForm : public SimControlSet {
    // First member: the clock reference below may point into it.
    std::unique_ptr<VirtualClock> ownClock_;

public:
    explicit SimForm(const SimFormOptions& options = {});
    ~SimForm();

    VirtualClock& clock;
    SimEventLog log;

    std::unique_ptr<SimSoundInput> input;
    std::unique_ptr<SimSoundOutput> output;
    SimSerialPort serial{&log};
    SimRig rig{&log};
    SimRigReader dial;  // the dial of the rig that keys, as CAT would read it
    SimMessageSink messages;
    SimHelpViewer help;
    SimDatagramSocket datagrams;
    // The sim feed the station opened last (owned by the station); nullptr before any.
    SimAircraftFeed* aircraftFeed = nullptr;
    std::vector<FeedChoice> feedsOpened;
    // A server's Close as the window would take it: whether it asked first, in order.
    std::vector<bool> closeRequests;

    Station& station() { return *station_; }
    // The form's timers (FormTimers.h), owned by the form.
    SimTimer *AnalysisTimer = nullptr, *RefillTimer = nullptr, *CaptureTimer = nullptr,
             *IdentLockTimer = nullptr, *WatchdogTimer = nullptr, *SkedTimer = nullptr;

    // The operator's actions, routed as the window routes them.
    void TypeInto(SimTextBox& box, const std::string& keys);  // through the key handlers
    void TypeSend(const std::string& keys) { TypeInto(SendBox, keys); }
    void SetSpeed(int index);
    void SetWindowWidth(int index);
    void SetSensitivity(int position);
    void SetThreshold(int position);

private:
    std::unique_ptr<FormTimers> timers_;  // before the station, which holds them
    std::unique_ptr<Station> station_;
};

}  // namespace sky
