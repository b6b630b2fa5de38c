// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/RecordingLayout.h"

#include <array>
#include <cstring>

namespace sky {

namespace {

using Id = std::array<char, 4>;

bool Is(const Id& id, const char* name) {
    return std::memcmp(id.data(), name, 4) == 0;
}

uint32_t Le16(const unsigned char* p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const unsigned char* p) {
    return Le16(p) | (Le16(p + 2) << 16);
}

// The coding of a WAV's samples from its format tag and bits per sample; false when it
// is one Skyprint does not read.
bool CodingFor(uint32_t tag, uint32_t bits, SampleCoding& coding) {
    const uint32_t bytes = (bits + 7) / 8;
    switch (tag) {
        case 1:  // integer PCM
            if (bytes < 1 || bytes > 4) return false;
            coding = bytes == 1   ? SampleCoding::PcmU8
                     : bytes == 2 ? SampleCoding::Pcm16
                     : bytes == 3 ? SampleCoding::Pcm24
                                  : SampleCoding::Pcm32;
            return true;
        case 3:  // IEEE float
            if (bits != 32 && bits != 64) return false;
            coding = bits == 32 ? SampleCoding::Float32 : SampleCoding::Float64;
            return true;
        case 6:
            coding = SampleCoding::ALaw;
            return bits == 8;
        case 7:
            coding = SampleCoding::MuLaw;
            return bits == 8;
        default:
            return false;
    }
}

class WavReader {
public:
    WavReader(const ReadAt& read, uint64_t size) : read_(read), size_(size) {}

    std::string Lay(RecordingLayout& layout) {
        bool haveFormat = false, haveData = false;
        // Every step moves forward by at least a chunk header, so the walk ends.
        for (uint64_t pos = 12; pos + 8 <= size_;) {
            Id id;
            uint32_t length = 0;
            if (!Header(pos, id, length)) break;
            const uint64_t body = pos + 8;
            const bool whole = length <= size_ - body;
            if (Is(id, "data")) {
                if (haveData) break;
                haveData = true;
                layout.dataOffset = body;
                layout.declaredLength = length;
                layout.dataLength = length;
                if (!whole) {
                    // A recording cut short keeps the samples it has. All ones is how
                    // streaming writers say "length unknown": no fault of the file.
                    layout.dataLength = size_ - body;
                    if (length != 0xFFFFFFFF) layout.extent = DataExtent::CutShort;
                } else if (const uint64_t next = body + length + (length & 1);
                           next + 8 <= size_ && !ChunkAt(next)) {
                    // Sound, not a chunk, follows the count: the header fell behind.
                    layout.dataLength = size_ - body;
                    layout.extent = DataExtent::Undercounted;
                    break;
                }
            } else if (!whole) {
                break;  // a damaged chunk: what came before it stands
            } else if (Is(id, "fmt ") && !haveFormat) {
                const std::string error = Format(body, length, layout);
                if (!error.empty()) return error;
                haveFormat = true;
            } else if (Is(id, "LIST")) {
                Info(body, length, layout);
            }
            pos = body + length + (length & 1);
        }
        if (!haveFormat) return "a damaged WAV file (no format chunk)";
        if (!haveData) return "a damaged WAV file (no data chunk)";
        return "";
    }

private:
    bool Header(uint64_t pos, Id& id, uint32_t& length) const {
        unsigned char b[8];
        if (read_(pos, b, 8) != 8) return false;
        std::memcpy(id.data(), b, 4);
        length = Le32(b + 4);
        return true;
    }

    // Whether a chunk header can stand at `pos`: an id of printable ASCII and a length
    // within the file.
    bool ChunkAt(uint64_t pos) const {
        Id id;
        uint32_t length = 0;
        if (!Header(pos, id, length)) return false;
        for (char c : id)
            if (c < 0x20 || c > 0x7E) return false;
        return length <= size_ - (pos + 8);
    }

    std::string Format(uint64_t body, uint32_t length, RecordingLayout& layout) const {
        if (length < 16) return "a damaged WAV file (format chunk too short)";
        unsigned char f[40] = {};
        const size_t want = length < 40 ? length : 40;
        if (read_(body, f, want) != want) return "a damaged WAV file (cannot read its format)";
        uint32_t tag = Le16(f);
        if (tag == 0xFFFE) {  // WAVE_FORMAT_EXTENSIBLE: the real tag opens the sub-format GUID
            static const unsigned char kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            if (length < 40 || std::memcmp(f + 26, kGuidTail, sizeof kGuidTail) != 0)
                return "a WAV file in a coding Skyprint does not read";
            tag = Le16(f + 24);
        }
        if (!CodingFor(tag, Le16(f + 14), layout.coding))
            return "a WAV file in a coding Skyprint does not read (format " + std::to_string(tag) +
                   ", " + std::to_string(Le16(f + 14)) + " bits)";
        layout.channels = static_cast<int>(Le16(f + 2));
        const uint32_t rate = Le32(f + 4);
        layout.rate = rate > 0x7FFFFFFF ? 0 : static_cast<int>(rate);
        return "";
    }

    // The date and comment of a LIST INFO chunk; anything else in it is passed over.
    void Info(uint64_t body, uint32_t length, RecordingLayout& layout) const {
        Id type;
        if (length < 4 || read_(body, type.data(), 4) != 4 || !Is(type, "INFO")) return;
        const uint64_t end = body + length;
        for (uint64_t pos = body + 4; pos + 8 <= end;) {
            Id id;
            uint32_t size = 0;
            if (!Header(pos, id, size) || size > end - (pos + 8)) return;
            std::string* field =
                Is(id, "ICRD") ? &layout.date : (Is(id, "ICMT") ? &layout.comment : nullptr);
            // Longer texts are not a date or a note of ours: passed over.
            if (field != nullptr && size < kLongestText) {
                char text[kLongestText];
                const size_t got = read_(pos + 8, text, size);
                *field = std::string(text, strnlen(text, got));
            }
            pos += 8 + size + (size & 1);
        }
    }

    static constexpr size_t kLongestText = 512;
    const ReadAt& read_;
    const uint64_t size_;
};

}  // namespace

std::string ReadRecordingLayout(const ReadAt& read, uint64_t size, RecordingLayout& layout) {
    layout = RecordingLayout{};
    unsigned char head[12] = {};
    const size_t got = read(0, head, size < 12 ? static_cast<size_t>(size) : 12);
    auto at = [&](size_t offset, const char* magic) {
        return got >= offset + 4 && std::memcmp(head + offset, magic, 4) == 0;
    };
    if (at(0, "fLaC")) {
        layout.container = Container::Flac;
        return "";
    }
    if (!at(0, "RIFF") || !at(8, "WAVE")) return "not a WAV or FLAC file";
    layout.container = Container::Wav;
    return WavReader(read, size).Lay(layout);
}

}  // namespace sky
