// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound devices that die and come back: what the notice line says of them, and when the
// station tries a lost device again.
#include <chrono>
#include <string>

namespace sky {

using WatchTime = std::chrono::system_clock::time_point;

// The device as the operator chose it: its name, or "System default" for none.
std::string SoundDeviceLabel(const std::string& name);

// "No sound from INPUT since 04:15:02" (UTC).
std::string NoSoundFromText(const std::string& input, WatchTime since);
// "No sound to OUTPUT since 04:15:02: Tx OFF, the key is released" (UTC).
std::string NoSoundToText(const std::string& output, WatchTime since);
// "Sound from INPUT again since 04:15:09" (UTC).
std::string SoundBackText(const std::string& input, WatchTime since);

// Paces the tries to open a lost device again: the first half a second after the loss,
// then each twice as long after the last, up to kLongestWait, so that a device back
// within a few seconds is found within a few seconds, and one gone for good costs a try
// (an open takes PortAudio's start, a few tenths of a second) only now and then.
class ReopenSchedule {
public:
    static constexpr std::chrono::milliseconds kFirstWait{500};
    static constexpr std::chrono::milliseconds kLongestWait{4000};

    // The device was found dead, or would not open, at now.
    void Lost(WatchTime now);
    bool IsLost() const { return lost_; }
    // A try is due at now. A clock set back makes it due at once.
    bool Due(WatchTime now) const;
    // The try at now failed.
    void Failed(WatchTime now);
    // The device is back.
    void Back() { lost_ = false; }
    std::chrono::milliseconds Wait() const { return wait_; }

private:
    bool lost_ = false;
    WatchTime last_{};
    std::chrono::milliseconds wait_ = kFirstWait;
};

}  // namespace sky
