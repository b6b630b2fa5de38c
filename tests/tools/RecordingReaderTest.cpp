// SPDX-License-Identifier: GPL-3.0-or-later
// The recording reader behind decode and channel: WAV laid out by Skyprint and read as raw
// samples, FLAC through libsndfile, everything else refused with the file named,
// and never a hang on a damaged header.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ByteFiles.h"
#include "tools/ToolRun.h"
#include "tools/common/AudioFiles.h"

namespace sky {
namespace {

using test::Bytes;
using test::Le16;
using test::Le32;
using test::Put;

namespace fs = std::filesystem;

// The input on which libsndfile's own WAV parser looped for ever (a LIST INFO entry whose
// size wraps its count around), as the fuzzer found it.
const std::string kLoopingHeader = SKYPRINT_SOURCE_DIR "/fuzz/corpus/recording_fuzz/wav-info-loop";

// A damaged Ogg Vorbis stream, on which libsndfile's Ogg reader leaks.
const std::string kOggStream = SKYPRINT_SOURCE_DIR "/fuzz/corpus/recording_fuzz/ogg-vorbis-leak";

// Puts the body's length in front as a 32-bit little-endian count that leaves out the 8 bytes of
// id and size. No pad byte is added, so a body of odd length would break the even alignment RIFF
// asks for; keep bodies even.
std::string Chunk(const std::string& id, const std::string& body) {
    return id + Le32(static_cast<uint32_t>(body.size())) + body;
}
// The RIFF size counts what follows it: 4 bytes for "WAVE" plus the chunks. With a lone 24-byte
// format chunk it is 28.
std::string Riff(const std::string& chunks) {
    return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}
// A format chunk: `tag`, mono, 11025 Hz, 16 bits.
std::string Fmt(uint32_t tag = 1) {
    // The last fields hang together: 16 bits mono makes 2 bytes a frame, and 11025 frames of 2
    // bytes make 22050 bytes a second.
    return Chunk("fmt ", Le16(tag) + Le16(1) + Le32(11025) + Le32(22050) + Le16(2) + Le16(16));
}

// What libsndfile's own reader makes of a file, brought to mono 16 bits as the reader does
// (for files at 11025 Hz, where no rate conversion comes in).
std::vector<int16_t> AsLibsndfileReadsIt(const std::string& path) {
    // Zeroed because libsndfile wants the format field to be 0 when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (f == nullptr) return {};
    // Integer codings then come out between -1 and 1, which the factor 32768 below relies on.
    sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    // A frame holds one sample for each channel, so the buffer needs frames times channels floats.
    std::vector<float> all(static_cast<size_t>(info.frames * info.channels));
    EXPECT_EQ(sf_readf_float(f, all.data(), info.frames), info.frames);
    sf_close(f);
    std::vector<int16_t> mono;
    // Steps a whole frame at a time and averages its channels: 0.5 and -0.25 give 0.125, which
    // becomes 4096. The fraction is cut towards zero, and a full-scale 1.0 would be 32768, one too
    // many for 16 bits, so it is held at 32767.
    for (size_t i = 0; i < all.size(); i += static_cast<size_t>(info.channels)) {
        double sum = 0.0;
        for (int c = 0; c < info.channels; ++c) sum += all[i + static_cast<size_t>(c)];
        const float v = static_cast<float>(sum / info.channels);
        mono.push_back(
            static_cast<int16_t>(std::clamp(std::trunc(v * 32768.0), -32768.0, 32767.0)));
    }
    return mono;
}

// Each test gets a fresh folder, removed with the fixture, so fixed file names cannot clash
// between tests.
class RecordingReader : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.Path(name); }
    test::ToolFolder folder_;
};

