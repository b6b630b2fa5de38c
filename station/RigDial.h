// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rig's dial frequency as the station knows it: read through CAT from the rig that the
// PTT keys, taken on the analysis tick without waiting. A rig that stops answering is said
// once on the notice line, and its coming back once more; the reading goes on meanwhile.
#include <optional>
#include <string>

#include "base/PttMethod.h"
#include "platform/RigReader.h"
#include "station/NoticeBoard.h"

namespace sky {

class RigDial {
public:
    // `reader` nullptr: no CAT, the dial is never known.
    RigDial(RigReader* reader, NoticeBoard& notices);

    // The analysis tick: follows the PTT method that keys now and takes the newest reading.
    void Tick(const PttMethod& keying);
    // Ends the reading (the program's end).
    void Stop();

    // The dial frequency while the rig answers it; none otherwise.
    std::optional<double> Hz() const {
        return now_.state == DialState::Answering ? std::optional(now_.hz) : std::nullopt;
    }
    // The rig's mode while it answers ("USB"); "" otherwise or when it does not say.
    const char* Mode() const { return Hz() ? now_.mode.data() : ""; }
    // Reading a rig through CAT: answering, silent, or not yet either.
    bool Following() const { return now_.state != DialState::Off; }
    DialState State() const { return now_.state; }

private:
    RigReader* reader_;
    NoticeBoard& notices_;
    PttMethod followed_;
    DialReading now_;
    bool saidSilent_ = false;  // the rig's silence is on the notice line already
};

// Frequencies to read: "432.200000 MHz".
std::string MegahertzText(double hz);

}  // namespace sky
