// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The server's address as the settings write it: HOST:PORT.
#include <string>

#include "platform/DatagramSocket.h"

namespace sky {

// The server of a first start: WSJT-X's own default.
constexpr const char* kDefaultPeerServer = "127.0.0.1:2237";

// "HOST:PORT": a host of letters, digits, '.', '-' and '_', and a port from 1 to 65535.
// False, and `out` untouched, for anything else.
bool ParsePeerServer(const std::string& text, DatagramAddress& out);
std::string FormatPeerServer(const DatagramAddress& address);
// A dotted IPv4 address in the multicast range, 224.0.0.0 to 239.255.255.255.
bool IsMulticastHost(const std::string& host);

}  // namespace sky
