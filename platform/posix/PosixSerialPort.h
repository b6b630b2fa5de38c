// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A serial port on a POSIX system used only for its DTR and RTS lines; the line settings
// are left as the driver has them.
//
//   sky::PosixSerialPort port;
//   if (port.Open("COM1")) {        // /dev/ttyS0; "/dev/ttyUSB0" works as it stands
//       port.SetDtrRts(true);       // key
//       port.SetDtrRts(false);      // release
//   }                               // closed by Close() or the destructor
#include <string>

namespace sky {

class PosixSerialPort {
public:
    // The modem lines, to combine with |.
    static constexpr int kDtr = 1;
    static constexpr int kRts = 2;

    PosixSerialPort() = default;
    ~PosixSerialPort();
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    // name as in the configuration: "COM1".."COM9" or a "/dev/..." path. Fails, with
    // Error() saying why, when the name maps to no device, the device is no terminal, or
    // another opener holds it.
    bool Open(const std::string& name);
    bool IsOpen() const { return fd_ >= 0; }
    // Raises (true) or drops (false) the given lines; false, with Error() saying why, when
    // the driver refuses (the lines are then as they were).
    bool SetLines(int lines, bool on);
    void SetDtrRts(bool on) { SetLines(kDtr | kRts, on); }
    // Closes the device; the lines are whatever the driver makes of the last close.
    void Close();
    const std::string& Error() const { return error_; }
    // The device file of the open port.
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
    std::string error_;
};

}  // namespace sky
