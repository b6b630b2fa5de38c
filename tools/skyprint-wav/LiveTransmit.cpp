// SPDX-License-Identifier: GPL-3.0-or-later
// skyprint-wav transmit --live: the transmission on the real sound card in real time,
// keyed by the PTT method asked for. Ctrl+C or SIGTERM ends it cleanly; so does an output
// that dies, with the key released and exit status 1.
#include <chrono>
#include <cstdio>

#include "base/PttMethod.h"
#include "station/DeviceWatch.h"
#include "tools/common/LiveForm.h"
#include "tools/skyprint-wav/Commands.h"
#include "tools/skyprint-wav/TransmitOptions.h"

namespace sky {

int RunLiveTransmit(const TransmitOptions& o) {
    // No configuration file is read: everything comes from the command line.
    LiveForm form("");
    Station& station = form.station();
    station.SetCallsign(o.cwidCall);
    station.SetWatchdogMinutes(o.watchdogMinutes);
    station.SetSpeed(o.speed);
    station.SetTxFrequency(o.freq);
    PttMethod ptt;
    std::string why;
    // The method was checked with the other options; NONE keys nothing. The station's
    // warning would only repeat in other words what the line below says.
    form.messages.quiet = true;
    const bool opened =
        o.pttPort.empty() || !ParsePttMethod(o.pttPort, ptt, why) || station.UsePtt(ptt);
    form.messages.quiet = false;
    if (!opened) {
        std::fprintf(stderr, "skyprint-wav: cannot open the PTT: %s\n", station.PttError().c_str());
        return 1;
    }
    for (char key : o.text) {
        station.SendBoxKeyPress(key);
        form.SendBox.Type(key);
    }
    if (o.beacon) {
        for (char key : o.beaconText) {
            station.BeaconBoxKeyPress(key);
            form.BeaconBox.Type(key);
        }
        station.ToggleBeacon();
    }

    RealTimeClock::StopOnSignals();
    form.output.SetDeviceName(o.outputDevice);
    station.ToggleTransmit();
    if (!form.output.IsOpen()) return 1;  // the warning is on stderr already
    if (o.cwid) station.SendIdent();
    if (o.tune) station.ToggleTune();

    const auto duration = std::chrono::duration<double>(o.seconds);
    const auto end = RealTimeClock::Clock::now() +
                     std::chrono::duration_cast<RealTimeClock::Clock::duration>(duration);
    // The watchdog ends the transmission as Tx OFF does; the run ends with it.
    const bool finished = form.clock.RunUntil(
        [&] { return RealTimeClock::Clock::now() >= end || !station.TransmitState().TxActive; });
    // The notices (the watchdog's among them) went to stderr as they came.
    if (!finished) std::fprintf(stderr, "skyprint-wav: stopped\n");
    const bool outputDied = station.OutputDeaths() != 0;
    if (outputDied)
        std::fprintf(stderr, "skyprint-wav: the output %s stopped playing\n",
                     SoundDeviceLabel(o.outputDevice).c_str());
    const CallbackStatsSnapshot played = form.output.Stats();
    std::fprintf(stderr,
                 "skyprint-wav: %llu underruns (%llu times nothing was left to play, %llu "
                 "underflows the driver reported)\n",
                 static_cast<unsigned long long>(station.Underruns()),
                 static_cast<unsigned long long>(played.starved),
                 static_cast<unsigned long long>(played.xruns));
    // Unkeyed first, then the output closed; a PTT that did not release fails the run.
    station.Shutdown();
    return station.PttKeyStateKnown() && !outputDied ? 0 : 1;
}

}  // namespace sky
