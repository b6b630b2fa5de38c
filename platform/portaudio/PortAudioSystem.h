// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PortAudio's library-wide start and stop, held for as long as something uses it.
// PortAudio counts nested starts, so every holder may make its own.

namespace sky {

class PortAudioSystem {
public:
    // Starts PortAudio with the ALSA and JACK chatter on stderr silenced.
    PortAudioSystem();
    ~PortAudioSystem();
    PortAudioSystem(const PortAudioSystem&) = delete;
    PortAudioSystem& operator=(const PortAudioSystem&) = delete;

    // False when PortAudio could not start; no device can then be opened.
    bool Ok() const { return ok_; }

private:
    bool ok_ = false;
};

}  // namespace sky
