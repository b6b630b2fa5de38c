// Skyprint: slow Feld-Hell over VHF aircraft scatter. The program entry: the application
// object, the sound system and the devices, the window, the event loop.
#include <csignal>

#include "platform/hamlib/HamlibPtt.h"
#include "platform/portaudio/PortAudioDevices.h"
#include "platform/posix/PosixSerialPtt.h"
#include "ui/SignalCloser.h"
#include "ui/SkyprintApplication.h"
#include "ui/Unit1.h"

int main(int argc, char** argv) {
    sky::SkyprintApplication app(argc, argv);
    return app.Run([&app] {
        // The devices outlive the window. Each open starts the sound system afresh, so a
        // card or sound server that comes later is found at the next return to receive.
        sky::PortAudioInput input;
        sky::PortAudioOutput output;
        sky::PosixSerialPtt serial;
        sky::HamlibPtt rig;

        sky::FormDependencies deps;
        deps.input = &input;
        deps.output = &output;
        deps.serial = &serial;
        deps.rig = &rig;
        sky::TForm1 form(deps);
        // Ctrl+C and a polite kill end the program as closing the window does: the
        // transmitter is unkeyed and the devices are closed.
        sky::SignalCloser closer(&form, {SIGINT, SIGTERM, SIGHUP});
        form.show();
        return app.exec();
    });
}
