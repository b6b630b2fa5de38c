// SPDX-License-Identifier: GPL-3.0-or-later
// The built skyprint-wav: `decode` of recordings made by `encode` and by libsndfile.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "rx/HellReading.h"
#include "support/RasterBands.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

struct Result {
    int code = -1;
    std::string err;
};

class Decode : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/skyprint-decode-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // Runs the tool with the arguments; stdout is dropped, stderr kept.
    Result Run(const std::vector<std::string>& args) const {
        std::string command = std::string("'") + SKYPRINT_BINARY_DIR + "/skyprint-wav'";
        for (const std::string& a : args) command += " '" + a + "'";
        const std::string errFile =
            (dir.parent_path() / (dir.filename().string() + ".err")).string();
        command += " >/dev/null 2>'" + errFile + "' </dev/null";
        const int status = std::system(command.c_str());
        Result r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errFile);
        std::stringstream text;
        text << in.rdbuf();
        r.err = text.str();
        fs::remove(errFile);
        return r;
    }

    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }

    // Encodes text with the tool itself; returns the WAV's path.
    std::string Encode(const std::string& text, int speed, const std::string& name = "enc.wav") {
        const Result r = Run({"encode", "--speed", std::to_string(speed), "--freq", "1000",
                              "--text", text, Path(name)});
        EXPECT_EQ(r.code, 0) << r.err;
        return Path(name);
    }

    fs::path dir;
};

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The line of text the raster holds, checked against the glyphs as the link test does.
// Frames since the start = lines of the spectrum file, which fixes the band's state.
void ExpectRasterReads(const std::string& png, size_t frames, const std::string& text) {
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png)));
    ASSERT_EQ(image.width(), 521);
    ASSERT_EQ(image.height(), 433);
    const int lineColumns = static_cast<int>(frames / 28 % 260);
    const int hellRow = 27 - static_cast<int>(frames % 28);
    int copyFaults = 0;
    const std::vector<int> got =
        test::BandLevels([&](int x, int y) { return static_cast<uint32_t>(image.pixel(x, y)); },
                         test::CurrentLine(lineColumns, hellRow), &copyFaults);
    EXPECT_EQ(copyFaults, 0);
    const std::vector<bool> want = hellread::GlyphFrames(text);
    ASSERT_GT(got.size(), want.size() + 8);
    const hellread::Comparison r = hellread::Compare(got, want);
    EXPECT_EQ(r.wrong, 0) << "sent|received per frame, a glyph column a line:\n" << r.picture;
}

TEST_F(Decode, EncodedTextComesOutReadableWithOneSpectrumLinePerFrame) {
    // Blank columns around the text leave room for the analysis delay.
    const std::string wav = Encode(" CQ DE ", 2);
    const Result r = Run({"decode", "--speed", "2", wav, "--raster", Path("R.png"), "--waterfall",
                          Path("W.png"), "--spectrum", Path("S.txt")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");  // no progress shown when stderr is not a terminal
    EXPECT_EQ(Files(), (std::set<std::string>{"enc.wav", "R.png", "W.png", "S.txt"}));

    SF_INFO info{};
    SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    sf_close(f);
    const size_t blocks = static_cast<size_t>((info.frames + 4095) / 4096);
    const std::vector<std::string> lines = Lines(Path("S.txt"));
    ASSERT_EQ(lines.size(), blocks * 16);  // every sample captured, the last block padded
    float loudest = 0.0f;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::vector<float> values;
        for (std::string token; in >> token;) values.push_back(std::stof(token));
        ASSERT_EQ(values.size(), 600u);
        ASSERT_EQ(line.find("  "), std::string::npos);
        loudest = std::max(loudest, values[187]);  // 1000 Hz: bin 185.8
    }
    EXPECT_GT(loudest, 100.0f);
    ExpectRasterReads(Path("R.png"), lines.size(), "CQ DE");

    QImage waterfall;
    ASSERT_TRUE(waterfall.load(QString::fromStdString(Path("W.png"))));
    EXPECT_EQ(waterfall.width(), 600);
    EXPECT_EQ(waterfall.height(), 81);
    EXPECT_EQ(waterfall.pixel(186, 80), qRgb(0, 255, 255));  // the marker at 1000 Hz
}

TEST_F(Decode, TheDisplayOptionsReachTheStation) {
    const std::string wav = Encode("E", 2);
    // The Hell window on 1500 Hz misses the 1000 Hz text; the waterfall shows where.
    const Result r = Run({"decode", "--speed", "2", "--freq", "1500", "--window", "1", "--sens",
                          "100", wav, "--raster", Path("R.png"), "--waterfall", Path("W.png")});
    ASSERT_EQ(r.code, 0) << r.err;
    QImage waterfall, raster;
    ASSERT_TRUE(waterfall.load(QString::fromStdString(Path("W.png"))));
    ASSERT_TRUE(raster.load(QString::fromStdString(Path("R.png"))));
    EXPECT_EQ(waterfall.pixel(279, 80), qRgb(0, 255, 255));
    EXPECT_EQ(waterfall.pixel(279 - 37, 80), qRgb(255, 0, 0));
    EXPECT_EQ(waterfall.pixel(279 + 37, 80), qRgb(255, 0, 0));
    int dark = 0;
    for (int y = 0; y < 433; ++y)
        for (int x = 0; x < 521; ++x) dark += qGray(raster.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_EQ(dark, 0);
}

// A recording libsndfile writes in another form: mono at any rate, or several channels.
void WriteSound(const std::string& path, int format, int rate, int channels,
                const std::vector<float>& interleaved) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    const sf_count_t frames = static_cast<sf_count_t>(interleaved.size()) / channels;
    EXPECT_EQ(sf_writef_float(f, interleaved.data(), frames), frames);
    sf_close(f);
}

std::vector<float> ReadMono11025(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr);
    std::vector<float> samples(static_cast<size_t>(info.frames));
    if (f) {
        sf_readf_float(f, samples.data(), info.frames);
        sf_close(f);
    }
    return samples;
}

