// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/RigDial.h"

#include <charconv>

namespace sky {

// Polls a reader for its newest reading and turns changes of its state into notices. A changed
// keying method goes to the reader before the reading is taken, and the state before is compared
// with the new one.
RigDial::RigDial(RigReader* reader, NoticeBoard& notices) : reader_(reader), notices_(notices) {}

void RigDial::Tick(const PttMethod& keying) {
    if (reader_ == nullptr) return;
    if (!(keying == followed_)) {
        followed_ = keying;
        reader_->Follow(keying);
        // The new method's silence is told afresh.
        saidSilent_ = false;
    }
    const DialState was = now_.state;
    now_ = reader_->Latest();
    if (now_.state == DialState::Silent && !saidSilent_) {
        saidSilent_ = true;
        notices_.Post(std::string("The rig does not answer its frequency (") + now_.why.data() +
                      "); asking on.");
    } else if (now_.state == DialState::Answering && was != DialState::Answering && saidSilent_) {
        // A first answer with no silence told before it posts nothing.
        saidSilent_ = false;
        notices_.Post("The rig answers again: " + MegahertzText(now_.hz) + ".");
    }
}

void RigDial::Stop() {
    if (reader_ != nullptr) reader_->Follow(PttMethod::None());
    followed_ = PttMethod::None();
    now_ = {};
}

std::string MegahertzText(double hz) {
    char text[48];
    const auto written =
        std::to_chars(text, text + sizeof text, hz / 1e6, std::chars_format::fixed, 6);
    return std::string(text, written.ptr) + " MHz";
}

}  // namespace sky
