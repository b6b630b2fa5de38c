// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PTT on a serial port's modem lines: DTR and RTS together, or one of them. The port is
// held exclusively while open; the keyed lines drop as soon as it opens (opening a
// terminal raises them) and again before it closes.
#include <string>

#include "platform/PttDevice.h"
#include "platform/posix/PosixSerialPort.h"

namespace sky {

class PosixSerialPtt : public PttDevice {
public:
    PosixSerialPtt() = default;
    ~PosixSerialPtt() override;
    PosixSerialPtt(const PosixSerialPtt&) = delete;
    PosixSerialPtt& operator=(const PosixSerialPtt&) = delete;

    // Serves the serial methods only; the port name follows SerialDevicePath's rules.
    bool Open(const PttMethod& method) override;
    bool IsOpen() const override { return port_.IsOpen(); }
    bool SetPtt(bool on) override;
    void Close() override;
    const std::string& Error() const override { return error_; }

private:
    PosixSerialPort port_;
    int lines_ = PosixSerialPort::kDtr | PosixSerialPort::kRts;
    std::string error_;
};

}  // namespace sky
