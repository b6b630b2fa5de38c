// SPDX-License-Identifier: GPL-3.0-or-later
// The sound devices chosen by name on skyprint-wav's command line, on the private sound
// server: `devices` lists them, `receive --input-device` and `transmit --live
// --output-device` use them, and a name that is not there gets one warning and the default.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ChildProcess.h"
#include "e2e/PrivateSink.h"

namespace sky::e2e {
namespace {

using namespace std::chrono_literals;

// Runs the tool in child processes and judges it by exit code, printed text and the WAV files it
// leaves behind. Tool builds a command, RunToEnd or a ChildProcess carries it out, and the text
// and WAV helpers turn the results into values the tests can compare. Each test skips unless
// SoundServerPresent holds, and the tests that produce files work in temporary folders of their
// own.
const std::string kTool = SKYPRINT_BINARY_DIR "/skyprint-wav";

// skyprint-wav with these arguments, run in dir.
ChildCommand Tool(const std::vector<std::string>& args, const std::string& dir) {
    // The two empty strings are output paths, which RunToEnd replaces with its scratch files. An
    // empty dir leaves the child in the test's own folder.
    ChildCommand command{{kTool}, dir, {}, "", ""};
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    return command;
}

// A final newline adds no empty last line, but an empty line in the middle is kept: "a\n\nb\n"
// gives three entries.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
    // twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The samples of a 16-bit mono WAV file as skyprint-wav writes it; empty when it is not one.
std::vector<int16_t> WavSamples(const std::string& path) {
    const std::string bytes = ReadText(path);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return {};
    // The chunks follow the 12-byte RIFF header, each with a 4-byte id and a 4-byte size. The loop
    // condition keeps both inside the buffer before they are read.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        // The size is little-endian in the file and copied as it stands, so this relies on a
        // little-endian host.
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0) {
            // A size field larger than the file is cut to the bytes present, and an odd last byte
            // is dropped.
            std::vector<int16_t> samples(std::min<size_t>(size, bytes.size() - at - 8) / 2);
            std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 2);
            return samples;
        }
        // Chunks are padded to an even length: a 5-byte chunk moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return {};
}

// This also drops zeros that belong to the tone itself, so both sides of a comparison must pass
// through it.
std::vector<int16_t> WithoutSilence(const std::vector<int16_t>& samples) {
    std::vector<int16_t> out;
    std::copy_if(samples.begin(), samples.end(), std::back_inserter(out),
                 [](int16_t s) { return s != 0; });
    return out;
}

TEST(SoundServerDevices, ListsTheDefaultsThenTheNullSinkAndItsMonitor) {
    if (!SoundServerPresent()) GTEST_SKIP() << kNoSoundServer;
    TempDir dir;
    const RunResult r = RunToEnd(Tool({"devices"}, ""), dir / "devices", 30s);
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "input\tdefault");
    for (const std::string& line : lines) {
        // The first tab being also the last means exactly one tab. An empty line fails the prefix
        // tests first, so back() is never called on it.
        const bool shaped = (line.rfind("input\t", 0) == 0 || line.rfind("output\t", 0) == 0) &&
                            line.find('\t') == line.rfind('\t') && line.back() != '\t';
        EXPECT_TRUE(shaped) << "not direction TAB name: '" << line << "'";
    }
    for (const char* want : {"output\tdefault", "input\tloop.monitor", "output\tloop"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), want), 1) << want << " in\n" << r.out;
}

