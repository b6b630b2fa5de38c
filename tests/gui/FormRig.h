// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window over sim devices and virtual time, in a fresh configuration directory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWindow>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/SimAircraftFeed.h"
#include "platform/sim/SimControls.h"
#include "platform/sim/SimDatagramSocket.h"
#include "platform/sim/SimDevices.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/VirtualClock.h"
#include "station/Station.h"
#include "support/ConfigDir.h"
#include "ui/MainWindow.h"

namespace sky::test {

// In tests an error escaping a handler fails the test rather than opening a message box
// that nobody would close.
inline void FailOnEscapedError(const std::string& message) {
    ADD_FAILURE() << "error escaped an event handler: " << message;
}

// Runs the event loop until pred holds or ms pass.
inline bool WaitUntil(const std::function<bool()>& pred, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Moves the pointer as a mouse would: the window delivers it to whatever is under it.
inline void MovePointer(QWidget* over, QPoint pos) {
    QWindow* window = over->window()->windowHandle();
    QTest::mouseMove(window, window->mapFromGlobal(over->mapToGlobal(pos)));
    QApplication::processEvents();
}

// Resizes the window so that its client area gets this size.
inline void ResizeClient(MainWindow& f, QSize size) {
    f.resize(f.size() + size - f.client()->size());
    ASSERT_TRUE(WaitUntil([&] { return f.client()->size() == size; }));
}

class FormRig {
public:
    // configText: the SKEDTONE.INI to start with; none when empty. `rig` keys through
    // Hamlib instead of the sim rig, and `dial` reads its dial, when given.
    explicit FormRig(const std::string& configText = {}, PttDevice* rig = nullptr,
                     RigReader* dial = nullptr) {
        if (!configText.empty()) config.Write(configText);
        FormDependencies deps;
        deps.input = &input;
        deps.output = &output;
        deps.serial = &serial;
        deps.rig = rig != nullptr ? rig : &rigPtt;
        deps.rigReader = dial;
        deps.messages = &messages;
        // The setup panel lists these instead of asking the machine.
        deps.listSoundDevices = [this] { return soundDevices; };
        deps.listRigModels = [] {
            return std::vector<RigModel>{
                {1, "Hamlib", "Dummy"}, {2, "Hamlib", "NET rigctl"}, {3073, "Icom", "IC-7300"}};
        };
        deps.help = &help;
        deps.configDirectory = config.path();
        deps.wallClock = &wall;
        deps.datagrams = &datagrams;
        // An aircraft feed the test fills, whatever the settings name, unless the test
        // opens feeds of its own.
        deps.openAircraftFeed = [this](const FeedChoice& choice) {
            if (openAircraftFeed) return openAircraftFeed(choice);
            auto feed = std::make_unique<SimAircraftFeed>();
            aircraftFeed = feed.get();
            return std::unique_ptr<AircraftFeed>(std::move(feed));
        };
        deps.makeTimer = [this](int ms, bool enabled, std::function<void()> handler) {
            auto timer = std::make_unique<SimTimer>(clock, ms, enabled);
            timer->SetHandler(std::move(handler));
            return timer;
        };
        form = std::make_unique<MainWindow>(deps);
    }

    MainWindow& f() { return *form; }
    Station& station() { return form->station(); }

    // Shows the window and waits for the start-up sequence that its activation runs.
    void Start() {
        form->show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(form.get());
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(form.get());
        WaitUntil([this] { return station().Activated(); });
    }

    // SKEDTONE.INI as the window left it; "<missing>" when there is none.
    std::string ReadConfig() const { return config.Read(); }

    ConfigDir config;
    VirtualClock clock;  // devices join it before the form's timers, as on the sim form
    SimEventLog log;
    SimSoundInput input{clock, &log};
    SimSoundOutput output{clock, &log};
    // 2026-12-16 04:15:00 UTC at virtual time 0.
    SimWallClock wall{clock, std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} +
                                 std::chrono::hours{4} + std::chrono::minutes{15}};
    SimSerialPort serial{&log};
    SimRig rigPtt{&log};
    std::vector<SoundDeviceEntry> soundDevices{
        {SoundDirection::Input, "default", SoundDeviceKind::Default},
        {SoundDirection::Input, "USB Audio CODEC", SoundDeviceKind::PortAudio},
        {SoundDirection::Output, "default", SoundDeviceKind::Default},
        {SoundDirection::Output, "alsa_output.usb-CODEC", SoundDeviceKind::SoundServer},
    };
    SimMessageSink messages;
    SimHelpViewer help;
    SimAircraftFeed* aircraftFeed = nullptr;  // the feed the station opened last
    AircraftFeedOpener openAircraftFeed;      // set: opens the feeds instead
    SimDatagramSocket datagrams;
    std::unique_ptr<MainWindow> form;  // last: goes first
};

}  // namespace sky::test
