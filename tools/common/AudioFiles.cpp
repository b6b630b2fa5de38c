// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/AudioFiles.h"

#include "base/Constants.h"
#include "tools/common/RecordingStream.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace sky {

std::string WriteWav(const std::string& path, const std::vector<int16_t>& samples,
                     const std::string& date) {
    // Kept beside the target so that the rename stays within one directory; a leftover of the same
    // name is overwritten.
    const std::string temp = path + ".partial";
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(temp.c_str(), SFM_WRITE, &info);
    // With no handle to ask, the null argument fetches the reason the open itself failed.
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
    // The reason has to be read here, while the handle still exists; sf_close frees it.
    if (written != n) error = std::string("cannot write ") + path + ": " + sf_strerror(f);
    // The close runs even after a short write, but its failure is reported only if nothing failed
    // earlier, so the first cause is kept.
    if (sf_close(f) != 0 && error.empty()) error = "cannot write " + path;
    if (error.empty() && std::rename(temp.c_str(), path.c_str()) != 0)
        error = "cannot write " + path + ": " + std::strerror(errno);
    if (!error.empty()) std::remove(temp.c_str());
    return error;
}

namespace {

// A recording longer than this (about 27 hours at 11025 Hz) is refused rather than read
// into memory whole; decode reads any length in pieces.
constexpr size_t kMaxSamples = size_t(1) << 30;

// Shared by both readers: a non-empty openError comes back as the error, with every other field
// left at its default.
Recording ReadAll(RecordingStream& stream, const std::string& openError, const std::string& name) {
    Recording r;
    if (!openError.empty()) {
        r.error = openError;
        return r;
    }
    r.sourceRate = stream.SourceRate();
    r.sourceChannels = stream.SourceChannels();
    r.date = stream.Date();
    r.comment = stream.Comment();
    int16_t piece[4096];
    for (size_t got; (got = stream.Read(piece, std::size(piece))) > 0;) {
        // Tested before the piece is added, so exactly 2^30 samples (2 GiB) still pass and one
        // more is refused.
        if (r.samples.size() + got > kMaxSamples) {
            // Drops the samples and the fields filled above, so a refused recording carries only
            // its error.
            r = Recording{};
            r.error = name + ": recording too long";
            return r;
        }
        r.samples.insert(r.samples.end(), piece, piece + got);
    }
    // Asked after the last read, so that whatever the stream noticed on the way is included.
    r.note = stream.Note();
    r.fault = stream.Fault();
    return r;
}

}  // namespace

Recording ReadRecording(const std::string& path) {
    RecordingStream stream;
    const std::string error = stream.Open(path);
    return ReadAll(stream, error, path);
}

// The samples are copied out, so the buffer need only last for this call.
Recording ReadRecordingFromMemory(const void* data, size_t size) {
    RecordingStream stream;
    const std::string error = stream.OpenMemory(data, size);
    return ReadAll(stream, error, "input");
}

}  // namespace sky
