// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/portaudio/SoundServerDevices.h"

#include <pulse/pulseaudio.h>

namespace sky {

namespace {

// Asks the PulseAudio server for its device names by running a private main loop until the Query
// is done. Once the context is ready the state callback requests both lists, whose callbacks
// gather the names; an error, a lost connection or the timer ends the wait early. The callbacks
// run inside pa_mainloop_iterate on the calling thread, so the Query they share needs no lock. A
// half-gathered result is never returned.
constexpr pa_usec_t kGiveUpAfterUs = 2'000'000;

struct Query {
    pa_mainloop* loop = nullptr;
    SoundServerDevices result;
    int pending = 0;  // lists still coming
    bool failed = false;
    bool done = false;
};

// A failure sticks: a later successful finish cannot clear it.
void Finish(Query& q, bool failed) {
    q.failed = q.failed || failed;
    q.done = true;
    pa_mainloop_quit(q.loop, 0);
}

template <typename Info>
void Collect(const Info* info, int eol, Query& q, std::vector<std::string>& into) {
    // eol is negative on an error, zero for an entry and positive once after the last one. With
    // two lists, pending goes 2, 1, 0, so whichever list ends second finishes the query.
    if (eol < 0) return Finish(q, true);
    if (eol > 0) {
        if (--q.pending == 0) Finish(q, false);
        return;
    }
    if (info != nullptr && info->name != nullptr) into.emplace_back(info->name);
}

void OnSink(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    auto& q = *static_cast<Query*>(userdata);
    Collect(info, eol, q, q.result.sinks);
}

void OnSource(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    auto& q = *static_cast<Query*>(userdata);
    Collect(info, eol, q, q.result.sources);
}

void OnState(pa_context* context, void* userdata) {
    auto& q = *static_cast<Query*>(userdata);
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY: {
            q.pending = 2;
            pa_operation* sinks = pa_context_get_sink_info_list(context, &OnSink, &q);
            pa_operation* sources = pa_context_get_source_info_list(context, &OnSource, &q);
            if (sinks == nullptr || sources == nullptr) Finish(q, true);
            // This gives up only our reference; the request goes on and its callbacks still come.
            if (sinks != nullptr) pa_operation_unref(sinks);
            if (sources != nullptr) pa_operation_unref(sources);
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            Finish(q, true);
            break;
        default:
            break;
    }
}

void OnTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
    Finish(*static_cast<Query*>(userdata), true);
}

}  // namespace

SoundServerDevices QuerySoundServer() {
    Query q;
    q.loop = pa_mainloop_new();
    if (q.loop == nullptr) return {};
    pa_mainloop_api* api = pa_mainloop_get_api(q.loop);
    pa_context* context = pa_context_new(api, "Skyprint");
    pa_time_event* timeout = nullptr;
    if (context != nullptr) {
        pa_context_set_state_callback(context, &OnState, &q);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            struct timeval when {};
            pa_timeval_add(pa_gettimeofday(&when), kGiveUpAfterUs);
            timeout = api->time_new(api, &when, &OnTimeout, &q);
            // Each turn blocks until something happens. The timer is what wakes it when the server
            // stays silent.
            while (!q.done)
                if (pa_mainloop_iterate(q.loop, 1, nullptr) < 0) break;
        } else {
            q.failed = true;
        }
    }
    if (timeout != nullptr) api->time_free(timeout);
    if (context != nullptr) {
        // Disconnecting moves the context to TERMINATED. With the callback still set, OnState
        // would mark the query failed and a good result would be thrown away below.
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(q.loop);
    if (!q.done || q.failed) return {};
    q.result.reached = true;
    return q.result;
}

std::string SoundServerPcm(const std::string& name) {
    if (name.empty() || name.find_first_of("\"\\") != std::string::npos) return "";
    return "pulse:DEVICE=\"" + name + "\"";
}

}  // namespace sky
