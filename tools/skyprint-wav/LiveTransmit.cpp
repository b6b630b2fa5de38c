// skyprint-wav transmit --live: the transmission on the real sound card in real time,
// with PTT on a serial port when asked. Ctrl+C or SIGTERM ends it cleanly.
#include <chrono>
#include <cstdio>

#include "tools/common/LiveForm.h"
#include "tools/skyprint-wav/Commands.h"
#include "tools/skyprint-wav/TransmitOptions.h"

namespace sky {

int RunLiveTransmit(const TransmitOptions& o) {
    // No configuration file is read: everything comes from the command line.
    LiveForm form("");
    Station& station = form.station();
    station.SetCallsign(o.cwidCall);
    station.SetSpeed(o.speed);
    station.SetTxFrequency(o.freq);
    if (!o.pttPort.empty()) {
        if (!station.UsePttPort(o.pttPort)) {
            std::fprintf(stderr, "skyprint-wav: cannot open the PTT port %s\n", o.pttPort.c_str());
            return 1;
        }
    }
    for (char key : o.text) {
        station.Memo4KeyPress(key);
        form.Memo4.Type(key);
    }
    if (o.beacon) {
        for (char key : o.beaconText) {
            station.Memo6KeyPress(key);
            form.Memo6.Type(key);
        }
        station.Button2Click();
    }

    RealTimeClock::StopOnSignals();
    station.Button1Click();
    if (!form.output.IsOpen()) return 1;  // the warning is on stderr already
    if (o.cwid) station.Button3Click();
    if (o.tune) station.Button9Click();

    const auto duration = std::chrono::duration<double>(o.seconds);
    const bool finished =
        form.clock.RunFor(std::chrono::duration_cast<RealTimeClock::Clock::duration>(duration));
    if (!finished) std::fprintf(stderr, "skyprint-wav: stopped\n");
    // Unkeyed first, then the output closed: the LiveForm's end does both.
    return 0;
}

}  // namespace sky
