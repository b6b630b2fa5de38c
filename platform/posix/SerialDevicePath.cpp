// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/SerialDevicePath.h"

namespace sky {

std::string SerialDevicePath(const std::string& portName) {
    if (portName.size() == 4 && portName.compare(0, 3, "COM") == 0 && portName[3] >= '1' &&
        portName[3] <= '9')
        return "/dev/ttyS" + std::string(1, static_cast<char>(portName[3] - 1));
    if (portName.rfind("/dev/", 0) == 0 && portName.find("/..") == std::string::npos)
        return portName;
    // Anything else is no serial port: refuse it rather than open some file by that name.
    return "";
}

}  // namespace sky
