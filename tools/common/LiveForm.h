// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole station on the real sound card, the real clock and, when asked, a real PTT (a
// serial port or a rig through Hamlib), without a window: the controls are in-memory, the
// timers run on a RealTimeClock on the calling thread. Used by the live commands of
// skyprint-wav.
#include <memory>
#include <string>
#include <vector>

#include "harness/SimControlSet.h"
#include "platform/hamlib/HamlibPtt.h"
#include "platform/portaudio/PortAudioDevices.h"
#include "platform/posix/PosixSerialPtt.h"
#include "platform/posix/RealTimeClock.h"
#include "platform/sim/SimControls.h"
#include "station/FormTimers.h"
#include "station/Station.h"

namespace sky {

// Warnings and notices go to stderr at once; everything is also kept for the caller.
class StderrMessageSink : public MessageSink {
public:
    void Warning(const std::string& text, const std::string& title) override;
    void Information(const std::string& text, const std::string& title) override;
    void Notice(const std::string& text, const std::string& utc) override;
    bool Warned(const std::string& text) const;
    bool quiet = false;  // keep, but do not print
    std::vector<std::string> warnings;
};

class NoHelpViewer : public HelpViewer {
public:
    void OpenPage(const std::string&) override {}
};

class LiveForm : public SimControlSet {
public:
    // configDirectory: where SKEDTONE.INI is looked for (FormActivate only).
    explicit LiveForm(const std::string& configDirectory);
    ~LiveForm();
    LiveForm(const LiveForm&) = delete;
    LiveForm& operator=(const LiveForm&) = delete;

    Station& station() { return *station_; }
    RealTimeClock clock;
    PortAudioInput input;
    PortAudioOutput output;
    PosixSerialPtt serial;
    HamlibPtt rig;
    StderrMessageSink messages;

private:
    NoHelpViewer help_;
    std::unique_ptr<FormTimers> timers_;  // before the station, which holds them
    std::unique_ptr<Station> station_;
};

}  // namespace sky
