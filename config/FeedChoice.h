// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ADS-B feed as the settings write it: "" or "off" for none, "sbs" for a decoder's
// SBS-1 port on this machine (127.0.0.1:30003), "sbs HOST:PORT" for one elsewhere, and
// "json URL" or "json FILE" for its aircraft.json read over HTTP or from disk.
#include <string>

namespace sky {

constexpr const char* kDefaultSbsPeer = "127.0.0.1:30003";

struct FeedChoice {
    enum class Kind { None, Sbs, Json } kind = Kind::None;
    std::string where;  // HOST:PORT for Sbs, the URL or the file for Json

    bool operator==(const FeedChoice&) const = default;
};

// False, with `why` set for the operator, when the text names no feed it can read.
bool ParseFeedChoice(const std::string& written, FeedChoice& out, std::string& why);
// The written form, as ParseFeedChoice reads it back.
std::string WriteFeedChoice(const FeedChoice& choice);

}  // namespace sky
