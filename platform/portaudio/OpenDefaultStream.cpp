#include "platform/portaudio/PortAudioTrampoline.h"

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
    return err == paNoError ? stream : nullptr;
}

}  // namespace sky
