// SPDX-License-Identifier: GPL-3.0-or-later
// What skyprint-wav takes and says on its command line: --speed as operators give it,
// numbers out of range, --version, --help and each command's --help.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ProgramInfo.h"
#include "tools/ToolRun.h"
#include "tools/common/DisplayOptions.h"

namespace sky {
namespace {

TEST(CommandLine, SpeedTakesCharactersAMinuteOrTheItem) {
    const std::pair<const char*, int> good[] = {{"3", 0}, {"6", 1}, {"12", 2},
                                                {"0", 0}, {"1", 1}, {"2", 2}};
    for (const auto& [text, item] : good) {
        int got = -1;
        EXPECT_EQ(ParseSpeedOption(text, got), "") << text;
        EXPECT_EQ(got, item) << text;
    }
    for (const char* text : {"4", "-3", "24", "12.0", "twelve", "", "99999999999999999999"}) {
        int got = -1;
        EXPECT_NE(ParseSpeedOption(text, got).find("--speed"), std::string::npos) << text;
        EXPECT_EQ(got, -1) << text;
    }
}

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
        EXPECT_EQ(r.out.rfind("usage: skyprint-wav", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("skyprint-wav channel"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "") << help;
    }
}

TEST(CommandLine, ACommandsHelpPrintsItsUsageAndDoesNothingElse) {
    test::ToolFolder folder;
    const std::vector<std::vector<std::string>> asks = {
        {"encode", "--help"},
        {"cwid", "-h"},
        {"transmit", "--speed", "0", "--tune", "--help"},
        {"transmit", "--live", "--help"},
        {"decode", "--help"},
        {"receive", "--help"},
        {"devices", "--help"},
        {"channel", "--help"},
    };
    for (const auto& args : asks) {
        const test::ToolResult r = folder.Run(args);
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out.rfind("usage: ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("skyprint-wav " + args[0]), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(folder.Files().empty());
    }
    // The value of an option is not a request for help.
    const test::ToolResult text =
        folder.Run({"encode", "--speed", "2", "--freq", "1000", "--text", "--help", "help.wav"});
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(folder.Files(), std::set<std::string>{"help.wav"});
}

}  // namespace
}  // namespace sky
