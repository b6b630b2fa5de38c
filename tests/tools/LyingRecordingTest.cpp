// SPDX-License-Identifier: GPL-3.0-or-later
// decode on recordings whose headers do not tell the truth: a rate that would take days to
// convert is refused by name, a header that counts too few samples is read to the end of
// the file, and a file cut short or damaged is decoded as far as it goes and said.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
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

// A 16-bit mono WAV of `samples` whose header gives `rate` and counts `counted` data
// bytes (the true count when negative).
std::string Wav(const std::vector<int16_t>& samples, uint32_t rate, long counted = -1) {
    std::string data;
    for (int16_t s : samples) data += Le16(static_cast<uint16_t>(s));
    const std::string fmt =
        "fmt " + Le32(16) + Le16(1) + Le16(1) + Le32(rate) + Le32(rate * 2) + Le16(2) + Le16(16);
    const uint32_t length = counted < 0 ? static_cast<uint32_t>(data.size()) : uint32_t(counted);
    return "RIFF" + Le32(static_cast<uint32_t>(4 + fmt.size() + 8 + data.size())) + "WAVE" + fmt +
           "data" + Le32(length) + data;
}

// Three seconds of a keyed 1000 Hz tone: ink on the raster.
std::vector<int16_t> Tone() {
    std::vector<int16_t> s(3 * 11025);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = (i / 2000) % 2
                   ? static_cast<int16_t>(12000 * std::sin(2 * M_PI * 1000 * i / 11025.0))
                   : 0;
    return s;
}

std::string Flac(const std::string& path, const std::vector<int16_t>& samples) {
    SF_INFO info{};
    info.samplerate = 11025;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (f == nullptr) return "";
    sf_write_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
    return Bytes(path);
}

class LyingRecording : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.Path(name); }
    test::ToolResult Decode(const std::string& in) const {
        return folder_.Run({"decode", "--speed", "2", in, "--raster", "R.png"});
    }
    test::ToolFolder folder_;
};

TEST_F(LyingRecording, ARateOutsideWhatIsReadIsRefusedByNameBeforeAnyConverting) {
    const std::vector<int16_t> samples(4000, 100);
    for (uint32_t rate : {1u, 2u, 10u, 999u, 384001u, 500000u}) {
        SCOPED_TRACE(rate);
        Put(Path("lie.wav"), Wav(samples, rate));
        const test::ToolResult r = Decode("lie.wav");
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("lie.wav: its header gives a sample rate of " + std::to_string(rate) +
                             " Hz; recordings are read at 1000 to 384000 Hz"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(folder_.Files(), std::set<std::string>{"lie.wav"});
    }
    // The edges are read.
    for (uint32_t rate : {1000u, 384000u}) {
        SCOPED_TRACE(rate);
        Put(Path("edge.wav"), Wav(samples, rate));
        const test::ToolResult r = Decode("edge.wav");
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(LyingRecording, AHeaderThatCountsTooFewIsReadToTheEndAndSaid) {
    const std::vector<int16_t> tone = Tone();
    Put(Path("whole.wav"), Wav(tone, 11025));
    ASSERT_EQ(folder_.Run({"decode", "--speed", "2", "whole.wav", "--raster", "W.png"}).code, 0);
    // A writer killed before it brought its header up to date: 0, and a count short of it.
    for (long counted : {0L, 2L * 11025}) {
        SCOPED_TRACE(counted);
        Put(Path("killed.wav"), Wav(tone, 11025, counted));
        const test::ToolResult r = Decode("killed.wav");
        EXPECT_EQ(r.code, 0) << r.err;
        char says[128];
        std::snprintf(says, sizeof says,
                      "killed.wav: its header counts %.1f s of sound, but the file holds 3.0 s",
                      counted / 2 / 11025.0);
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
        EXPECT_EQ(Bytes(Path("R.png")), Bytes(Path("W.png")));
    }
}

TEST_F(LyingRecording, AFileCutShortOrDamagedIsDecodedAsFarAsItGoesAndSaid) {
    const std::vector<int16_t> tone = Tone();
    const std::string wav = Wav(tone, 11025);
    const std::string flac = Flac(Path("good.flac"), tone);
    ASSERT_GT(flac.size(), 2000u);
    std::string damaged = flac;
    for (size_t i = flac.size() / 3; i < flac.size() / 3 + 400; ++i) damaged[i] = '\x5A';
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"cut.wav", wav.substr(0, wav.size() - 11025 * 2),
         "cut.wav: cut short: its header counts 3.0 s of sound, the file holds 2.0 s; the "
         "outputs hold what could be read"},
        {"cut.flac", flac.substr(0, flac.size() / 2), "cut.flac: damaged "},
        {"damaged.flac", damaged, "damaged.flac: damaged near "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Path("R.png"));
        Put(Path(c.name), c.bytes);
        const test::ToolResult r = Decode(c.name);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(std::filesystem::exists(Path("R.png")));
        const Recording read = ReadRecording(Path(c.name));
        EXPECT_EQ(read.error, "");
        EXPECT_NE(read.fault, "");
        EXPECT_LE(read.samples.size(), tone.size());
    }
}

}  // namespace
}  // namespace sky
