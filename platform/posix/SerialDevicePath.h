// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which device file a configured PTT port name stands for.
#include <string>

namespace sky {

// "COM1".."COM9" -> /dev/ttyS0../dev/ttyS8; "/dev/..." as it stands; anything else -> ""
// (no device), so a stray name in the file can never open an ordinary file.
std::string SerialDevicePath(const std::string& portName);

}  // namespace sky
