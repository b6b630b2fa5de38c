// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV header's fields through decode's reader, read to the end in pieces: a rate
// outside what is read is refused by name before any converting, the samples given out
// stay within what the file's bytes can make at 11025 Hz, and a header that counts more
// or fewer samples than the file holds is said.
//
// Input: format tag (2 bytes, little-endian), channels (2), rate (4), bits per sample (2),
// the data chunk's counted length (4), then the sample bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Constants.h"
#include "tools/common/RecordingStream.h"

namespace {

uint32_t Le(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
void Put(std::string& s, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 14) return 0;
    const uint32_t tag = Le(data, 2), channels = Le(data + 2, 2), rate = Le(data + 4, 4);
    const uint32_t bits = Le(data + 8, 2), counted = Le(data + 10, 4);
    const size_t present = size - 14;
    std::string wav = "RIFF";
    Put(wav, static_cast<uint32_t>(4 + 24 + 8 + present), 4);
    wav += "WAVEfmt ";
    Put(wav, 16, 4);
    Put(wav, tag, 2);
    Put(wav, channels, 2);
    Put(wav, rate, 4);
    Put(wav, rate * channels * ((bits + 7) / 8), 4);
    Put(wav, channels * ((bits + 7) / 8), 2);
    Put(wav, bits, 2);
    wav += "data";
    Put(wav, counted, 4);
    wav.append(reinterpret_cast<const char*>(data + 14), present);

    sky::RecordingStream stream;
    const std::string error = stream.OpenMemory(wav.data(), wav.size());
    const bool rateRead = rate >= sky::kLowestRecordingRate && rate <= sky::kHighestRecordingRate;
    if (!rateRead && error.empty()) std::abort();  // a lying rate got through
    if (!error.empty()) {
        int16_t none[8];
        if (stream.Read(none, 8) != 0) std::abort();
        return 0;
    }
    // Every sample comes from the file's bytes: at least a byte a sample per channel.
    const double frames = static_cast<double>(present) / channels;
    const double most = frames * static_cast<double>(sky::kSampleRate) / rate + 64;
    double got = 0;
    int16_t piece[1000];
    for (size_t n; (n = stream.Read(piece, sizeof piece / sizeof piece[0])) > 0;) {
        got += static_cast<double>(n);
        if (got > most) std::abort();
    }
    // A count beyond the bytes there are is a file cut short, and said.
    const uint32_t frameBytes = channels * ((bits + 7) / 8);
    if (counted != 0xFFFFFFFF && counted > present && counted / frameBytes > present / frameBytes &&
        stream.Fault().empty())
        std::abort();
    if (!stream.Fault().empty() && !stream.Note().empty()) std::abort();
    return 0;
}
