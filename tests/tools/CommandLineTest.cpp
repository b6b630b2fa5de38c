// SPDX-License-Identifier: GPL-3.0-or-later
// What skyprint-wav takes and says on its command line: --speed as operators give it,
// --version, --help and each command's --help.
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
