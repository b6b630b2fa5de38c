// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/AudioFiles.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace sky {

std::string WriteWav(const std::string& path, const std::vector<int16_t>& samples,
                     const std::string& date) {
    const std::string temp = path + ".partial";
    SF_INFO info{};
    info.samplerate = 11025;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(temp.c_str(), SFM_WRITE, &info);
    if (f == nullptr) return std::string("cannot write ") + path + ": " + sf_strerror(nullptr);
    // Strings go in before the samples: not every format can add them afterwards.
    if (!date.empty() && sf_set_string(f, SF_STR_DATE, date.c_str()) != 0) {
        sf_close(f);
        std::remove(temp.c_str());
        return "cannot write " + path + ": cannot store the date";
    }
    const sf_count_t n = static_cast<sf_count_t>(samples.size());
    const sf_count_t written = sf_write_short(f, samples.data(), n);
    std::string error;
    if (written != n) error = std::string("cannot write ") + path + ": " + sf_strerror(f);
    if (sf_close(f) != 0 && error.empty()) error = "cannot write " + path;
    if (error.empty() && std::rename(temp.c_str(), path.c_str()) != 0)
        error = "cannot write " + path + ": " + std::strerror(errno);
    if (!error.empty()) std::remove(temp.c_str());
    return error;
}

namespace {

struct MemoryFile {
    const unsigned char* data;
    sf_count_t size;
    sf_count_t pos;
};

sf_count_t MemLength(void* user) {
    return static_cast<MemoryFile*>(user)->size;
}
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? m->pos : (whence == SEEK_END ? m->size : 0);
    const sf_count_t to = base + offset;
    if (to < 0 || to > m->size) return -1;
    m->pos = to;
    return m->pos;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, m->size - m->pos));
    std::memcpy(ptr, m->data + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t MemTell(void* user) {
    return static_cast<MemoryFile*>(user)->pos;
}

// A recording longer than this (about 27 hours at 11025 Hz) is refused rather than
// read into memory.
constexpr sf_count_t kMaxFrames = sf_count_t(1) << 30;

Recording ReadOpen(SNDFILE* f, const SF_INFO& info, const std::string& name) {
    Recording r;
    if (info.channels < 1 || info.channels > 256 || info.samplerate < 1 ||
        info.samplerate > 1000000 || info.frames < 0 || info.frames > kMaxFrames) {
        r.error = name + ": not a usable recording";
        return r;
    }
    r.sourceRate = info.samplerate;
    r.sourceChannels = info.channels;
    if (const char* date = sf_get_string(f, SF_STR_DATE)) r.date = date;
    if (const char* comment = sf_get_string(f, SF_STR_COMMENT)) r.comment = comment;
    std::vector<float> mono;
    std::vector<float> frame(static_cast<size_t>(info.channels) * 4096);
    for (;;) {
        const sf_count_t got = sf_readf_float(f, frame.data(), 4096);
        if (got <= 0) break;
        for (sf_count_t i = 0; i < got; ++i) {
            double sum = 0.0;
            for (int c = 0; c < info.channels; ++c)
                sum += frame[static_cast<size_t>(i * info.channels + c)];
            mono.push_back(static_cast<float>(sum / info.channels));
        }
        if (static_cast<sf_count_t>(mono.size()) > kMaxFrames) {
            r.error = name + ": recording too long";
            return r;
        }
    }
    std::vector<float> at11025;
    if (info.samplerate != 11025 && !mono.empty()) {
        const double ratio = 11025.0 / info.samplerate;
        at11025.resize(static_cast<size_t>(std::ceil(mono.size() * ratio)) + 16);
        SRC_DATA d{};
        d.data_in = mono.data();
        d.input_frames = static_cast<long>(mono.size());
        d.data_out = at11025.data();
        d.output_frames = static_cast<long>(at11025.size());
        d.src_ratio = ratio;
        d.end_of_input = 1;
        const int err = src_simple(&d, SRC_SINC_BEST_QUALITY, 1);
        if (err != 0) {
            r.error = name + ": cannot convert the sample rate: " + src_strerror(err);
            return r;
        }
        at11025.resize(static_cast<size_t>(d.output_frames_gen));
    } else {
        at11025.swap(mono);
    }
    r.samples.reserve(at11025.size());
    for (float v : at11025) {
        // Full scale is 32768; anything beyond 16 bits is clipped, NaN counts as 0.
        double s = std::isnan(v) ? 0.0 : std::trunc(static_cast<double>(v) * 32768.0);
        s = std::clamp(s, -32768.0, 32767.0);
        r.samples.push_back(static_cast<int16_t>(s));
    }
    return r;
}

}  // namespace

Recording ReadRecording(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr) {
        Recording r;
        r.error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return r;
    }
    // Integer formats come back exactly as 16-bit values through this scale.
    sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    Recording r = ReadOpen(f, info, path);
    sf_close(f);
    return r;
}

Recording ReadRecordingFromMemory(const void* data, size_t size) {
    MemoryFile m{static_cast<const unsigned char*>(data), static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &m);
    if (f == nullptr) {
        Recording r;
        r.error = "not a recording";
        return r;
    }
    Recording r = ReadOpen(f, info, "input");
    sf_close(f);
    return r;
}

}  // namespace sky
