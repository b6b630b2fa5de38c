// SPDX-License-Identifier: GPL-3.0-or-later
#include <pa_linux_alsa.h>

#include "platform/portaudio/PortAudioTrampoline.h"
#include "platform/portaudio/SoundDeviceChoice.h"
#include "platform/portaudio/SoundServerDevices.h"

namespace sky {

namespace {

// Opens a mono 16-bit stream on PortAudio device id, or, with alsa set, on the ALSA device
// string it carries.
PaStream* OpenOn(bool input, int rate, PaDeviceIndex id, PaAlsaStreamInfo* alsa,
                 PaStreamCallback* callback, void* device) {
    PaStreamParameters p{};
    p.device = alsa != nullptr ? paUseHostApiSpecificDeviceSpecification : id;
    p.channelCount = 1;
    p.sampleFormat = paInt16;
    p.suggestedLatency = kPortAudioLatencySeconds;
    p.hostApiSpecificStreamInfo = alsa;
    PaStream* stream = nullptr;
    // The input is read in large pieces: a block is 4096 samples anyway, and each callback
    // wakes the process. The output keeps the driver's own choice.
    const unsigned long frames = input ? kInputFramesPerCallback : paFramesPerBufferUnspecified;
    const PaError err = Pa_OpenStream(&stream, input ? &p : nullptr, input ? nullptr : &p, rate,
                                      frames, paNoFlag, callback, device);
    if (err != paNoError) return nullptr;
    // A callback that runs late loses audio: ask for real-time scheduling of PortAudio's
    // callback thread where the system grants it (it quietly stays normal where not).
    bool onAlsa = alsa != nullptr;
    if (!onAlsa) {
        const PaHostApiInfo* api = Pa_GetHostApiInfo(Pa_GetDeviceInfo(id)->hostApi);
        onAlsa = api != nullptr && api->type == paALSA;
    }
    if (onAlsa) PaAlsa_EnableRealtimeScheduling(stream, 1);
    return stream;
}

PaDeviceIndex FindByName(bool input, const std::string& name) {
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info == nullptr || info->name == nullptr || name != info->name) continue;
        if ((input ? info->maxInputChannels : info->maxOutputChannels) > 0) return i;
    }
    return paNoDevice;
}

PaStream* OpenNamed(bool input, int rate, const SoundDeviceChoice& choice,
                    PaStreamCallback* callback, void* device) {
    if (choice.kind == SoundDeviceKind::PortAudio) {
        const PaDeviceIndex id = FindByName(input, choice.name);
        return id == paNoDevice ? nullptr : OpenOn(input, rate, id, nullptr, callback, device);
    }
    const std::string pcm = SoundServerPcm(choice.name);
    if (pcm.empty()) return nullptr;
    PaAlsaStreamInfo alsa;
    PaAlsa_InitializeStreamInfo(&alsa);
    alsa.deviceString = pcm.c_str();
    return OpenOn(input, rate, paNoDevice, &alsa, callback, device);
}

}  // namespace

PaStream* OpenChosenStream(bool input, int rate, const std::string& name, std::string& notice,
                           PaStreamCallback* callback, void* device) {
    notice.clear();
    if (rate <= 0) return nullptr;
    const SoundDirection direction = input ? SoundDirection::Input : SoundDirection::Output;
    if (!IsDefaultDeviceName(name)) {
        const SoundDeviceChoice choice = ChooseSoundDevice(ListSoundDevices(), direction, name);
        if (choice.kind != SoundDeviceKind::Default) {
            if (PaStream* stream = OpenNamed(input, rate, choice, callback, device)) return stream;
            notice = FallbackNotice(direction, name, true);
        } else {
            notice = choice.notice;
        }
    }
    const PaDeviceIndex id = input ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice();
    if (id == paNoDevice) return nullptr;
    return OpenOn(input, rate, id, nullptr, callback, device);
}

}  // namespace sky
