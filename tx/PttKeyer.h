// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys the transmitter by whichever PTT method is chosen: the serial device serves the
// serial-port methods, the rig device the Hamlib ones. Every failure is said once, in a
// warning, and the station is told so that it never transmits with the key state unknown.
#include <optional>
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
    // transmission must not go ahead. A release whose answer was lost counts as done when
    // the rig, asked back, says it is unkeyed. Nothing is shown yet: a warning box lets
    // the timers run, so the station first puts itself right, then calls WarnFailure.
    // Bounded: about 2 s at worst, with a peer that accepts and never answers.
    bool SetPtt(bool on);
    // Asks the rig whether it is keyed, and takes its word for the key state: nullopt, and
    // the state left as it was, where the method cannot tell (a serial port) or the rig
    // does not answer.
    std::optional<bool> ReadBack();
    // Upkeep in receive, every few seconds: the device notices a dead connection and makes
    // it again, without waiting. While the key state is in doubt, the release is tried
    // again and the rig asked back, so that the state comes right by itself once the rig
    // answers (this waits on the rig, about a second at worst).
    void Poll();
    // The last failure of SetPtt, in one warning.
    void WarnFailure();
    // Program end: release (warning if that fails) and close.
    void Release();
    bool PttPortOpen() const { return open_ != nullptr; }
    // The method that keys now: NONE when nothing is open.
    const PttMethod& Method() const { return method_; }
    // False after a keying or release that the device did not confirm, until one it does
    // or until the rig, asked back, says.
    bool KeyStateKnown() const { return known_; }
    // The key state as last confirmed (by the device doing as told, or by a read-back);
    // nullopt while in doubt. What a TX sign shows.
    std::optional<bool> KeyState() const {
        return known_ ? std::optional<bool>(keyed_) : std::nullopt;
    }
    // Why the last open or keying failed.
    const std::string& Error() const { return error_; }

private:
    void Close();         // the device releases the key as it closes
    bool ConfirmedOff();  // the rig, asked back, says it is unkeyed
    bool Warn(const std::string& text);
    PttDevice& serial_;
    PttDevice* rig_;
    MessageSink& messages_;
    PttDevice* open_ = nullptr;
    PttMethod method_;
    bool known_ = true;
    bool keyed_ = false;
    std::string error_;
    std::string failure_;  // the warning SetPtt left for WarnFailure
};

}  // namespace sky
