// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the rig's dial frequency and mode through CAT, away from the caller's thread: the
// station asks for the newest reading on its timer ticks and never waits on the rig.
//
//   reader.Follow(sky::PttMethod::Rigctld("127.0.0.1", 4532));  // every second or so
//   const sky::DialReading now = reader.Latest();               // never waits
//   if (now.state == sky::DialState::Answering) ... now.hz ...
#include <array>
#include <cstdint>

#include "base/PttMethod.h"

namespace sky {

enum class DialState {
    Off,        // no rig to read: the method keys none, or reading has not begun
    Waiting,    // following a rig that has not answered yet
    Answering,  // the last query was answered
    Silent,     // the last query went unanswered; reading goes on
};

// Fixed-size, so that taking one on a timer tick allocates nothing.
struct DialReading {
    DialState state = DialState::Off;
    double hz = 0.0;              // Answering: the dial frequency
    std::array<char, 16> mode{};  // Answering: Hamlib's name of the mode ("USB"); may be ""
    std::array<char, 120> why{};  // Silent: why, in words for the operator
    uint32_t answers = 0;         // answered queries since the rig was first followed
};

class RigReader {
public:
    virtual ~RigReader() = default;
    // Reads, every second or two, the rig that this PTT method keys (rigctld or a rig
    // through Hamlib); any other method stops the reading. Never waits on the rig.
    virtual void Follow(const PttMethod& method) = 0;
    // The newest reading. Never waits on the rig.
    virtual DialReading Latest() const = 0;
};

}  // namespace sky
