// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AircraftFeeds.h"

#include <string>

#include "platform/posix/JsonFeed.h"
#include "platform/posix/SbsFeed.h"

namespace sky {

// Parses `where` by the rule of the chosen kind and builds the matching feed, which the caller
// then owns; a failed parse and a kind that is neither Sbs nor Json both end in nullptr.
std::unique_ptr<AircraftFeed> OpenPosixAircraftFeed(const FeedChoice& choice) {
    std::string why;
    if (choice.kind == FeedChoice::Kind::Sbs) {
        HostPort peer;
        if (!ParseHostPort(choice.where, peer, why)) return nullptr;
        return std::make_unique<SbsFeed>(peer);
    }
    if (choice.kind == FeedChoice::Kind::Json) {
        JsonSource source;
        if (!ParseJsonSource(choice.where, source, why)) return nullptr;
        return std::make_unique<JsonFeed>(source);
    }
    return nullptr;
}

}  // namespace sky