TEST_F(Decode, AFlacOfTheSameSamplesGivesTheSamePictures) {
    const std::string wav = Encode("CQ", 2);
    WriteSound(Path("enc.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 11025, 1, ReadMono11025(wav));
    ASSERT_EQ(Run({"decode", "--speed", "2", wav, "--raster", Path("a.png")}).code, 0);
    const Result r = Run({"decode", "--speed", "2", Path("enc.flac"), "--raster", Path("b.png")});
    ASSERT_EQ(r.code, 0) << r.err;
    QImage a, b;
    ASSERT_TRUE(a.load(QString::fromStdString(Path("a.png"))));
    ASSERT_TRUE(b.load(QString::fromStdString(Path("b.png"))));
    EXPECT_TRUE(a == b);
}

// Hell keyed straight from the glyphs at 44.1 kHz, on both channels at different
// levels: the tool mixes and resamples it, and the raster reads it.
TEST_F(Decode, AStereoRecordingAt44100IsMixedResampledAndRead) {
    const std::string text = "QX";
    const std::vector<bool> pixels = hellread::GlyphFrames(text);  // two entries a pixel
    const int rate = 44100;
    const size_t perPixel = 512 * 4;  // speed 2: 512 samples at 11025 Hz
    std::vector<float> stereo;
    const size_t lead = rate;  // a second of silence first and last
    const size_t total = lead * 2 + pixels.size() / 2 * perPixel;
    stereo.reserve(total * 2);
    for (size_t i = 0; i < total; ++i) {
        float v = 0.0f;
        if (i >= lead && i - lead < pixels.size() / 2 * perPixel &&
            pixels[(i - lead) / perPixel * 2])
            v = static_cast<float>(0.8 * std::sin(2.0 * std::numbers::pi * 1000.0 * i / rate));
        stereo.push_back(v);
        stereo.push_back(v * 0.5f);
    }
    WriteSound(Path("stereo.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 2, stereo);
    const Result r = Run({"decode", "--speed", "2", Path("stereo.wav"), "--raster", Path("R.png"),
                          "--spectrum", Path("S.txt")});
    ASSERT_EQ(r.code, 0) << r.err;
    const size_t frames = Lines(Path("S.txt")).size();
    const size_t at11025 = static_cast<size_t>(std::ceil(total / 4.0));
    EXPECT_NEAR(static_cast<double>(frames), static_cast<double>((at11025 + 4095) / 4096 * 16), 16);
    ExpectRasterReads(Path("R.png"), frames, text);
}

TEST_F(Decode, AMissingOrUnreadableInputFailsWithoutOutputs) {
    {
        std::ofstream junk(Path("junk.wav"));
        junk << "this is not a recording\n";
    }
    for (const std::string name : {"missing.wav", "junk.wav"}) {
        SCOPED_TRACE(name);
        const Result r = Run({"decode", Path(name), "--raster", Path("R.png"), "--waterfall",
                              Path("W.png"), "--spectrum", Path("S.txt")});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
        EXPECT_EQ(Files(), std::set<std::string>{"junk.wav"});
    }
}

TEST_F(Decode, AnOutputThatCannotBeWrittenLeavesNoOtherBehind) {
    const std::string wav = Encode("E", 2);
    const Result r = Run({"decode", wav, "--raster", Path("R.png"), "--spectrum", Path("S.txt"),
                          "--waterfall", Path("no-such-folder/W.png")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no-such-folder/W.png"), std::string::npos) << r.err;
    EXPECT_EQ(Files(), std::set<std::string>{"enc.wav"});
}

TEST_F(Decode, BadUsageIsExplainedAndWritesNothing) {
    const std::string wav = Encode("E", 2);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const std::string r = Path("R.png");
    const std::vector<Case> cases = {
        {{"--speed", "4", wav, "--raster", r}, "--speed"},
        {{"--speed", "one", wav, "--raster", r}, "--speed"},
        {{"--window", "-1", wav, "--raster", r}, "--window"},
        {{"--sens", "0", wav, "--raster", r}, "--sens"},
        {{"--sens", "101", wav, "--raster", r}, "--sens"},
        {{"--threshold", "101", wav, "--raster", r}, "--threshold"},
        {{"--freq", "-5", wav, "--raster", r}, "--freq"},
        {{"--freq", "1e9", wav, "--raster", r}, "--freq"},
        {{"--freq", "", wav, "--raster", r}, "--freq"},
        {{wav}, "--raster"},
        {{wav, "--raster"}, "--raster"},
        {{"--raster", r}, "input"},
        {{wav, wav, "--raster", r}, "input"},
        {{wav, "--raster", r, "--colour", "red"}, "--colour"},
        {{wav, "--raster", r, "--waterfall", r}, r.c_str()},
        {{wav, "--raster", wav}, "input"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"decode"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result res = Run(args);
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(res.code, 2);
        EXPECT_NE(res.err.find(c.says), std::string::npos) << res.err;
        EXPECT_NE(res.err.find("usage:"), std::string::npos);
        EXPECT_EQ(Files(), std::set<std::string>{"enc.wav"});
    }
}

}  // namespace
}  // namespace sky
