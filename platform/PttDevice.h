// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys the transmitter by a PTT method: a serial port's lines, a rig through Hamlib, or a
// sim device. Whatever the method, a device never leaves the transmitter keyed behind it:
// Close and the destructor release the key first.
#include <optional>
#include <string>

#include "base/PttMethod.h"

namespace sky {

class PttDevice {
public:
    // Implementations close, and so release the key, when they go.
    virtual ~PttDevice() = default;
    // Opens what the method names, without keying it. False, with Error() saying why, when
    // it cannot be opened, when this device serves no such method, or when already open.
    virtual bool Open(const PttMethod& method) = 0;
    virtual bool IsOpen() const = 0;
    // Keys (true) or releases (false). False when the device does not confirm it, or is not
    // open: the key state is then unknown and Error() says why. Returns within about a
    // second whatever the far end does.
    virtual bool SetPtt(bool on) = 0;
    // The key state as the rig itself reports it: nullopt where the method cannot tell (a
    // serial port's lines are only ever written) or the rig does not answer.
    virtual std::optional<bool> ReadBack() { return std::nullopt; }
    // Upkeep while idle, every few seconds: a device with a connection notices that it
    // died and makes it again. Never waits on the far end.
    virtual void Poll() {}
    // Releases the key if it may be on, then closes. Safe to repeat.
    virtual void Close() = 0;
    // Why the last Open or SetPtt failed, in words for the operator.
    virtual const std::string& Error() const = 0;
};

}  // namespace sky
