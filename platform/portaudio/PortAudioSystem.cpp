// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/portaudio/PortAudioSystem.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#include <cstdio>

#include "platform/LeakCheckPause.h"

namespace sky {

namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Sends fd 2 to /dev/null while it lives: JACK's client library writes its "cannot
// connect" lines straight to stderr while PortAudio probes for a JACK server.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

PortAudioSystem::PortAudioSystem() {
    // ALSA reports every PCM it fails to probe through this handler; a no-op keeps
    // the terminal clean for good (it stays set after the start).
    snd_lib_error_set_handler(&IgnoreAlsaError);
    QuietStderr quiet;
    // PortAudio probes every ALSA PCM it knows of, which loads and unloads ALSA's plugins;
    // some (the a52 encoder's codec libraries) leave their allocations behind when unloaded.
    // Those are not ours, so the leak checker is told to look away while the probe runs.
    [[maybe_unused]] const LeakCheckPause probe;
    ok_ = Pa_Initialize() == paNoError;
}

PortAudioSystem::~PortAudioSystem() {
    // Unloading the plugins again: the same leftovers.
    [[maybe_unused]] const LeakCheckPause probe;
    if (ok_) Pa_Terminate();
}

}  // namespace sky
