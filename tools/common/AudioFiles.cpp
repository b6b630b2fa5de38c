// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/AudioFiles.h"

#include "tools/common/RecordingLayout.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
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

// A stretch of bytes that libsndfile reads through its virtual I/O: the whole file, or
// only a WAV's samples.
struct Stretch {
    const ReadAt* read;
    uint64_t start;
    sf_count_t size;
    sf_count_t pos;
};

sf_count_t StretchLength(void* user) {
    return static_cast<Stretch*>(user)->size;
}
sf_count_t StretchSeek(sf_count_t offset, int whence, void* user) {
    auto* s = static_cast<Stretch*>(user);
    const sf_count_t base = whence == SEEK_CUR ? s->pos : (whence == SEEK_END ? s->size : 0);
    const sf_count_t to = base + offset;
    if (to < 0 || to > s->size) return -1;
    s->pos = to;
    return s->pos;
}
sf_count_t StretchRead(void* ptr, sf_count_t count, void* user) {
    auto* s = static_cast<Stretch*>(user);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, s->size - s->pos));
    const size_t got =
        (*s->read)(s->start + static_cast<uint64_t>(s->pos), ptr, static_cast<size_t>(n));
    s->pos += static_cast<sf_count_t>(got);
    return static_cast<sf_count_t>(got);
}
sf_count_t StretchWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t StretchTell(void* user) {
    return static_cast<Stretch*>(user)->pos;
}

int SndfileCoding(SampleCoding coding) {
    switch (coding) {
        case SampleCoding::PcmU8:
            return SF_FORMAT_PCM_U8;
        case SampleCoding::Pcm16:
            return SF_FORMAT_PCM_16;
        case SampleCoding::Pcm24:
            return SF_FORMAT_PCM_24;
        case SampleCoding::Pcm32:
            return SF_FORMAT_PCM_32;
        case SampleCoding::Float32:
            return SF_FORMAT_FLOAT;
        case SampleCoding::Float64:
            return SF_FORMAT_DOUBLE;
        case SampleCoding::ALaw:
            return SF_FORMAT_ALAW;
        case SampleCoding::MuLaw:
            return SF_FORMAT_ULAW;
    }
    return 0;
}

// A recording longer than this (about 27 hours at 11025 Hz) is refused rather than
// read into memory.
constexpr sf_count_t kMaxFrames = sf_count_t(1) << 30;
constexpr int kMaxChannels = 256;
constexpr int kMaxRate = 1000000;

Recording ReadOpen(SNDFILE* f, const SF_INFO& info, const std::string& name) {
    Recording r;
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1 ||
        info.samplerate > kMaxRate || info.frames < 0 || info.frames > kMaxFrames) {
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

namespace {

// Lays the bytes out and has libsndfile read them: a WAV's samples as raw data of the
// coding its header gives, FLAC whole. `name` opens every error.
Recording ReadFrom(const ReadAt& read, uint64_t size, const std::string& name) {
    Recording r;
    RecordingLayout layout;
    if (const std::string why = ReadRecordingLayout(read, size, layout); !why.empty()) {
        r.error = name + ": " + why;
        return r;
    }
    const bool wav = layout.container == Container::Wav;
    Stretch stretch{&read, wav ? layout.dataOffset : 0,
                    static_cast<sf_count_t>(wav ? layout.dataLength : size), 0};
    SF_VIRTUAL_IO io{StretchLength, StretchSeek, StretchRead, StretchWrite, StretchTell};
    SF_INFO info{};
    if (wav) {
        if (layout.channels < 1 || layout.channels > kMaxChannels || layout.rate < 1 ||
            layout.rate > kMaxRate) {
            r.error = name + ": not a usable recording";
            return r;
        }
        info.format = SF_FORMAT_RAW | SF_ENDIAN_LITTLE | SndfileCoding(layout.coding);
        info.channels = layout.channels;
        info.samplerate = layout.rate;
    }
    SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &stretch);
    if (f == nullptr) {
        r.error = name + ": " + sf_strerror(nullptr);
        return r;
    }
    // Integer formats come back exactly as 16-bit values through this scale.
    sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    r = ReadOpen(f, info, name);
    if (wav) {
        r.date = layout.date;
        r.comment = layout.comment;
    }
    sf_close(f);
    return r;
}

}  // namespace

Recording ReadRecording(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr || fseeko(file, 0, SEEK_END) != 0) {
        Recording r;
        r.error = "cannot read " + path + ": " + std::strerror(errno);
        if (file != nullptr) std::fclose(file);
        return r;
    }
    const off_t size = ftello(file);
    const ReadAt read = [file](uint64_t offset, void* to, size_t n) -> size_t {
        if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
        return std::fread(to, 1, n, file);
    };
    Recording r = ReadFrom(read, size < 0 ? 0 : static_cast<uint64_t>(size), path);
    std::fclose(file);
    return r;
}

Recording ReadRecordingFromMemory(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    const ReadAt read = [bytes, size](uint64_t offset, void* to, size_t n) -> size_t {
        if (offset >= size) return 0;
        const size_t got = std::min<uint64_t>(n, size - offset);
        std::memcpy(to, bytes + offset, got);
        return got;
    };
    return ReadFrom(read, size, "input");
}

}  // namespace sky
