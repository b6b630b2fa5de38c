// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The C callbacks PortAudio calls, forwarding to the devices through their CallbackLink,
// and the stream opening both devices share.
#include <portaudio.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/portaudio/PortAudioDevices.h"
#include "platform/portaudio/StreamHold.h"

namespace sky {

struct PortAudioTrampoline {
    static int Input(const void* in, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                     PaStreamCallbackFlags flags, void* link) {
        void* device = EnterCallback(link);
        if (device == nullptr) return paAbort;
        static_cast<PortAudioInput*>(device)->OnCallback(static_cast<const int16_t*>(in), frames,
                                                         (flags & paInputOverflow) != 0);
        LeaveCallback(link);
        return paContinue;
    }
    static int Output(const void*, void* out, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags flags, void* link) {
        void* device = EnterCallback(link);
        if (device == nullptr) {
            std::memset(out, 0, frames * sizeof(int16_t));
            return paAbort;
        }
        static_cast<PortAudioOutput*>(device)->OnCallback(static_cast<int16_t*>(out), frames,
                                                          (flags & paOutputUnderflow) != 0);
        LeaveCallback(link);
        return paContinue;
    }
};

// Opens a mono 16-bit callback stream on the input (input true) or output device of that
// name (SoundDeviceList.h), or on the default one for "" and "default". When the named
// device is not there or will not open, the default is opened instead and notice says
// so, naming it; otherwise notice is cleared. Null when no device could be opened. device
// is what the callback is given (the device's CallbackLink).
PaStream* OpenChosenStream(bool input, int rate, const std::string& name, std::string& notice,
                           PaStreamCallback* callback, void* device);

inline uint64_t SteadyNs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

}  // namespace sky
