// SPDX-License-Identifier: GPL-3.0-or-later
// Skyprint: slow Feld-Hell over VHF aircraft scatter. The program entry: the application
// object, the sound system and the devices, the window, the event loop.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/WorkingDirectory.h"
#include "base/ProgramInfo.h"
#include "platform/hamlib/HamlibPtt.h"
#include "platform/hamlib/HamlibRigReader.h"
#include "platform/portaudio/PortAudioDevices.h"
#include "platform/posix/PosixSerialPtt.h"
#include "platform/qt/QtHelpViewer.h"
#include "ui/ExitDeadline.h"
#include "ui/MainWindow.h"
#include "ui/SignalCloser.h"
#include "ui/SkyprintApplication.h"

namespace {

constexpr const char* kUsage =
    "usage: skyprint [--help | --version]\n"
    "Starts the Skyprint window: slow Feld-Hell over VHF aircraft scatter.\n"
    "Started from the menu or in the home folder it works in $HOME/Skyprint, where\n"
    "SKEDTONE.INI, SKYPRINT.INI and the help pages live; started in any other folder,\n"
    "it works there. Qt's own options (such as -platform) are passed on to Qt.\n"
    "  -h, --help   this text\n"
    "  --version    the version\n";

// Answers --help and --version before anything of the window exists, so that neither
// needs a display. Returns the exit status, or -1 to go on and open the window.
int AnswerInfoOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("skyprint %s\n", SKYPRINT_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    return -1;
}

// Qt ends a program with an abort when it finds no display; say it in words instead. A
// platform chosen by hand (QT_QPA_PLATFORM, -platform) is Qt's to judge.
bool DisplayReachable(int argc, char** argv) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerInfoOption(argc, argv); status >= 0) return status;
    if (!DisplayReachable(argc, argv)) {
        std::fputs(
            "skyprint: Skyprint needs a desktop session (neither DISPLAY nor WAYLAND_DISPLAY "
            "is set); without one, use skyprint-wav.\n",
            stderr);
        return 1;
    }
    sky::EnterWorkingDirectory(sky::QtHelpViewer::InstalledHelpDirectory());
    sky::SkyprintApplication app(argc, argv);
    return app.Run([&app] {
        // The devices outlive the window. Each open starts the sound system afresh, so a
        // card or sound server that comes later is found at the next return to receive.
        sky::PortAudioInput input;
        sky::PortAudioOutput output;
        sky::PosixSerialPtt serial;
        sky::HamlibPtt rig;
        sky::HamlibRigReader dial(&rig);  // after the PTT whose rig it reads, and gone before

        sky::FormDependencies deps;
        deps.input = &input;
        deps.output = &output;
        deps.serial = &serial;
        deps.rig = &rig;
        deps.rigReader = &dial;
        // However it ends, a closing program is gone within the deadline.
        deps.onClosing = [] { sky::ArmExitDeadline(); };
        sky::MainWindow form(deps);
        // Ctrl+C and a polite kill end the program as closing the window does: the
        // transmitter is unkeyed and the devices are closed.
        sky::SignalCloser closer(&form, {SIGINT, SIGTERM, SIGHUP});
        form.show();
        return app.exec();
    });
}
