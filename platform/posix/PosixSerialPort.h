#pragma once
// A serial port for PTT on a POSIX system: only the DTR and RTS lines are driven; the
// line settings are left as the driver has them.
//
//   sky::PosixSerialPort port;
//   if (port.Open("COM1")) {        // /dev/ttyS0; "/dev/ttyUSB0" works as it stands
//       port.SetDtrRts(true);       // key
//       port.SetDtrRts(false);      // release
//   }                               // closed by Close() or the destructor
#include <string>

#include "platform/SerialPort.h"

namespace sky {

class PosixSerialPort : public SerialPort {
public:
    PosixSerialPort() = default;
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    // name as in the configuration: "COM1".."COM9" or a "/dev/..." path. Fails when the
    // name maps to no device, the device is no terminal, or another opener holds it.
    bool Open(const std::string& name) override;
    bool IsOpen() const override { return fd_ >= 0; }
    void SetDtrRts(bool on) override;
    // Closes the device; the lines are whatever the driver makes of the last close.
    void Close() override;

private:
    int fd_ = -1;
};

}  // namespace sky
