// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys the transmitter by whichever PTT method is chosen: the serial device serves the
// serial-port methods, the rig device the Hamlib ones. Every failure is said once, in a
// warning, and the station is told so that it never transmits with the key state unknown.
#include <string>

#include "base/PttMethod.h"
#include "platform/Controls.h"
#include "platform/PttDevice.h"

namespace sky {

// The first line of the warning about a serial port that will not open.
constexpr const char* kCannotOpenPort = "Cannot open COM Port";

class PttKeyer {
public:
    // rig may be nullptr: the Hamlib methods then cannot be opened.
    PttKeyer(PttDevice& serial, PttDevice* rig, MessageSink& messages);
    // Opens the method's device unkeyed; warns and returns false when it cannot. NONE
    // opens nothing and succeeds.
    bool Open(const PttMethod& method);
    // A port name as the configuration holds it; one that is no method warns as a port
    // that will not open.
    bool OpenPttPort(const std::string& name);
    // Setup OK: close the open device (releasing it), then open the named one.
    bool Reopen(const PttMethod& method);
    bool Reopen(const std::string& name);
    // Tx ON (true) or OFF (false); true at once when no device is open. False when the
    // device did not do it; after a failure to key it has been told to release, and the
    // transmission must not go ahead. Nothing is shown yet: a warning box lets the timers
    // run, so the station first puts itself right, then calls WarnFailure.
    bool SetPtt(bool on);
    // The last failure of SetPtt, in one warning.
    void WarnFailure();
    // Program end: release (warning if that fails) and close.
    void Release();
    bool PttPortOpen() const { return open_ != nullptr; }
    // The method that keys now: NONE when nothing is open.
    const PttMethod& Method() const { return method_; }
    // False after a keying or release that the device did not confirm, until one it does.
    bool KeyStateKnown() const { return known_; }
    // Why the last open or keying failed.
    const std::string& Error() const { return error_; }

private:
    void Close();  // the device releases the key as it closes
    bool Warn(const std::string& text);
    PttDevice& serial_;
    PttDevice* rig_;
    MessageSink& messages_;
    PttDevice* open_ = nullptr;
    PttMethod method_;
    bool known_ = true;
    std::string error_;
    std::string failure_;  // the warning SetPtt left for WarnFailure
};

}  // namespace sky
