// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/FeedChoice.h"

#include <charconv>

namespace sky {

namespace {

// Turns the written feed setting into a kind and a place, and back again. ParseFeedChoice trims
// the text, splits it at the first blank and checks the remainder by kind: host and port for sbs,
// URL or path for json. The result is assigned only on success and the reason only on failure, so
// a refused text leaves the caller's earlier choice as it was.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool Printable(const std::string& s) {
    // The cast keeps bytes from 0x80 up positive where char is signed, so they pass; blanks,
    // control characters and DEL do not.
    for (const char c : s)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    return true;
}

// HOST:PORT, a bracketed IPv6 address allowed as the host.
bool HostPortOk(const std::string& text) {
    // The last colon divides host from port, since an IPv6 host has colons of its own:
    // "[::1]:30003" gives "[::1]" and "30003".
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    const std::string host = text.substr(0, colon);
    if (host.size() > 253 || !Printable(host)) return false;
    // Without brackets a host may hold no colon, so "::1:30003" is refused rather than split at a
    // guess.
    if (host.front() == '[' ? host.back() != ']' : host.find(':') != std::string::npos)
        return false;
    int port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [stop, error] = std::from_chars(first, last, port);
    // Digits must run to the very end: "80x" stops early, and a number too large for int comes
    // back as an error.
    return error == std::errc() && stop == last && port >= 1 && port <= 65535;
}

}  // namespace

bool ParseFeedChoice(const std::string& written, FeedChoice& out, std::string& why) {
    const std::string text = Trim(written);
    if (text.empty() || text == "off") {
        out = {};
        return true;
    }
    const auto space = text.find_first_of(" \t");
    const std::string kind = text.substr(0, space);
    const std::string where = space == std::string::npos ? "" : Trim(text.substr(space));
    if (kind == "sbs") {
        const std::string peer = where.empty() ? kDefaultSbsPeer : where;
        if (!HostPortOk(peer)) {
            why = "the SBS-1 feed is HOST:PORT, with a port from 1 to 65535";
            return false;
        }
        out = {FeedChoice::Kind::Sbs, peer};
        return true;
    }
    if (kind == "json") {
        if (where.empty() || where.size() > 1024 || !Printable(where)) {
            why = "the aircraft.json feed is a URL (http://HOST:PORT/PATH) or a file";
            return false;
        }
        if (where.find("://") != std::string::npos && where.rfind("http://", 0) != 0) {
            why = "the aircraft.json feed is read over plain http:// or from a file";
            return false;
        }
        out = {FeedChoice::Kind::Json, where};
        return true;
    }
    why = "the aircraft feed is \"sbs HOST:PORT\" or \"json URL|FILE\" (empty for none)";
    return false;
}

std::string WriteFeedChoice(const FeedChoice& choice) {
    switch (choice.kind) {
        case FeedChoice::Kind::Sbs:
            return "sbs " + choice.where;
        case FeedChoice::Kind::Json:
            return "json " + choice.where;
        default:
            return "";
    }
}

}  // namespace sky
