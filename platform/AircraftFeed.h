// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A feed of aircraft positions from an ADS-B decoder on the network or on disk. It runs on
// a thread of its own; whoever reads it only takes what has come in, and never waits on the
// network.
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

// What came in since the last Take.
struct FeedIntake {
    std::vector<std::string> lines;  // SBS-1 lines without their line ends, oldest first
    bool hasDocument = false;
    std::string document;              // the newest aircraft.json read
    double documentTime = 0.0;         // when it was read, Unix seconds
    std::vector<std::string> notices;  // the feed lost or back, each said once per change
    uint64_t droppedLines = 0;         // not taken in time: the oldest gave way
    uint64_t overlongLines = 0;        // longer than any SBS-1 line, dropped unread
    uint64_t cutLines = 0;             // a line the peer ended the connection in the middle of
};

class AircraftFeed {
public:
    virtual ~AircraftFeed() = default;
    // Adds what came in to `intake` (lines and notices appended, counts added, a document
    // replacing the one there). Holds the feed's lock for a moment, never more.
    virtual void Take(FeedIntake& intake) = 0;
    // Connected (lines) or last read well (documents).
    virtual bool Up() const = 0;
};

}  // namespace sky
