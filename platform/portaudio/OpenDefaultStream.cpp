#include "platform/portaudio/PortAudioTrampoline.h"

#include <pa_linux_alsa.h>

namespace sky {

PaStream* OpenDefaultStream(bool input, int rate, PaStreamCallback* callback, void* device) {
    const PaDeviceIndex id = input ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice();
    if (id == paNoDevice || rate <= 0) return nullptr;
    PaStreamParameters p{};
    p.device = id;
    p.channelCount = 1;
    p.sampleFormat = paInt16;
    p.suggestedLatency = kPortAudioLatencySeconds;
    p.hostApiSpecificStreamInfo = nullptr;
    PaStream* stream = nullptr;
    const PaError err = Pa_OpenStream(&stream, input ? &p : nullptr, input ? nullptr : &p, rate,
                                      paFramesPerBufferUnspecified, paNoFlag, callback, device);
    if (err != paNoError) return nullptr;
    // A callback that runs late loses audio: ask for real-time scheduling of PortAudio's
    // callback thread where the system grants it (it quietly stays normal where not).
    const PaHostApiInfo* api = Pa_GetHostApiInfo(Pa_GetDeviceInfo(id)->hostApi);
    if (api != nullptr && api->type == paALSA) PaAlsa_EnableRealtimeScheduling(stream, 1);
    return stream;
}

}  // namespace sky
