// SPDX-License-Identifier: GPL-3.0-or-later
#include "peers/PeerAddress.h"

#include <charconv>

namespace sky {

bool ParsePeerServer(const std::string& text, DatagramAddress& out) {
    // The text is split at its last colon. Since the host may hold no colon, "a:b:1" splits as
    // "a:b" and 1 and is then refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    const std::string host = text.substr(0, colon);
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!ok) return false;
    }
    unsigned port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, port);
    // from_chars takes no sign or leading space for an unsigned number, and end != last refuses
    // leftovers such as "2237x". 70000 parses but fails the range, which also keeps the cast below
    // exact.
    if (error != std::errc() || end != last || port < 1 || port > 65535) return false;
    out = {host, static_cast<uint16_t>(port)};
    return true;
}

std::string FormatPeerServer(const DatagramAddress& address) {
    return address.host + ":" + std::to_string(address.port);
}

bool IsMulticastHost(const std::string& host) {
    unsigned first = 0;
    const auto [end, error] = std::from_chars(host.data(), host.data() + host.size(), first);
    if (error != std::errc() || end == host.data() + host.size() || *end != '.') return false;
    return first >= 224 && first <= 239;
}

}  // namespace sky
