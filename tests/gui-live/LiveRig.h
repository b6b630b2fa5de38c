// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window as the program builds it, on the real sound input and output, PTT
// through Hamlib and the window's own QTimers; only the serial port, the message boxes
// and the help viewer are sim ones, so that no port of the machine is keyed and no box
// waits for a click. What SKEDTONE.INI names decides the PTT: NONE keys nothing, a
// rigctld method keys the daemon a test starts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "config/Configuration.h"
#include "platform/hamlib/HamlibPtt.h"
#include "platform/portaudio/PortAudioDevices.h"
#include "platform/sim/SimControls.h"
#include "platform/sim/SimDevices.h"
#include "station/Station.h"
#include "ui/MainWindow.h"

namespace sky::live {

// The child role: this binary run again with no sound server to reach.
constexpr const char* kRoleVariable = "SKYPRINT_GUI_LIVE_ROLE";
constexpr const char* kNoServerRole = "no-sound-server";
constexpr const char* kChildSuite = "GuiLiveNoServerChild";

inline bool RunningAsChild() {
    const char* role = std::getenv(kRoleVariable);
    return role != nullptr && std::string(role) == kNoServerRole;
}

// Runs the event loop until pred holds or ms pass.
inline bool WaitUntil(const std::function<bool()>& pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

class LiveRig {
public:
    // By default a station with a callsign and no PTT port: no missing-file warning.
    explicit LiveRig(const std::string& configLine = "PA0QQ NONE NONE\r\n") {
        QFile config(dir.path() + "/" + kConfigFileName);
        if (config.open(QIODevice::WriteOnly)) config.write(configLine.c_str());
        config.close();
        FormDependencies deps;
        deps.input = &input;
        deps.output = &output;
        deps.serial = &serial;
        deps.rig = &hamlib;
        deps.messages = &messages;
        deps.help = &help;
        deps.configDirectory = dir.path().toStdString();
        form = std::make_unique<MainWindow>(deps);
    }

    MainWindow& f() { return *form; }
    Station& station() { return form->station(); }
    uint32_t Captured() { return station().BlocksCaptured(); }

    // Shows the window and waits for the start-up sequence that its activation runs.
    bool Start() {
        form->show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(form.get());
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(form.get());
        return WaitUntil([this] { return station().Activated(); }, 5000);
    }

    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    QTemporaryDir dir;
    PortAudioInput input;
    PortAudioOutput output;
    SimSerialPort serial;
    HamlibPtt hamlib;
    SimMessageSink messages;
    SimHelpViewer help;
    std::unique_ptr<MainWindow> form;  // last: goes first, before the devices it uses
};

}  // namespace sky::live
