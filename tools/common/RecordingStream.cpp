// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/RecordingStream.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/Constants.h"

namespace sky {

namespace {

// Frames read from the file at a time: what bounds the memory a recording takes.
constexpr sf_count_t kPiece = 4096;
// Bounds the piece buffer: at 256 channels frames_ holds 4096 * 256 = 1048576 floats.
constexpr int kMaxChannels = 256;
constexpr int kRate = kSampleRate;
// Converted samples a piece gives at most: the widest ratio, and a margin for what the
// converter holds back and lets go at the end.
constexpr size_t kConvertedPiece = kPiece * (kRate / kLowestRecordingRate + 1) + 256;

// These callbacks show libsndfile the ByteStretch as if it were a whole file: length and positions
// count from the stretch's start, so for a WAV position 0 is the first byte of samples.
sf_count_t StretchLength(void* user) {
    return static_cast<ByteStretch*>(user)->size;
}
// The end itself is a valid target, but one before the start or past the end gives -1 and leaves
// the position where it was.
sf_count_t StretchSeek(sf_count_t offset, int whence, void* user) {
    auto* s = static_cast<ByteStretch*>(user);
    const sf_count_t base = whence == SEEK_CUR ? s->pos : (whence == SEEK_END ? s->size : 0);
    const sf_count_t to = base + offset;
    if (to < 0 || to > s->size) return -1;
    s->pos = to;
    return s->pos;
}
sf_count_t StretchRead(void* ptr, sf_count_t count, void* user) {
    auto* s = static_cast<ByteStretch*>(user);
    // Never asks for bytes past the stretch, so chunks that follow a WAV's samples are not played
    // as sound. At the end this is 0.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, s->size - s->pos));
    const size_t got =
        (*s->read)(s->start + static_cast<uint64_t>(s->pos), ptr, static_cast<size_t>(n));
    // Moves by what was really read, so a short read leaves the position true.
    s->pos += static_cast<sf_count_t>(got);
    return static_cast<sf_count_t>(got);
}
// The stream is opened with SFM_READ; this only fills the write slot of the callback table.
sf_count_t StretchWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t StretchTell(void* user) {
    return static_cast<ByteStretch*>(user)->pos;
}

// Gives the sample coding alone; OpenWith adds the raw container and the little-endian byte order.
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

// The default stands for the one-byte codings: PcmU8, ALaw and MuLaw. The result is never 0, which
// the division by the frame size in OpenWith relies on.
int BytesPerSample(SampleCoding coding) {
    switch (coding) {
        case SampleCoding::Pcm16:
            return 2;
        case SampleCoding::Pcm24:
            return 3;
        case SampleCoding::Pcm32:
        case SampleCoding::Float32:
            return 4;
        case SampleCoding::Float64:
            return 8;
        default:
            return 1;
    }
}

// `frames` is a double so that the division is not a whole-number one: 16537 frames at 11025 Hz
// give "1.5 s".
std::string Seconds(double frames, int rate) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f s", frames / rate);
    return text;
}

// Full scale is 32768; anything beyond 16 bits is clipped, NaN counts as 0.
int16_t ToSample(float v) {
    // Truncates toward zero and then clamps: 0.5 gives 16384, -1.0 gives -32768, and 1.0 gives
    // 32768, which is held to 32767. NaN must go first, as clamping would let it through to the
    // cast.
    const double s = std::isnan(v) ? 0.0 : std::trunc(static_cast<double>(v) * 32768.0);
    return static_cast<int16_t>(std::clamp(s, -32768.0, 32767.0));
}

// Both limits are themselves accepted.
bool RateRead(int rate) {
    return rate >= kLowestRecordingRate && rate <= kHighestRecordingRate;
}

}  // namespace

RecordingStream::RecordingStream() = default;

std::string RecordingStream::RateRefused(int rate) const {
    return name_ + ": its header gives a sample rate of " + std::to_string(rate) +
           " Hz; recordings are read at " + std::to_string(kLowestRecordingRate) + " to " +
           std::to_string(kHighestRecordingRate) + " Hz";
}

// sound_ reads through read_, which uses file_, so it is closed before the file. Each handle may
// be null: a failed open returns at once and leaves what it had opened to be released here.
RecordingStream::~RecordingStream() {
    if (converter_ != nullptr) src_delete(converter_);
    if (sound_ != nullptr) sf_close(sound_);
    if (file_ != nullptr) std::fclose(file_);
}

// One object serves one recording, since its handles are released only by the destructor.
std::string RecordingStream::Open(const std::string& path) {
    name_ = path;
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr || fseeko(file_, 0, SEEK_END) != 0)
        return "cannot read " + path + ": " + std::strerror(errno);
    const off_t size = ftello(file_);
    // The lambda holds the bare FILE pointer, not `this`. It seeks before each read, because the
    // layout reader and libsndfile both ask for arbitrary offsets.
    std::FILE* file = file_;
    read_ = [file](uint64_t offset, void* to, size_t n) -> size_t {
        if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
        return std::fread(to, 1, n, file);
    };
    // A file whose size cannot be told counts as empty, which ReadRecordingLayout then refuses.
    return OpenWith(size < 0 ? 0 : static_cast<uint64_t>(size));
}

