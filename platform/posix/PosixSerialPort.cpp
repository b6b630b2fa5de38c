// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/PosixSerialPort.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/SerialDevicePath.h"

namespace sky {

PosixSerialPort::~PosixSerialPort() {
    Close();
}

bool PosixSerialPort::Open(const std::string& name) {
    if (fd_ >= 0) {
        error_ = "the port " + path_ + " is open already";
        return false;
    }
    const std::string path = SerialDevicePath(name);
    if (path.empty()) {
        error_ = "\"" + name + "\" is no serial port: COM1..COM9 or a /dev/ path";
        return false;
    }
    // Non-blocking, so that a port waiting for carrier cannot hang the open.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error_ = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // Exclusive, as a serial port is elsewhere. The lock stops any cooperating opener,
    // ourselves and root included; TIOCEXCL also stops other programs that do not lock.
    if (!isatty(fd)) {
        error_ = path + " is no serial port";
        close(fd);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error_ = path + " is in use by another program";
        close(fd);
        return false;
    }
    ioctl(fd, TIOCEXCL);
    fd_ = fd;
    path_ = path;
    error_.clear();
    return true;
}

bool PosixSerialPort::SetLines(int lines, bool on) {
    if (fd_ < 0) {
        error_ = "the serial port is not open";
        return false;
    }
    const int bits = ((lines & kDtr) ? TIOCM_DTR : 0) | ((lines & kRts) ? TIOCM_RTS : 0);
    if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits) == 0) return true;
    const char* which = lines == kDtr ? "DTR" : lines == kRts ? "RTS" : "DTR and RTS";
    error_ = std::string("cannot ") + (on ? "raise " : "drop ") + which + " on " + path_ + ": " +
             std::strerror(errno);
    return false;
}

void PosixSerialPort::Close() {
    if (fd_ < 0) return;
    ioctl(fd_, TIOCNXCL);
    close(fd_);
    fd_ = -1;
}

}  // namespace sky
