// SPDX-License-Identifier: GPL-3.0-or-later
// The character reader inside the receiver, on Hell keyed from the font: clean, in noise,
// under Doppler drift and from a sender whose sound card runs fast or slow.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "base/Constants.h"
#include "base/HellFont.h"
#include "rx/CharacterReader.h"
#include "rx/RxTestSupport.h"

namespace sky {
namespace {

using rxtest::FedReceiver;

constexpr double kTone = 1000.0;

struct Channel {
    double snrDb = 30.0;    // in 2500 Hz, of the key-down tone
    double driftHz = 0.0;   // the tone moves by this much from the message's start to its end
    double clockPpm = 0.0;  // the sender's sample clock against ours
    int leadColumns = 6;    // silence before the message, and after it
    // The tone's amplitude swings between full and `fadeDepth` of it (0: steady) and back
    // every `fadeColumns` columns, as a slow fade through an aircraft's turn would.
    double fadeDepth = 1.0;
    int fadeColumns = 0;
    // Rayleigh flutter of this Doppler spread (0: none): the tone arrives over a few
    // paths off a turning aircraft, each with its own Doppler shift and phase.
    double flutterHz = 0.0;
};

// The message as the transmitter keys it (a pixel of n/2 samples per row, a space four
// blank columns), through `channel`, at 11025 Hz.
std::vector<int16_t> KeyedMessage(const std::string& text, Speed speed, const Channel& channel,
                                  uint32_t seed) {
    const int pixel = ProfileFor(speed).pixelSamples;
    std::vector<bool> pixels(static_cast<size_t>(channel.leadColumns * 14), false);
    for (char ch : text) {
        const HellGlyph* g = GlyphFor(static_cast<uint8_t>(ch));
        if (g == nullptr) {
            pixels.insert(pixels.end(), 4 * 14, false);
            continue;
        }
        for (uint32_t j = 0; j < g->width; ++j)
            for (int r = 1; r <= 14; ++r)
                pixels.push_back((g->columns[j] & HellRowMask[static_cast<size_t>(r)]) != 0);
    }
    pixels.insert(pixels.end(), static_cast<size_t>(channel.leadColumns * 14), false);
    const double senderRate = 1.0 + channel.clockPpm * 1e-6;
    const auto samples =
        static_cast<size_t>(static_cast<double>(pixels.size()) * pixel / senderRate);
    const double seconds = static_cast<double>(samples) / kSampleRate;
    const double amplitude = 1000.0;  // the noise of the weakest cases stays well inside 16 bits
    const double noiseRms =
        std::sqrt(amplitude * amplitude / 2.0 / std::pow(10.0, channel.snrDb / 10.0) *
                  (kSampleRate / 2.0) / 2500.0);
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, noiseRms);
    constexpr int kPaths = 8;
    std::array<double, kPaths> pathHz{}, pathPhase{};
    std::mt19937 paths(seed + 1);  // apart from the noise, which stays as it was
    std::uniform_real_distribution<double> turn(0.0, 2.0 * std::numbers::pi);
    for (int n = 0; n < kPaths; ++n) {
        pathHz[static_cast<size_t>(n)] = channel.flutterHz * std::cos(turn(paths));
        pathPhase[static_cast<size_t>(n)] = turn(paths);
    }
    std::vector<int16_t> out(samples);
    for (size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const auto at = static_cast<size_t>(static_cast<double>(i) * senderRate);
        const bool on = pixels[std::min(at / static_cast<size_t>(pixel), pixels.size() - 1)];
        const double rate = channel.driftHz / seconds;
        const double phase =
            2.0 * std::numbers::pi * (kTone * t + 0.5 * rate * t * t - 0.5 * channel.driftHz * t);
        double gain = 1.0;
        if (channel.fadeColumns > 0) {
            const double period = channel.fadeColumns * 14.0 * pixel / kSampleRate;
            gain -= (1.0 - channel.fadeDepth) * 0.5 *
                    (1.0 - std::cos(2.0 * std::numbers::pi * t / period));
        }
        double flutter = 0.0;  // the paths' sum, as strong on average as the steady tone
        if (channel.flutterHz > 0.0)
            for (int n = 0; n < kPaths; ++n)
                flutter +=
                    std::sin(phase + 2.0 * std::numbers::pi * pathHz[static_cast<size_t>(n)] * t +
                             pathPhase[static_cast<size_t>(n)]) *
                    std::sqrt(1.0 / kPaths);
        else
            flutter = std::sin(phase);
        const double v = (on ? gain * amplitude * flutter : 0.0) + noise(rng);
        out[i] = static_cast<int16_t>(std::clamp(v, -32767.0, 32767.0));
    }
    return out;
}

// An uncertain character in what was read: not a character of the font, so that it never
// matches one sent (a '?' is sent, too).
constexpr char kUnsure = '\x7f';

struct Read {
    std::string text;                  // the lines joined, runs of spaces as one, the ends trimmed
    int sureWrong = 0;                 // read with confidence, yet not what was sent at that place
    std::vector<std::string> spotted;  // the watched calls the lines carry as spotted
};

Read ReadThrough(const std::string& text, Speed speed, const Channel& channel, uint32_t seed,
                 const std::vector<std::string>& watched = {}) {
    const std::vector<int16_t> audio = KeyedMessage(text, speed, channel, seed);
    FedReceiver s;
    s.signal = [&](int64_t t) {
        return t < static_cast<int64_t>(audio.size()) ? audio[static_cast<size_t>(t)] : int16_t{0};
    };
    s.Start(ItemOf(speed));
    s.receiver().Tune(static_cast<float>(kTone));
    s.receiver().Reader().SetWatched(watched);
    const auto blocks = static_cast<uint32_t>(audio.size() / CapturePipeline::kBlockSamples + 1);
    EXPECT_TRUE(s.RunUntil([&] { return s.analyser().BlocksProcessed() >= blocks; }, 600000));
    s.receiver().Reader().EndLine();
    std::string raw;
    std::vector<ReadCharacter> chars;
    std::vector<std::string> spotted;
    TranscriptLine line;
    while (s.receiver().TakeTranscriptLine(line)) {
        for (int i = 0; i < line.count; ++i)
            chars.push_back(line.characters[static_cast<size_t>(i)]);
        for (int i = 0; i < line.spottedCount; ++i)
            spotted.emplace_back(line.spotted[static_cast<size_t>(i)].call.data());
    }
    // Runs of certain spaces taken as one (the silence around the message reads as
    // spaces), those at the ends dropped; an uncertain character stands as kUnsure.
    std::string read;
    for (const ReadCharacter& c : chars) {
        const char ch = c.certain ? c.ch : kUnsure;
        if (ch == ' ' && (read.empty() || read.back() == ' ')) continue;
        read += ch;
    }
    while (!read.empty() && read.back() == ' ') read.pop_back();
    // Certain characters the best alignment with the sent text leaves unmatched. A space
    // read where a letter too faint to see was sent says only that no ink was seen: it
    // costs the error rate, but it is not a letter read wrong.
    const size_t n = text.size(), m = read.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j)
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (text[i - 1] != read[j - 1] ? 1 : 0)});
    Read r;
    r.text = read;
    r.spotted = spotted;
    for (size_t i = n, j = m; i > 0 || j > 0;) {
        if (i > 0 && j > 0 && d[i][j] == d[i - 1][j - 1] + (text[i - 1] != read[j - 1] ? 1 : 0)) {
            if (text[i - 1] != read[j - 1] && read[j - 1] != kUnsure && read[j - 1] != ' ')
                ++r.sureWrong;
            --i;
            --j;
        } else if (j > 0 && d[i][j] == d[i][j - 1] + 1) {
            if (read[j - 1] != kUnsure && read[j - 1] != ' ') ++r.sureWrong;
            --j;
        } else {
            --i;
        }
    }
    return r;
}

