// SPDX-License-Identifier: GPL-3.0-or-later
// What skyprint-wav takes and says on its command line: --speed as operators give it,
// numbers out of range, --version, --help and each command's --help.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ProgramInfo.h"
#include "tools/ToolRun.h"
#include "tools/common/DisplayOptions.h"

namespace sky {
namespace {

// Checks the command line at two depths: the speed parser is called directly, and everything else
// runs whole commands through a ToolFolder, then judges exit code, stdout, stderr and the files
// left behind. A refused argument means code 2 with the reason on stderr; help and version mean
// code 0, text on stdout and an empty stderr. The help wording and ranges expected come from the
// settings table through the FromTable overloads, so editing a table entry moves the expectation
// with it. Each test that runs commands has its own folder.
TEST(CommandLine, SpeedTakesCharactersAMinuteOrTheItem) {
    // The two spellings share no number, so "2" can only be the item and "12" only the rate; both
    // give 2.
    const std::pair<const char*, int> good[] = {{"3", 0}, {"6", 1}, {"12", 2},
                                                {"0", 0}, {"1", 1}, {"2", 2}};
    for (const auto& [text, item] : good) {
        // -1 is no item, so a parser that reported success without storing anything would fail
        // here.
        int got = -1;
        EXPECT_EQ(ParseSpeedOption(text, got), "") << text;
        EXPECT_EQ(got, item) << text;
    }
    // "12.0" equals a valid speed but is still refused: the spelling counts, not just the value.
    // The twenty nines exceed 64 bits and must come back as an error, not wrap round to some item.
    for (const char* text : {"4", "-3", "24", "12.0", "twelve", "", "99999999999999999999"}) {
        int got = -1;
        EXPECT_NE(ParseSpeedOption(text, got).find("--speed"), std::string::npos) << text;
        // A refused text leaves the caller's value as it was.
        EXPECT_EQ(got, -1) << text;
    }
}

// Binary mode keeps line-end translation out of the comparison. A file that cannot be opened reads
// as empty, and two empty strings are equal, so the caller first asserts that both encodes
// succeeded.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CommandLine, SpeedAsOperatorsSayItReachesEveryCommand) {
    test::ToolFolder folder;
    for (const char* speed : {"2", "12"})
        ASSERT_EQ(folder
                      .Run({"encode", "--speed", speed, "--freq", "1000", "--text", "E",
                            std::string("e") + speed + ".wav"})
                      .code,
                  0);
    EXPECT_EQ(Bytes(folder.Path("e12.wav")), Bytes(folder.Path("e2.wav")));
    // e2.wav exists by now, so the speed is what gets refused. The answer must offer the
    // operators' numbers, not the items.
    const test::ToolResult bad =
        folder.Run({"decode", "--speed", "4", "e2.wav", "--raster", "r.png"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("3, 6 or 12"), std::string::npos) << bad.err;
}

TEST(CommandLine, ANumberOutOfRangeIsAnsweredWithItsRangeAsPeopleWriteIt) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // "1e9" is a well-formed number, so it is refused for its size, not its spelling. Zero seconds
    // for receive lies inside the printed range 0 to 86400, hence a message of its own.
    const Case cases[] = {
        {{"transmit", "--speed", "3", "--freq", "1000", "--seconds", "1e9", "t.wav"},
         "--seconds must be a number from 0 to 3600"},
        {{"receive", "--seconds", "999999", "--raster", "r.png"},
         "--seconds must be a number from 0 to 86400"},
        {{"receive", "--seconds", "0", "--raster", "r.png"}, "--seconds must be more than 0"},
        {{"encode", "--speed", "3", "--freq", "9000", "--text", "E", "e.wav"},
         "--freq must be a number from 0 to 5512.5 Hz (got '9000')"},
    };
    test::ToolFolder folder;
    for (const Case& c : cases) {
        const test::ToolResult r = folder.Run(c.args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos);
        // Six zeros in a row betray a limit printed with fixed decimals, such as 3600.000000, or
        // 1e9 written out in full.
        EXPECT_EQ(r.err.find("000000"), std::string::npos);
    }
}

TEST(CommandLine, VersionPrintsTheProgramAndItsVersion) {
    test::ToolFolder folder;
    const test::ToolResult r = folder.Run({"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, std::string("skyprint-wav ") + SKYPRINT_VERSION + "\n");
    EXPECT_EQ(r.err, "");
}

TEST(CommandLine, HelpPrintsTheUsageOnStdout) {
    test::ToolFolder folder;
    for (const char* help : {"--help", "-h"}) {
        const test::ToolResult r = folder.Run({help});
        EXPECT_EQ(r.code, 0) << help;
        // Searching backwards from position 0 can match only at the very start, so the usage must
        // come first.
        EXPECT_EQ(r.out.rfind("usage: skyprint-wav", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("skyprint-wav channel"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "") << help;
    }
}

// The table's help line and range of a setting, as a command's help must show them.
std::vector<std::string> FromTable(const WholeSetting& s) {
    return {s.help, std::to_string(s.min) + " to " + std::to_string(s.max)};
}
// %g drops trailing zeros: 5512.5 stays "5512.5", where std::to_string would give "5512.500000".
std::vector<std::string> FromTable(const RealSetting& s) {
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g %s", s.min, s.max, s.unit);
    return {s.help, range};
}

// Each command's --help is its own: its usage, every option it takes on a line of its own
// with what it does, the settings table's words and range where it has them, within 79
// columns, and nothing of the other commands. Whatever else stands on the line, it does
// nothing else.
TEST(CommandLine, EachCommandsHelpIsItsOwn) {
    namespace k = settings;
    const std::vector<std::string> display = {"--speed",     "--freq",     "--window",  "--sens",
                                              "--threshold", "--enhanced", "--standard"};
    std::vector<std::string> displayTable = FromTable(k::kFrequency);
    for (const WholeSetting* s : {&k::kWindow, &k::kSensitivity, &k::kThreshold})
        for (const std::string& t : FromTable(*s)) displayTable.push_back(t);
    // For the speed only the help text is demanded, not a range.
    displayTable.push_back(k::kSpeed.help);
    std::vector<std::string> transmitTable = FromTable(k::kFrequency);
    for (const std::string& t : FromTable(k::kWatchdog)) transmitTable.push_back(t);
    transmitTable.push_back(k::kSpeed.help);
    const std::vector<std::string> transmitOptions = {
        "--speed",    "--freq",    "--text", "--beacon", "--tune",          "--cwid",
        "--watchdog", "--seconds", "--live", "--ptt",    "--output-device", "OUT.wav"};
    // The first list is taken by value, so the shared lists stay unchanged for the next case.
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> options;    // each explained on a line of its own
        std::vector<std::string> fromTable;  // the settings table's words, as they stand
    };
    // Help is also asked for after other options, some of them an incomplete command: it must win
    // over both running and complaining.
    const Case cases[] = {
        {{"encode", "--help"},
         {"--speed", "--freq", "--text", "OUT.wav"},
         with(FromTable(k::kFrequency), {k::kSpeed.help})},
        {{"cwid", "-h"}, {"--freq", "--call", "OUT.wav"}, FromTable(k::kFrequency)},
        {{"transmit", "--speed", "0", "--tune", "--help"}, transmitOptions, transmitTable},
        {{"transmit", "--live", "--help"}, transmitOptions, transmitTable},
        {{"decode", "--help"},
         with(display, {"IN", "--settings-from", "--raster", "--waterfall", "--spectrum"}),
         displayTable},
        {{"receive", "--enhanced", "--help"},
         with(display, {"--seconds", "--raster", "--waterfall", "--record", "--input-device"}),
         displayTable},
        {{"devices", "--help"}, {}, {}},
        {{"channel", "--help"},
         {"IN", "OUT.wav", "--snr", "--doppler", "--doppler-rate", "--flutter", "--seed",
          "--level"},
         {}},
        {{"aircraft", "--help"},
         {"--sbs", "--json", "--my-locator", "--my-height", "--dx-locator", "--dx-height",
          "--freq-mhz", "--seconds", "--at"},
         {}},
    };
    // A new command belongs here too, or its usage could turn up in another command's help
    // unnoticed.
    const char* commands[] = {"encode",  "cwid",    "transmit", "decode",
                              "receive", "devices", "channel",  "aircraft"};
    test::ToolFolder folder;
    for (const Case& c : cases) {
        const std::string& command = c.args[0];
        SCOPED_TRACE(command);
        const test::ToolResult r = folder.Run(c.args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, "");
        // One folder serves all the cases, so a file left by any earlier one would show here as
        // well.
        EXPECT_TRUE(folder.Files().empty());
        EXPECT_EQ(r.out.rfind("usage: skyprint-wav " + command, 0), 0u) << r.out;
        // The closing space makes the match exact: a line for "--doppler-rate" cannot stand in for
        // "--doppler".
        for (const std::string& option : c.options)
            EXPECT_NE(r.out.find("\n  " + option + " "), std::string::npos) << option << "\n"
                                                                            << r.out;
        for (const std::string& words : c.fromTable)
            EXPECT_NE(r.out.find(words), std::string::npos) << words << "\n" << r.out;
        for (const char* other : commands) {
            if (command == other) continue;
            EXPECT_EQ(r.out.find(std::string("skyprint-wav ") + other), std::string::npos)
                << other << "\n"
                << r.out;
        }
        // The length leaves out the newline: 79 characters pass, 80 fail.
        for (size_t from = 0, end; (end = r.out.find('\n', from)) != std::string::npos;
             from = end + 1)
            EXPECT_LE(end - from, 79u) << r.out.substr(from, end - from);
    }
    // The value of an option is not a request for help.
    const test::ToolResult text =
        folder.Run({"encode", "--speed", "2", "--freq", "1000", "--text", "--help", "help.wav"});
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(text.out, "");
    // The file shows that encode really ran, with "--help" as its text.
    EXPECT_EQ(folder.Files(), std::set<std::string>{"help.wav"});
}

}  // namespace
}  // namespace sky
