#include "platform/posix/PosixSerialPort.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/posix/SerialDevicePath.h"

namespace sky {

PosixSerialPort::~PosixSerialPort() {
    Close();
}

bool PosixSerialPort::Open(const std::string& name) {
    if (fd_ >= 0) return false;
    const std::string path = SerialDevicePath(name);
    if (path.empty()) return false;
    // Non-blocking, so that a port waiting for carrier cannot hang the open.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Exclusive, as a serial port is elsewhere. The lock stops any cooperating opener,
    // ourselves and root included; TIOCEXCL also stops other programs that do not lock.
    if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    ioctl(fd, TIOCEXCL);
    fd_ = fd;
    return true;
}

void PosixSerialPort::SetDtrRts(bool on) {
    if (fd_ < 0) return;
    const int lines = TIOCM_DTR | TIOCM_RTS;
    // Failures leave the lines as they were, as with any failed line change.
    ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &lines);
}

void PosixSerialPort::Close() {
    if (fd_ < 0) return;
    ioctl(fd_, TIOCNXCL);
    close(fd_);
    fd_ = -1;
}

}  // namespace sky