// The expected samples come from libsndfile reading the same file, not from the signal written,
// because codings such as A-law and 8 bits do not give back the exact input.
TEST_F(RecordingReader, EveryCodingItReadsComesOutAsLibsndfileReadsIt) {
    struct Case {
        const char* name;
        int format;
        int channels;
        bool stringsLast;  // the date and comment written after the samples: a LIST at the end
    };
    // One to three channels exercise the mix to mono, and the WAVEX rows have the extensible
    // format header instead of the plain one.
    const std::vector<Case> cases = {
        {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, false},
        {"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, false},
        {"s16-late.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, true},
        {"s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 3, false},
        {"s32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1, false},
        {"f32.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, false},
        {"f64.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, true},
        {"alaw.wav", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, false},
        {"ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 2, false},
        {"ext24.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2, false},
        {"extf32.wav", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 1, false},
        {"s16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, false},
    };
    const int frames = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> samples;
        // The index runs on across channels, so the channels of a frame differ and a dropped or
        // swapped one changes the average. The 0.9 keeps the peaks below full scale.
        for (int i = 0; i < frames * c.channels; ++i)
            samples.push_back(static_cast<float>(0.9 * std::sin(i * 0.37) * std::cos(i * 0.011)));
        SF_INFO info{};
        info.samplerate = 11025;
        info.channels = c.channels;
        info.format = c.format;
        const std::string path = Path(c.name);
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        auto strings = [&] {
            sf_set_string(f, SF_STR_DATE, "2026-12-16T04:15:02Z");
            sf_set_string(f, SF_STR_COMMENT, "speed=2 freq=1000");
        };
        // Strings set before the first samples go ahead of them in the file; set afterwards, they
        // can only follow, so the reader must look past the data to find them.
        if (!c.stringsLast) strings();
        ASSERT_EQ(sf_writef_float(f, samples.data(), frames), frames);
        if (c.stringsLast) strings();
        // Closing completes the header and flushes the file, so it has to come before either
        // reader opens it.
        sf_close(f);

        const Recording r = ReadRecording(path);
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.sourceChannels, c.channels);
        EXPECT_EQ(r.sourceRate, 11025);
        EXPECT_EQ(r.date, "2026-12-16T04:15:02Z");
        EXPECT_EQ(r.comment, "speed=2 freq=1000");
        const std::vector<int16_t> want = AsLibsndfileReadsIt(path);
        // One mono sample for each frame: the three-channel file holds 15000 values and still
        // gives 5000.
        EXPECT_EQ(r.samples.size(), static_cast<size_t>(frames));
        EXPECT_TRUE(r.samples == want);
        // The same bytes handed over in memory must give the same samples as the file on disk.
        const std::string bytes = Bytes(path);
        EXPECT_TRUE(ReadRecordingFromMemory(bytes.data(), bytes.size()).samples == want);
    }
}

TEST_F(RecordingReader, AWavCutShortKeepsTheSamplesItHas) {
    const std::vector<int16_t> samples(1000, 1234);
    ASSERT_EQ(WriteWav(Path("whole.wav"), samples), "");
    const std::string bytes = Bytes(Path("whole.wav"));
    // The 1000 samples take the last 2000 bytes. Cutting 301 leaves 1699, which is 849 whole
    // samples and one odd byte, while the header still claims the full length.
    Put(Path("cut.wav"), bytes.substr(0, bytes.size() - 301));  // half a sample goes too
    const Recording r = ReadRecording(Path("cut.wav"));
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.samples == std::vector<int16_t>(849, 1234));
}

// The entry's size 0xFFFFFFF7 plus its own 8 bytes of id and size makes 0xFFFFFFFF, or -1 as a
// signed 32-bit number. The LIST chunk around it states its true length of 20, so skipping by that
// lands on the data chunk.
TEST_F(RecordingReader, AnInfoEntryWhoseSizeWrapsIsPassedOverAndTheSamplesRead) {
    // libsndfile adds such a size to its count and steps back for ever.
    const std::string list =
        Chunk("LIST", "INFO" + std::string("IXXX") + Le32(0xFFFFFFF7) + std::string(8, '\xFF'));
    // The cast stores -2000 as 63536, the same 16 bits that the reader takes back as a signed
    // sample.
    const std::string data = Chunk("data", Le16(1000) + Le16(static_cast<uint16_t>(-2000)));
    Put(Path("wraps.wav"), Riff(Fmt() + list + data));
    const Recording r = ReadRecording(Path("wraps.wav"));
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.samples == (std::vector<int16_t>{1000, -2000}));
    EXPECT_EQ(r.date, "");
}

TEST_F(RecordingReader, WhatItDoesNotReadIsRefusedNamingTheFile) {
    const std::string mpegFrames = [] {
        std::string s;
        // The zeros are built by count because a string literal would end at the first one. Each
        // frame is 4 + 413 = 417 bytes.
        for (int i = 0; i < 40; ++i) s += std::string("\xFF\xFB\x90\x64") + std::string(413, '\0');
        return s;
    }();
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // Names such as text.wav and aiff.wav carry the ending without the contents, so the verdict
    // has to rest on the bytes. Tag 0x11 is the 17 in the expected message, and the row with no
    // channels has an otherwise full-length format chunk, so it gets past the length check.
    const std::vector<Case> cases = {
        {"looping.wav", Bytes(kLoopingHeader), "does not read"},
        {"empty.wav", "", "not a WAV or FLAC file"},
        {"text.wav", "this is not a recording\n", "not a WAV or FLAC file"},
        {"frames.mp3", mpegFrames, "not a WAV or FLAC file"},
        {"aiff.wav", "FORM" + Le32(4) + "AIFF", "not a WAV or FLAC file"},
        {"vorbis.ogg", Bytes(kOggStream), "not a WAV or FLAC file"},
        {"avi.wav", "RIFF" + Le32(4) + "AVI ", "not a WAV or FLAC file"},
        {"adpcm.wav", Riff(Fmt(0x11) + Chunk("data", "xx")), "does not read (format 17"},
        {"nodata.wav", Riff(Fmt()), "no data chunk"},
        {"noformat.wav", Riff(Chunk("data", "xx")), "no format chunk"},
        {"shortfmt.wav", Riff(Chunk("fmt ", Le16(1)) + Chunk("data", "xx")), "too short"},
        {"nochannels.wav",
         Riff(Chunk("fmt ", Le16(1) + Le16(0) + Le32(11025) + Le32(0) + Le16(2) + Le16(16)) +
              Chunk("data", "xx")),
         "not a usable recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(Path(c.name), c.bytes);
        const Recording r = ReadRecording(Path(c.name));
        EXPECT_NE(r.error.find(Path(c.name)), std::string::npos) << r.error;
        // The reason is checked as well as the path, so that a file refused on the wrong ground
        // still fails.
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        EXPECT_TRUE(r.samples.empty());
    }
    // This file was never written, which covers the failure to open; only the name in the message
    // is checked.
    EXPECT_NE(ReadRecording(Path("missing.wav")).error.find("missing.wav"), std::string::npos);
}

TEST_F(RecordingReader, DecodeOfTheHeaderThatLoopedEndsWithAnError) {
    // Run under a time limit: a hang fails the test instead of stopping the suite.
    const std::string command = "cd '" + Path("") +
                                "' && timeout 60 '" SKYPRINT_BINARY_DIR "/skyprint-wav' decode '" +
                                kLoopingHeader + "' --raster R.png 2>err.txt";
    // system() returns a wait status, not an exit code, hence the macros below.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // A run stopped by timeout would give 124, so 1 shows that the program ended by itself with an
    // error.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = Bytes(Path("err.txt"));
    EXPECT_NE(err.find(kLoopingHeader + ": a WAV file in a coding"), std::string::npos) << err;
    // A refused recording must leave no picture behind.
    EXPECT_FALSE(fs::exists(Path("R.png")));
}

}  // namespace
}  // namespace sky