TEST(SoundServerDevices, ReceiveOnAChosenMonitorRecordsWhatTransmitPlaysIntoItsSink) {
    if (!SoundServerPresent()) GTEST_SKIP() << kNoSoundServer;
    PrivateSink sink;
    ASSERT_TRUE(sink.Loaded()) << "pactl could not load a null sink";
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());

    // The default sink's monitor hears nothing of this: only the chosen names carry it.
    ChildProcess receiver({{kTool, "receive", "--input-device", sink.Monitor(), "--speed", "2",
                            "--seconds", "8", "--raster", "R.png", "--record", "rec.wav"},
                           dir.path(),
                           {},
                           "",
                           dir / "receive.err"});
    // This proves only that the fork worked; a program that could not be executed shows up later
    // as exit code 127.
    ASSERT_TRUE(receiver.Started());
    // Playing waits until the server lists a recording stream, otherwise the start of the tone
    // could be missed.
    ASSERT_TRUE(PollUntil([&] { return !ServerStreams("source-outputs", dir / "pactl").empty(); },
                          10s, 50ms))
        << ReadText(dir / "receive.err");
    // The live and the offline run share these arguments, so their samples can be compared
    // directly.
    const std::vector<std::string> tone = {"--speed", "2",         "--freq", "1000",
                                           "--tune",  "--seconds", "3"};
    ChildCommand live = Tool({"transmit", "--live", "--output-device", sink.Sink()}, dir.path());
    live.argv.insert(live.argv.end(), tone.begin(), tone.end());
    const RunResult played = RunToEnd(live, dir / "live", 20s);
    ASSERT_TRUE(played.finished);
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.err.find("instead"), std::string::npos) << played.err;

    // The receiver must have ended before its files are read. Until then ExitCode would read the
    // initial status and return 0.
    ASSERT_TRUE(receiver.WaitFor(20s));
    const std::string received = ReadText(dir / "receive.err");
    ASSERT_EQ(receiver.ExitCode(), 0) << received;
    EXPECT_EQ(received.find("instead"), std::string::npos) << received;

    ChildCommand offline = Tool({"transmit"}, dir.path());
    offline.argv.insert(offline.argv.end(), tone.begin(), tone.end());
    offline.argv.push_back("sim.wav");
    const RunResult sim = RunToEnd(offline, dir / "sim");
    ASSERT_EQ(sim.exitCode, 0) << sim.err;

    // Two seconds of the tone bit for bit, with any silence a busy machine slips in left
    // aside: the null sink passes samples unchanged.
    std::vector<int16_t> want = WithoutSilence(WavSamples(dir / "sim.wav"));
    // Checked before the resize, which would otherwise pad with zeros that the filtered recording
    // can never contain.
    ASSERT_GT(want.size(), 22050u);
    want.resize(22050);
    const std::vector<int16_t> got = WithoutSilence(WavSamples(dir / "rec.wav"));
    // The recording starts at an unknown moment, so the wanted run may begin anywhere, but it must
    // be unbroken.
    EXPECT_NE(std::search(got.begin(), got.end(), want.begin(), want.end()), got.end())
        << got.size() << " non-zero samples recorded";
}

// Each live command warns once, naming the device, and goes on with the default.
TEST(SoundServerDevices, NameNotThereWarnsOnceAndUsesTheDefault) {
    if (!SoundServerPresent()) GTEST_SKIP() << kNoSoundServer;
    const std::string missing = "skyprint-no-such-device";
    const std::vector<std::vector<std::string>> commands = {
        {"receive", "--input-device", missing, "--seconds", "1", "--raster", "R.png"},
        {"transmit", "--live", "--output-device", missing, "--speed", "2", "--freq", "1000",
         "--seconds", "1"},
        // A source is no output.
        {"transmit", "--live", "--output-device", "loop.monitor", "--speed", "2", "--freq", "1000",
         "--seconds", "1"},
    };
    for (const auto& args : commands) {
        // The device name is at index 2 for receive and at 3 for transmit, where --live comes
        // before the option.
        const std::string& name = args[args[0] == "receive" ? 2 : 3];
        SCOPED_TRACE(args[0] + " " + name);
        TempDir dir;
        const RunResult r = RunToEnd(Tool(args, dir.path()), dir / "tool", 30s);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The quotes are part of the search, so only a quoted mention of the name counts.
        EXPECT_EQ(Count(r.err, "\"" + name + "\""), 1u) << r.err;
        EXPECT_EQ(Count(r.err, "default"), 1u) << r.err;
    }
}

// With no server to ask and no card, a chosen name ends as plainly as the default does.
TEST(SoundServerDevices, WithoutAnyServerTheCommandsSayNoDeviceAndFail) {
    if (!SoundServerPresent())
        GTEST_SKIP() << kNoSoundServer << " (without it a sound card of this machine might answer)";
    struct Case {
        std::vector<std::string> args;
        std::vector<const char*> messages;
    };
    const Case cases[] = {
        {{"devices"}, {"no sound device found"}},
        {{"receive", "--input-device", "loop.monitor", "--seconds", "1", "--raster", "R.png"},
         {"\"loop.monitor\" is not there", "cannot open the audio input device"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        TempDir work, nowhere("skyprint-nopulse");
        ChildCommand command = Tool(c.args, work.path());
        // These replace any inherited values and point into a fresh folder where no server
        // listens, so the child cannot reach the running one.
        command.env = {{"PULSE_SERVER", "unix:" + (nowhere / "native")},
                       {"PULSE_RUNTIME_PATH", nowhere.path()},
                       {"PULSE_COOKIE", nowhere / "cookie"}};
        const RunResult r = RunToEnd(command, nowhere / "tool", 30s);
        ASSERT_TRUE(r.finished);
        // Exactly 1 tells the tool's own failure from 126 or 127, a child that never got going,
        // and from -1, a signal.
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(r.out, "");
        for (const char* m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace sky::e2e