// The bytes are not copied: they must outlive the stream, as every later Read goes back to them.
std::string RecordingStream::OpenMemory(const void* data, size_t size) {
    name_ = "input";
    const auto* bytes = static_cast<const unsigned char*>(data);
    read_ = [bytes, size](uint64_t offset, void* to, size_t n) -> size_t {
        // Also keeps `size - offset` below from wrapping around.
        if (offset >= size) return 0;
        const size_t got = std::min<uint64_t>(n, size - offset);
        std::memcpy(to, bytes + offset, got);
        return got;
    };
    return OpenWith(size);
}

// Common to both ways of opening, with read_ and name_ already set. It lays out the container,
// checks what a WAV header claims, opens libsndfile on the stretch, checks what FLAC reports, and
// last sizes the buffers for Refill.
std::string RecordingStream::OpenWith(uint64_t size) {
    RecordingLayout layout;
    if (const std::string why = ReadRecordingLayout(read_, size, layout); !why.empty())
        return name_ + ": " + why;
    flac_ = layout.container == Container::Flac;
    SF_INFO info{};
    int64_t frames = 0;
    if (!flac_) {
        // Must come before frameBytes is worked out: at least one channel keeps that divisor from
        // being 0.
        if (layout.channels < 1 || layout.channels > kMaxChannels)
            return name_ + ": not a usable recording (" + std::to_string(layout.channels) +
                   " channels)";
        // As raw data has no header for libsndfile to parse, the format, channels and rate must
        // all be given here.
        info.format = SF_FORMAT_RAW | SF_ENDIAN_LITTLE | SndfileCoding(layout.coding);
        info.channels = layout.channels;
        info.samplerate = layout.rate;
        const uint64_t frameBytes =
            static_cast<uint64_t>(BytesPerSample(layout.coding)) * layout.channels;
        // Bytes that do not fill a last frame are left out: 16-bit stereo takes 4 bytes a frame,
        // so 1002 bytes give 250 frames.
        frames = static_cast<int64_t>(layout.dataLength / frameBytes);
        const double declared = static_cast<double>(layout.declaredLength / frameBytes);
        if (layout.extent == DataExtent::CutShort)
            fault_ = "cut short: its header counts " + Seconds(declared, layout.rate) +
                     " of sound, the file holds " + Seconds(double(frames), layout.rate);
        else if (layout.extent == DataExtent::Undercounted)
            note_ = "its header counts " + Seconds(declared, layout.rate) +
                    " of sound, but the file holds " + Seconds(double(frames), layout.rate) +
                    ": all of it is read";
        date_ = layout.date;
        comment_ = layout.comment;
    }
    // Checked before libsndfile or the converter sees it: a rate of a few Hz would turn a
    // short file into days of sound.
    if (!flac_ && !RateRead(layout.rate)) return RateRefused(layout.rate);
    // A member rather than a local, because libsndfile keeps its address and passes it to the
    // callbacks on every later read.
    stretch_ = ByteStretch{&read_, flac_ ? 0 : layout.dataOffset,
                           static_cast<int64_t>(flac_ ? size : layout.dataLength), 0};
    SF_VIRTUAL_IO vio{StretchLength, StretchSeek, StretchRead, StretchWrite, StretchTell};
    sound_ = sf_open_virtual(&vio, SFM_READ, &info, &stretch_);
    // With no handle to ask, the null argument fetches the error of the failed open.
    if (sound_ == nullptr) return name_ + ": " + sf_strerror(nullptr);
    if (flac_) {
        // A FLAC's rate and channels are known only once libsndfile has parsed its header, so the
        // checks made above for a WAV come here.
        if (!RateRead(info.samplerate)) return RateRefused(info.samplerate);
        if (info.channels < 1 || info.channels > kMaxChannels)
            return name_ + ": not a usable recording";
        if (const char* date = sf_get_string(sound_, SF_STR_DATE)) date_ = date;
        if (const char* comment = sf_get_string(sound_, SF_STR_COMMENT)) comment_ = comment;
        frames = info.frames;
        declaredFrames_ = info.frames;
    }
    rate_ = info.samplerate;
    channels_ = info.channels;
    // Only a guide for the progress: a header may claim any length, even past what a
    // count can hold.
    const double expected = std::ceil(std::max(0.0, double(frames)) * kRate / rate_);
    // The cap keeps the cast within what 64 bits hold. As an example, 480000 frames at 48000 Hz
    // are expected to give 110250 samples.
    expected_ = expected < 1e18 ? static_cast<uint64_t>(expected) : uint64_t{1000000000000000000};
    // Integer formats come back exactly as 16-bit values through this scale.
    sf_command(sound_, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    frames_.resize(static_cast<size_t>(kPiece) * static_cast<size_t>(channels_));
    mono_.resize(kPiece);
    // At the output rate converter_ stays null, which is how Refill knows to hand the mixed
    // samples on unchanged.
    if (rate_ != kRate) {
        int error = 0;
        // One channel is enough, since Refill mixes to mono before it converts.
        converter_ = src_new(SRC_SINC_BEST_QUALITY, 1, &error);
        if (converter_ == nullptr)
            return name_ + ": cannot convert the sample rate: " + src_strerror(error);
        out_.resize(kConvertedPiece);
    }
    ready_.reserve(kConvertedPiece);
    return "";
}

size_t RecordingStream::Read(int16_t* out, size_t n) {
    if (sound_ == nullptr) return 0;
    size_t done = 0;
    while (done < n) {
        // Refills only when everything in ready_ has been handed out, as Refill clears it. False
        // means the recording has ended, and the call returns what it has so far.
        if (readyPos_ == ready_.size() && !Refill()) break;
        const size_t take = std::min(n - done, ready_.size() - readyPos_);
        std::copy_n(ready_.begin() + static_cast<std::ptrdiff_t>(readyPos_), take, out + done);
        readyPos_ += take;
        done += take;
    }
    return done;
}

// Returns true with at least one sample in ready_, or false once the output is finished. It may go
// through several pieces, because the converter can take in a whole piece and give nothing yet.
bool RecordingStream::Refill() {
    ready_.clear();
    readyPos_ = 0;
    while (ready_.empty() && !outputDone_) {
        // Stays 0 once the input has ended, so further rounds only drain the converter.
        long got = 0;
        if (!inputDone_) {
            got = static_cast<long>(sf_readf_float(sound_, frames_.data(), kPiece));
            if (got < 0) got = 0;
            // libFLAC passes over a damaged frame and goes on; libsndfile keeps the error
            // only until its next read.
            if (flac_ && sf_error(sound_) != 0 && fault_.empty())
                fault_ = "damaged near " + Seconds(double(framesRead_), rate_) + " (" +
                         sf_strerror(sound_) + ")";
            framesRead_ += got;
            for (long i = 0; i < got; ++i) {
                // The channels are averaged, not added up, so the mix cannot exceed the loudest
                // channel: 0.5 and -0.25 give 0.125.
                double sum = 0.0;
                for (int c = 0; c < channels_; ++c)
                    sum += frames_[static_cast<size_t>(i * channels_ + c)];
                mono_[static_cast<size_t>(i)] = static_cast<float>(sum / channels_);
            }
            // A piece shorter than asked for marks the end; a recording of exactly 4096 frames
            // needs one more read, which gives 0.
            if (got < kPiece) {
                inputDone_ = true;
                // A FLAC stream shows its damage only as it is read.
                if (flac_ && framesRead_ < declaredFrames_ && fault_.empty()) {
                    // Set only when no fault was noted earlier, so the first damage found is the
                    // one reported.
                    fault_ = "damaged or cut short: " + Seconds(double(framesRead_), rate_) +
                             " of the " + Seconds(double(declaredFrames_), rate_) +
                             " its header counts could be read";
                    if (sf_error(sound_) != 0)
                        fault_ += std::string(" (") + sf_strerror(sound_) + ")";
                }
            }
        }
        if (converter_ == nullptr) {
            for (long i = 0; i < got; ++i)
                ready_.push_back(ToSample(mono_[static_cast<size_t>(i)]));
            if (inputDone_) outputDone_ = true;
            continue;
        }
        // Feeds the piece until the converter has used it all, as one call may take only part of
        // it; `used` marks where the next call goes on.
        long used = 0;
        for (;;) {
            SRC_DATA d{};
            d.data_in = mono_.data() + used;
            d.input_frames = got - used;
            d.data_out = out_.data();
            d.output_frames = static_cast<long>(out_.size());
            // Output rate over input rate: 44100 Hz gives 0.25, one sample out for four in.
            d.src_ratio = double(kRate) / rate_;
            // Tells the converter that no more input follows, so that it lets go of the samples it
            // still holds back.
            d.end_of_input = inputDone_ ? 1 : 0;
            if (const int error = src_process(converter_, &d); error != 0) {
                fault_ = "cannot convert the sample rate: " + std::string(src_strerror(error));
                outputDone_ = true;
                break;
            }
            used += d.input_frames_used;
            for (long i = 0; i < d.output_frames_gen; ++i)
                ready_.push_back(ToSample(out_[static_cast<size_t>(i)]));
            // Neither side moved: without this way out the loop could spin for ever.
            const bool stuck = d.input_frames_used == 0 && d.output_frames_gen == 0;
            // At the end of the input, using it all is not enough: the calls go on until one gives
            // no output, or the tail of the sound would be lost.
            if (inputDone_ && (stuck || (used >= got && d.output_frames_gen == 0))) {
                outputDone_ = true;
                break;
            }
            if (!inputDone_ && (used >= got || stuck)) break;
        }
    }
    return !ready_.empty();
}

}  // namespace sky
