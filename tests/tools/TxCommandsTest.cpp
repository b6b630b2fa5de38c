// SPDX-License-Identifier: GPL-3.0-or-later
// skyprint-wav encode, cwid and transmit, run as the operator runs them: their files
// must hold exactly what the station produces.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "base/Callsign.h"
#include "scenario/ExpectedTransmission.h"
#include "tools/ToolRun.h"
#include "tx/CwIdent.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

using Result = test::ToolResult;

// Runs the command-line tool in a test folder and compares the WAV files it writes, sample for
// sample, with audio from simulated stations. ReadWav turns an output file into Samples, whose ok
// flag tells a complete read from a failed one. The expected side comes from Reference, which
// renders text and idents on a station with the same settings, or from PlayedFromBoxes, which lets
// a simulated station transmit. Transmission lengths are counted in blocks of 4096 samples at
// 11025 Hz. The refusal tests check the exit code, the message and that the folder gains no files.
struct Samples {
    bool ok = false;
    std::vector<int16_t> data;
};

// GoogleTest builds a new fixture for each test, so tests do not see each other's files. Runs
// inside one test share folder_, and a file from one loop round is still there in the next.
class TxCommands : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.Path(name); }
    Result Run(const std::vector<std::string>& args) const { return folder_.Run(args); }

    // A 16-bit mono 11025 Hz WAV file, read back exactly.
    static Samples ReadWav(const std::string& path) {
        Samples s;
        // libsndfile expects a zeroed format field when it opens a WAV file for reading, hence the
        // empty braces.
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        if (f == nullptr) return s;
        // These are EXPECT checks rather than ASSERT, so a wrong header is reported but the
        // samples are still read and the file is still closed.
        EXPECT_EQ(info.samplerate, 11025);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        s.data.resize(static_cast<size_t>(info.frames));
        // sf_read_short counts single samples, not frames. The two are equal only because the file
        // is mono, and a short read leaves ok false.
        s.ok = sf_read_short(f, s.data.data(), info.frames) == info.frames;
        sf_close(f);
        return s;
    }

    std::vector<std::string> Entries() const {
        // The set hands the names over in sorted order, so a comparison with a fixed list does not
        // depend on the order of the directory.
        const std::set<std::string> files = folder_.Files();
        return {files.begin(), files.end()};
    }

    test::ToolFolder folder_;
};

// A sim station at this speed and frequency, set as the tool sets it.
struct Reference {
    // The callsign has to come first: setting it does not render the ident, setting the frequency
    // does. With the order turned round, Ident() would return the ident of the earlier callsign.
    Reference(int speed, float freq, const std::string& call = "") {
        form.station().SetCallsign(call);
        form.SetSpeed(speed);
        form.station().SetTxFrequency(freq);
    }
    // Renders the text directly with SendHellChar, using the station's own profile, tone step and
    // ramp, and empties the queue after each character. No clock runs, so the result has none of
    // the silent blocks that come before a real transmission.
    std::vector<int16_t> Render(const std::string& text) {
        Station& s = form.station();
        std::vector<int16_t> out;
        for (char c : text) {
            // The cast keeps a byte such as 0x80 at 128 where char is signed; a negative value
            // would not be the same character code.
            SendHellChar(static_cast<uint8_t>(c), ProfileFor(s.ReceiveState().SpeedIndex),
                         s.TransmitState().PhaseIncrement, s.Ramp(), s.Tx().Queue());
            while (s.Tx().Queue().Level() > 0) out.push_back(s.Tx().Queue().Take());
        }
        return out;
    }
    // Returns whole blocks, as the station queues them, so the silence after the last sign is
    // included: an ident of 16191 samples comes back as 4 * 4096 = 16384.
    std::vector<int16_t> Ident() {
        const CwIdent& id = form.station().CwId();
        const auto& b = id.CwIdBuffer();
        return {b.begin(), b.begin() + id.CwIdBlocks() * 4096};
    }
    SimForm form;
};