struct Case {
    const char* name;
    Speed speed;
    Channel channel;
    bool exact;  // everything read, and read with confidence
};

class ReaderTable : public ::testing::TestWithParam<Case> {};

TEST_P(ReaderTable, ReadsTheMessageAndIsNeverSureOfAWrongCharacter) {
    const Case& c = GetParam();
    const std::string sent = "CQ DE PA3ABC K";
    const Read r = ReadThrough(sent, c.speed, c.channel, 11);
    EXPECT_EQ(r.sureWrong, 0) << "[" << r.text << "]";
    if (!c.exact) return;
    // Uncertain characters in the silence around the message are no fault.
    const size_t from = r.text.find_first_not_of(std::string{kUnsure, ' '});
    const size_t to = r.text.find_last_not_of(std::string{kUnsure, ' '});
    ASSERT_NE(from, std::string::npos) << "[" << r.text << "]";
    EXPECT_EQ(r.text.substr(from, to - from + 1), sent) << r.text;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ReaderTable,
    ::testing::Values(
        Case{"strong12", Speed::Cpm12, {.snrDb = 10.0}, true},
        Case{"strong6", Speed::Cpm6, {.snrDb = 10.0}, true},
        // Loud: its keying clicks fill the window on every stroke, and the noise floors
        // must not take each stroke for a new level.
        Case{"loud12", Speed::Cpm12, {.snrDb = 35.0}, true},
        Case{"loud3", Speed::Cpm3, {.snrDb = 35.0}, true},
        Case{"weak12", Speed::Cpm12, {.snrDb = -11.0}, true},
        // Far below the floor: little is read, but nothing is read wrong with confidence.
        Case{"noise12", Speed::Cpm12, {.snrDb = -24.0}, false},
        Case{"drifting12", Speed::Cpm12, {.snrDb = 0.0, .driftHz = -40.0}, true},
        // An aircraft's Doppler, +60 Hz to -60 Hz across the message, on a weak signal.
        Case{"doppler12", Speed::Cpm12, {.snrDb = -11.0, .driftHz = -120.0}, true},
        // A weak signal that starts well into a printed line: its first letter is read
        // too, not lost while the tone is being found.
        Case{"lateStart12", Speed::Cpm12, {.snrDb = -11.0, .leadColumns = 60}, true},
        // A sender 500 ppm fast, and one 500 ppm slow: the columns creep by a frame
        // every 70 columns, over two frames across the message.
        Case{"fastClock12", Speed::Cpm12, {.snrDb = 0.0, .clockPpm = 500.0}, true},
        Case{"slowClock12", Speed::Cpm12, {.snrDb = 0.0, .clockPpm = -500.0}, true},
        // Fading by 10 dB and back over every 16 columns: each stretch is read at the
        // strength it has, not at the line's.
        Case{"fading12", Speed::Cpm12, {.snrDb = -5.0, .fadeDepth = 0.32, .fadeColumns = 16}, true},
        // Flutter of 1 Hz, faster than a glyph: letters fade out within their strokes, and
        // a stroke missing must not read as a letter that lacks it.
        Case{"flutter12", Speed::Cpm12, {.snrDb = -8.0, .flutterHz = 1.0}, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Signs whose ink sits high or low in the column, strong: the columns' phase holds where
// the letters around put it, and is not drawn after each sign's ink.
TEST(CharacterReader, ReadsSignsWhoseInkSitsHighOrLow) {
    for (const char* sent : {"QRZ? DE PA3ABC", "UR RST 599, OP JAN. QTH JO22/P; HW?"}) {
        for (Speed speed : {Speed::Cpm12, Speed::Cpm6}) {
            const Read r = ReadThrough(sent, speed, {.snrDb = 10.0}, 4);
            EXPECT_EQ(r.sureWrong, 0) << "[" << r.text << "]";
            const size_t from = r.text.find_first_not_of(' ');
            const size_t to = r.text.find_last_not_of(' ');
            ASSERT_NE(from, std::string::npos);
            EXPECT_EQ(r.text.substr(from, to - from + 1), sent);
        }
    }
}

// A watched call is found as a whole where its letters are each too faint to be sure of
// (the call sent a little fainter than the other cases, where its letters alone are not),
// and only the call sent, as a whole word ('/' joins a call to its prefix or suffix); a
// call a letter away, or noise alone, holds none.
TEST(CharacterReader, SpotsAWatchedCallAsAWholeBelowItsLetters) {
    const struct {
        const char* name;
        const char* sent;
        double snrDb;
        const char* watched;
        bool spotted;
    } cases[] = {
        {"sent", "QRZ? ON4XYZ DE PA3ABC K", -19.5, "PA3ABC", true},
        {"another call", "QRZ? ON4XYZ DE PA3ABC K", -18.0, "PA3ABD", false},
        {"part of a word", "QRZ? ON4XYZ DE PA3ABC K", -18.0, "PA3AB", false},
        {"a letter away", "QRZ? ON4XYZ DE PA3ABO K", -18.0, "PA3ABC", false},
        {"noise alone", "                       ", -18.0, "PA3ABC", false},
        {"suffixed", "CQ DE PA3ABC/P K", -10.0, "PA3ABC", true},
        {"prefixed", "CQ DE DL/PA3ABC K", -10.0, "PA3ABC", true},
        {"holding a slash", "CQ DE PA3ABC/P K", -10.0, "PA3ABC/P", true},
        {"longer", "CQ DE PA3ABCD K", -10.0, "PA3ABC", false},
    };
    for (const auto& c : cases) {
        const Read r = ReadThrough(c.sent, Speed::Cpm12, {.snrDb = c.snrDb}, 3, {c.watched});
        EXPECT_EQ(std::count(r.spotted.begin(), r.spotted.end(), c.watched), c.spotted ? 1 : 0)
            << c.name << " [" << r.text << "]";
        EXPECT_EQ(r.sureWrong, 0) << c.name << " [" << r.text << "]";
        if (!c.spotted || c.snrDb > -15.0) continue;
        // Unwatched, the same signal reads the call with some letter unsure.
        const Read plain = ReadThrough(c.sent, Speed::Cpm12, {.snrDb = c.snrDb}, 3);
        EXPECT_EQ(plain.text.find(c.watched), std::string::npos) << plain.text;
    }
}

// Noise alone: what the reader prints is uncertain or blank, never a confident letter.
TEST(CharacterReader, NoiseAloneReadsNoConfidentCharacter) {
    const Read r = ReadThrough(std::string(40, ' '), Speed::Cpm12, {.snrDb = -30.0}, 5);
    for (char ch : r.text) EXPECT_TRUE(ch == ' ' || ch == kUnsure) << r.text;
}

// Silence, read as idle time: nothing is printed, not even placeholders.
TEST(CharacterReader, NoiseAlonePrintsNothing) {
    for (Speed speed : {Speed::Cpm12, Speed::Cpm6}) {
        const Read r = ReadThrough(std::string(30, ' '), speed, {.snrDb = -40.0}, 9);
        EXPECT_EQ(r.text.find_first_not_of(' '), std::string::npos) << "[" << r.text << "]";
    }
}

// Readings given straight to the reader: noise of mean 1 with `text` keyed at `power`
// (noise units) from the reader's own templates, amid idle columns; the line read.
std::vector<ReadCharacter> ReadReadings(const std::string& text, float power, uint32_t seed) {
    CharacterReader reader;
    std::mt19937 rng(seed);
    std::exponential_distribution<float> noise(1.0f);
    const auto& units = reader.Templates().Units();
    auto column = [&](int c) {
        for (float e : reader.Templates().Envelope(c)) reader.Reading(noise(rng) + power * e);
    };
    for (int k = 0; k < 24; ++k) column(GlyphTemplates::kBlankColumn);
    for (char ch : text) {
        const auto unit = std::find_if(units.begin(), units.end(), [&](const auto& u) {
            return u.ch == ch && (ch != ' ' || u.width == GlyphTemplates::kSpaceColumns);
        });
        for (int j = 0; j < unit->width; ++j) column(unit->columns[static_cast<size_t>(j)]);
    }
    for (int k = 0; k < 24; ++k) column(GlyphTemplates::kBlankColumn);
    reader.EndLine();
    std::vector<ReadCharacter> out;
    TranscriptLine line;
    while (reader.TakeLine(line))
        for (int i = 0; i < line.count; ++i) {
            const ReadCharacter& c = line.characters[static_cast<size_t>(i)];
            if (c.ch != ' ') out.push_back(c);
        }
    return out;
}

// One short stroke alone amid idle noise is what a burst of noise the follower chased
// looks like: it is not printed with confidence, however well it fits its glyph. The same
// stroke among characters that show the signal is.
TEST(CharacterReader, ALoneStrokeAmidNoiseIsNotCertain) {
    const struct {
        const char* text;
        uint32_t seed;
        const char* certain;  // what is read with confidence
    } cases[] = {{"!", 1, ""}, {"'", 2, ""}, {"HI!", 1, "HI!"}, {"E.", 2, "E."}};
    for (const auto& c : cases) {
        std::string read, certain;
        for (const ReadCharacter& ch : ReadReadings(c.text, 8.0f, c.seed)) {
            read += ch.ch;
            if (ch.certain) certain += ch.ch;
        }
        EXPECT_FALSE(read.empty()) << c.text;  // the stroke is seen, only not trusted
        EXPECT_EQ(certain, c.certain) << c.text << " read as " << read;
    }
}

// The receiver hands over a line as the raster completes one, dated by its first column.
TEST(CharacterReader, HandsOverALineWhenTheRasterCompletesOne) {
    FedReceiver s;
    s.Start(ItemOf(Speed::Cpm12));
    // Five columns before the raster's line is full.
    s.receiver().ResumeRasterAt(27, 255);
    TranscriptLine line;
    int lines = 0;
    const uint32_t blocks = 7 * 28 / ProfileFor(Speed::Cpm12).framesPerBlock;
    ASSERT_TRUE(s.RunUntil(
        [&] {
            while (s.receiver().TakeTranscriptLine(line)) ++lines;
            return s.analyser().BlocksProcessed() >= blocks;
        },
        60000));
    ASSERT_EQ(lines, 1);
    const double columnSeconds = 28 * 2.0 * ProfileFor(Speed::Cpm12).hop / kSampleRate;
    EXPECT_NEAR(line.startSeconds, 0.0, 0.5 * columnSeconds);
    EXPECT_NEAR(line.ageSeconds, 5 * columnSeconds, columnSeconds);
    EXPECT_FALSE(s.receiver().TakeTranscriptLine(line));
}

}  // namespace
}  // namespace sky
