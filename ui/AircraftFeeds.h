// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's ADS-B feeds: SBS-1 lines over TCP and aircraft.json over HTTP or from a
// file, each read on a thread of its own.
#include <memory>

#include "config/FeedChoice.h"
#include "platform/AircraftFeed.h"

namespace sky {

// nullptr for no feed, or one whose address does not parse.
std::unique_ptr<AircraftFeed> OpenPosixAircraftFeed(const FeedChoice& choice);

}  // namespace sky