TEST_F(TxCommands, EncodeWritesEachCharacterAsTheSynthesizerRendersIt) {
    struct Case {
        std::string speed, freq, text;
    };
    // The middle case mixes in CR, LF and 0x80, which have no glyph and add no samples, and a
    // frequency with more digits than a float holds, so tool and reference must round it alike.
    const Case cases[] = {
        {"0", "1000", "M"}, {"1", "1234.56789", "Hi!\r\n|\x80~"}, {"2", "2700.25", "cq de qx7zz"}};
    for (const Case& c : cases) {
        const Result r =
            Run({"encode", "--speed", c.speed, "--freq", c.freq, "--text", c.text, "out.wav"});
        ASSERT_EQ(r.code, 0) << r.err;
        const Samples got = ReadWav(Path("out.wav"));
        ASSERT_TRUE(got.ok);
        // The frequency goes through stof like any float setting: a step that differs slightly
        // would shift the phase further with each sample and break the exact comparison.
        Reference ref(std::stoi(c.speed), std::stof(c.freq));
        EXPECT_EQ(got.data, ref.Render(c.text)) << c.text;
    }
}

// 0 Hz is the frequency floor: the tone there is silence, and nothing below is taken.
TEST_F(TxCommands, AZeroHertzToneIsSilenceAndNothingBelowIsTaken) {
    const Result r = Run({"encode", "--speed", "2", "--freq", "0", "--text", "E", "zero.wav"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Samples got = ReadWav(Path("zero.wav"));
    ASSERT_TRUE(got.ok);
    // An empty file would satisfy the count below with 0 == 0, so it is ruled out first.
    ASSERT_FALSE(got.data.empty());
    EXPECT_EQ(std::count(got.data.begin(), got.data.end(), 0), std::ssize(got.data));

    // The value lies just under the floor. It must be refused as a bad argument, with the option
    // named, before the output file is created.
    const Result below =
        Run({"encode", "--speed", "2", "--freq", "-0.001", "--text", "E", "below.wav"});
    EXPECT_EQ(below.code, 2);
    EXPECT_NE(below.err.find("--freq"), std::string::npos) << below.err;
    EXPECT_FALSE(fs::exists(Path("below.wav")));
}

TEST_F(TxCommands, CwidWritesTheBlocksTheButtonQueues) {
    struct Case {
        std::string freq, call, sent;
    };
    // Sixteen characters is the longest call tried here, and it must be sent in full; a
    // seventeenth is refused in a later test. The empty call has to stay last, because the check
    // after the loop reads the file it leaves behind.
    const Case cases[] = {{"1000", "NOCALL", "NOCALL"},
                          {"812.5", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
                          {"1500", "g4abc/p", "g4abc/p"},
                          {"1000", "", ""}};
    for (const Case& c : cases) {
        const Result r = Run({"cwid", "--freq", c.freq, "--call", c.call, "id.wav"});
        ASSERT_EQ(r.code, 0) << r.err;
        const Samples got = ReadWav(Path("id.wav"));
        ASSERT_TRUE(got.ok);
        Reference ref(0, std::stof(c.freq), c.sent);
        EXPECT_EQ(got.data, ref.Ident()) << c.call;
    }
    EXPECT_EQ(ReadWav(Path("id.wav")).data.size(), 4u * 4096u);  // "DE " alone
}

TEST_F(TxCommands, TransmitPlaysWhatTheScenarioPlays) {
    // The text ends long before 300 s, so the comparison also covers the long stretch after it.
    const Result r = Run({"transmit", "--speed", "2", "--freq", "1000", "--text", "CQ DE TEST",
                          "--seconds", "300", "tx.wav"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Samples got = ReadWav(Path("tx.wav"));
    ASSERT_TRUE(got.ok);
    // 300 s is 807.5 blocks: the block that reaches it is the 808th.
    ASSERT_EQ(got.data.size(), 808u * 4096u);
    EXPECT_EQ(got.data, ExpectedTransmission(2, 1000.0f, "CQ DE TEST", got.data.size()));
}

TEST_F(TxCommands, TransmitWithTuningSendsTheToneFromTheFirstRefill) {
    const Result r = Run({"transmit", "--speed", "0", "--freq", "1500", "--text", "A", "--tune",
                          "--seconds", "2", "tune.wav"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Samples got = ReadWav(Path("tune.wav"));
    // 2 s is 22050 samples, or 5.4 blocks, and the output runs to the end of the block that
    // reaches it: 6.
    ASSERT_EQ(got.data.size(), 6u * 4096u);
    Reference ref(0, 1500.0f);
    const double step = ref.form.station().TransmitState().PhaseIncrement;
    for (size_t i = 0; i < got.data.size(); ++i) {
        // Two blocks of silence go out before the tone, which starts at phase zero on sample 8192.
        // The text "A" must leave no trace, and the cast cuts fractions toward zero.
        const int16_t expected =
            i < 8192 ? 0 : static_cast<int16_t>(std::sin((i - 8192.0) * step) * 30000.0);
        ASSERT_EQ(got.data[i], expected) << i;
    }
}

TEST_F(TxCommands, TransmitWithAnIdentSendsItBeforeTheText) {
    const Result r = Run({"transmit", "--speed", "2", "--freq", "1000", "--cwid", "QX7ZZ", "--text",
                          "K", "--seconds", "20", "id.wav"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Samples got = ReadWav(Path("id.wav"));
    Reference ref(2, 1000.0f, "QX7ZZ");
    // Two silent blocks come first, then the ident with its own silent tail up to a block
    // boundary, then the text directly after it.
    std::vector<int16_t> expected(2 * 4096, 0);
    for (const auto& part : {ref.Ident(), ref.Render("K")})
        expected.insert(expected.end(), part.begin(), part.end());
    // 20 s is 220500 samples, or 53.8 blocks, so 54 are written; what remains after the K is
    // silence.
    expected.resize(54 * 4096, 0);
    EXPECT_EQ(got.data, expected);
}

TEST_F(TxCommands, TransmitWithTheBeaconRepeatsItsText) {
    const Result r = Run({"transmit", "--speed", "2", "--freq", "1000", "--beacon", "cq ",
                          "--seconds", "40", "beacon.wav"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Samples got = ReadWav(Path("beacon.wav"));
    ASSERT_EQ(got.data.size(), 108u * 4096u);
    Reference ref(2, 1000.0f);
    // The option is given in lower case and this text in capitals; both sound the same.
    const std::vector<int16_t> round = ref.Render("CQ ");
    // The first refill finds nothing, its top-up loads the send box, the second sends nothing.
    std::vector<int16_t> expected(4 * 4096, 0);
    // Whole rounds are added until the recording is covered, and the resize then cuts the last one
    // where the recording stops, which may be in the middle of a character.
    while (expected.size() < got.data.size())
        expected.insert(expected.end(), round.begin(), round.end());
    expected.resize(got.data.size());
    EXPECT_EQ(got.data, expected);
}

TEST_F(TxCommands, TheWatchdogEndsALongTransmissionAndSaysSo) {
    const Result r = Run({"transmit", "--speed", "2", "--freq", "1000", "--beacon", "cq ",
                          "--watchdog", "1", "--seconds", "90", "cut.wav"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Transmit stopped by the watchdog after 1 minute"), std::string::npos)
        << r.err;
    const Samples got = ReadWav(Path("cut.wav"));
    ASSERT_TRUE(got.ok);
    // A minute on the air, give or take the blocks already handed to the device.
    const double seconds = static_cast<double>(got.data.size()) / 11025.0;
    EXPECT_GT(seconds, 59.0);
    EXPECT_LT(seconds, 61.0);

    // A limit of 0 switches the watchdog off, so the same beacon must now last the full 90 s. The
    // check is "at least" because the length is rounded up to a whole block.
    const Result off = Run({"transmit", "--speed", "2", "--freq", "1000", "--beacon", "cq ",
                            "--watchdog", "0", "--seconds", "90", "whole.wav"});
    ASSERT_EQ(off.code, 0) << off.err;
    EXPECT_GE(ReadWav(Path("whole.wav")).data.size(), 90u * 11025u);
}

TEST_F(TxCommands, BadArgumentsGiveTheUsageAndExitCode2) {
    // The rows cover a missing command, an unknown one, missing options or values, values out of
    // range and surplus file names. The limits are tried from just outside: 61 and -1 for the
    // watchdog, 0 for the seconds.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"sing"},
        {"encode", "--speed", "0", "--freq", "1000", "--text", "A"},
        {"encode", "--speed", "4", "--freq", "1000", "--text", "A", "x.wav"},
        {"encode", "--speed", "0", "--freq", "loud", "--text", "A", "x.wav"},
        {"encode", "--speed", "0", "--freq", "-5", "--text", "A", "x.wav"},
        {"encode", "--freq", "1000", "--text", "A", "x.wav"},
        {"encode", "--speed", "0", "--freq", "1000", "x.wav"},
        {"encode", "--speed", "0", "--freq", "1000", "--text", "A", "--volume", "9", "x.wav"},
        {"encode", "--speed", "0", "--freq", "1000", "--text"},
        {"cwid", "--freq", "1000", "x.wav"},
        {"cwid", "--call", "QX7ZZ", "x.wav"},
        {"cwid", "--freq", "1000", "--call", "QX7ZZ", "x.wav", "y.wav"},
        {"transmit", "--speed", "0", "--freq", "1000", "x.wav"},
        {"transmit", "--speed", "0", "--freq", "1000", "--seconds", "0", "x.wav"},
        {"transmit", "--speed", "0", "--freq", "1000", "--seconds", "ten", "x.wav"},
        {"transmit", "--speed", "0", "--freq", "1000", "--seconds", "5"},
        {"transmit", "--speed", "0", "--freq", "1000", "--seconds", "5", "--ptt", "COM1", "x.wav"},
        {"transmit", "--live", "--speed", "7", "--freq", "1000", "--seconds", "5"},
        {"transmit", "--live", "--speed", "0", "--freq", "1000"},
        {"transmit", "--speed", "0", "--freq", "1000", "--seconds", "5", "--watchdog", "61",
         "x.wav"},
        {"transmit", "--speed", "0", "--freq", "1000", "--seconds", "5", "--watchdog", "-1",
         "x.wav"},
    };
    for (const auto& args : cases) {
        const Result r = Run(args);
        std::string line;
        for (const std::string& a : args) line += a + " ";
        EXPECT_EQ(r.code, 2) << line;
        EXPECT_NE(r.err.find("usage: skyprint-wav"), std::string::npos) << line << r.err;
        // The folder is shared by the rows, so a file left by one row would also fail the rows
        // after it; the first failure is the one to look at.
        EXPECT_TRUE(Entries().empty()) << line;
    }
}

TEST_F(TxCommands, ACallsignThatIsNotOneIsRefusedBeforeAnythingIsMadeOrOpened) {
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    // Builds the complete message, so the wording is compared in full and the rule text comes from
    // the same constant, kCallsignRule.
    const auto refused = [](const std::string& option, const std::string& quoted) {
        return "skyprint-wav: --" + option + ": " + quoted + " is not a callsign. " +
               kCallsignRule + "\n";
    };
    // The first call has 17 characters, one more than the longest accepted above. In the last, the
    // control byte 0x01 must be shown as a question mark and not be printed raw.
    const Case cases[] = {
        {{"cwid", "--freq", "1000", "--call", "ABCDEFGHIJKLMNOPQ", "x.wav"},
         refused("call", "\"ABCDEFGHIJKLMNOPQ\"")},
        {{"cwid", "--freq", "1000", "--call", "PA3 ABC", "x.wav"}, refused("call", "\"PA3 ABC\"")},
        {{"transmit", "--speed", "0", "--freq", "1000", "--cwid", "PA0-XYZ", "--seconds", "5",
          "x.wav"},
         refused("cwid", "\"PA0-XYZ\"")},
        {{"transmit", "--live", "--speed", "0", "--freq", "1000", "--cwid", "PA0\x01", "--seconds",
          "5"},
         refused("cwid", "\"PA0?\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[c.args.size() - 2]);
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 2);
        // Whatever stands before the usage text must be this message and nothing else.
        EXPECT_EQ(r.err.substr(0, r.err.find("usage:")), c.said);
        EXPECT_TRUE(Entries().empty());
    }
}

TEST_F(TxCommands, AnUnwritableOutputIsNamedAndLeavesNoFile) {
    fs::create_directory(Path("taken"));
    const std::string missing = Path("missing/out.wav");
    const std::string taken = Path("taken");
    // One path lies in a folder that does not exist, the other is itself a folder. The arguments
    // are valid, so the exit code is 1 and not the 2 of a usage error.
    const std::vector<std::vector<std::string>> cases = {
        {"encode", "--speed", "2", "--freq", "1000", "--text", "A", missing},
        {"cwid", "--freq", "1000", "--call", "NOCALL", taken},
        {"transmit", "--speed", "2", "--freq", "1000", "--seconds", "1", missing},
    };
    for (const auto& args : cases) {
        const Result r = Run(args);
        EXPECT_EQ(r.code, 1) << args[0];
        EXPECT_NE(r.err.find(args.back()), std::string::npos) << r.err;
        // The folder made above is the only entry allowed, so neither a partial file nor a newly
        // made "missing" folder may remain.
        EXPECT_EQ(Entries(), std::vector<std::string>{"taken"}) << args[0];
        EXPECT_TRUE(fs::is_empty(Path("taken")));
    }
}

// What the tool must play when the send box and the beacon box hold exactly these bytes
// at the start: the boxes are filled directly, nothing is typed.
std::vector<int16_t> PlayedFromBoxes(int speed, float freq, const std::string& send,
                                     const std::string& beacon, size_t total) {
    Reference ref(speed, freq);
    SimForm& form = ref.form;
    form.SendBox.SetText(send);
    if (!beacon.empty()) {
        form.BeaconBox.SetText(beacon);
        // The beacon is switched on only when it has text, so the send box case runs without it.
        form.station().ToggleBeacon();
    }
    // Transmit starts after the boxes are filled, so the first refill already finds the text.
    form.station().ToggleTransmit();
    while (form.output->Played().size() < total) form.clock.AdvanceSamples(4096);
    std::vector<int16_t> played = form.output->Played();
    // The clock moves in steps of 4096 samples and may run past the total; the surplus is cut off.
    played.resize(total);
    return played;
}

TEST_F(TxCommands, ALineBreakWrittenCrLfCrOrLfIsSentAsOneLineBreak) {
    // Three line breaks, since a break has no sound: were each sent twice, the B would
    // come six blocks later (one or two breaks more pass unheard while the A plays out).
    const std::string inBox = "A\r\n\r\n\r\nB";
    const std::pair<std::string, std::string> kLineBreaks[] = {
        {"CR LF", "\r\n"}, {"CR", "\r"}, {"LF", "\n"}};
    for (const std::string option : {"--text", "--beacon"}) {
        for (const auto& [name, lineBreak] : kLineBreaks) {
            SCOPED_TRACE(option + " " + name);
            const std::string text = "A" + lineBreak + lineBreak + lineBreak + "B";
            const Result r = Run({"transmit", "--speed", "2", "--freq", "1000", option, text,
                                  "--seconds", "40", "lb.wav"});
            ASSERT_EQ(r.code, 0) << r.err;
            const Samples got = ReadWav(Path("lb.wav"));
            ASSERT_TRUE(got.ok);
            const bool send = option == "--text";
            // The reference is cut to the length of the recording, so the comparison is about
            // content; only the box named by the option is filled.
            EXPECT_EQ(got.data, PlayedFromBoxes(2, 1000.0f, send ? inBox : "", send ? "" : inBox,
                                                got.data.size()));
        }
    }
}

}  // namespace
}  // namespace sky
