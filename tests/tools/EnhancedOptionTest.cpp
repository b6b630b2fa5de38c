// SPDX-License-Identifier: GPL-3.0-or-later
// --enhanced and --standard: which way the raster reads the Hell window, on the command
// line, in the station and in the raster's text fields.
#include <gtest/gtest.h>

#include <QImage>
#include <map>
#include <string>
#include <vector>

#include "harness/SimForm.h"
#include "platform/qt/PngFile.h"
#include "tools/ToolRun.h"
#include "tools/common/DisplayOptions.h"

namespace sky {
namespace {

Options Parse(std::vector<std::string> args) {
    static std::vector<std::string> keep;
    keep = std::move(args);
    keep.insert(keep.begin(), "decode");
    std::vector<char*> argv;
    for (std::string& a : keep) argv.push_back(a.data());
    return Options(static_cast<int>(argv.size()), argv.data(), 1, DisplayOptionNames(),
                   DisplayFlagNames());
}

TEST(EnhancedOption, TurnsTheReadingOnOrOffOrLeavesItAndBothAtOnceAreRefused) {
    struct Case {
        std::vector<std::string> args;
        bool before, after;
    };
    for (const Case& c : std::vector<Case>{{{}, false, false},
                                           {{}, true, true},  // a raster's, kept
                                           {{"--enhanced"}, false, true},
                                           {{"--standard"}, true, false}}) {
        DisplayOptions d;
        d.enhanced = c.before;
        ASSERT_EQ(ParseDisplayOptions(Parse(c.args), d), "");
        EXPECT_EQ(d.enhanced, c.after);
    }
    DisplayOptions d;
    const std::string error = ParseDisplayOptions(Parse({"--enhanced", "--standard"}), d);
    EXPECT_NE(error.find("--enhanced"), std::string::npos) << error;
    EXPECT_NE(error.find("--standard"), std::string::npos) << error;
}

TEST(EnhancedOption, ReachesTheStationAndBack) {
    SimForm form({.configDirectory = "/nonexistent/skyprint-enhanced-tests"});
    form.station().FormActivate();
    DisplayOptions d;
    d.enhanced = true;
    ApplyDisplayOptions(d, form);
    EXPECT_TRUE(form.station().ReceiveState().Enhanced);
    d.enhanced = false;
    ApplyDisplayOptions(d, form);
    EXPECT_FALSE(form.station().ReceiveState().Enhanced);
}

class EnhancedDecode : public ::testing::Test {
protected:
    // Hell at 12 chars/min, the shortest recording.
    void SetUp() override {
        const test::ToolResult r = tool_.Run(
            {"encode", "--speed", "2", "--freq", "1000", "--text", "HI", tool_.Path("hi.wav")});
        ASSERT_EQ(r.code, 0) << r.err;
    }
    test::ToolResult Decode(std::vector<std::string> options, const std::string& raster) {
        options.insert(options.begin(), {"decode", "--speed", "2"});
        options.insert(options.end(), {tool_.Path("hi.wav"), "--raster", tool_.Path(raster)});
        return tool_.Run(options);
    }
    std::map<std::string, std::string> Fields(const std::string& raster) {
        const PngText text = ReadPngText(tool_.Path(raster));
        EXPECT_EQ(text.error, "");
        return {text.fields.begin(), text.fields.end()};
    }
    QImage Pixels(const std::string& raster) {
        QImage image;
        EXPECT_TRUE(image.load(QString::fromStdString(tool_.Path(raster))));
        return image.convertToFormat(QImage::Format_RGB32);
    }
    test::ToolFolder tool_;
};

TEST_F(EnhancedDecode, TheRasterSaysHowItWasReadAndSettingsFromReadsItAgain) {
    ASSERT_EQ(Decode({}, "std.png").code, 0);
    const test::ToolResult r = Decode({"--enhanced"}, "enh.png");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Fields("std.png")["Display"], "standard");
    EXPECT_EQ(Fields("enh.png")["Display"], "enhanced");
    ASSERT_FALSE(Pixels("std.png") == Pixels("enh.png"));

    ASSERT_EQ(Decode({"--settings-from", tool_.Path("enh.png")}, "again.png").code, 0);
    EXPECT_TRUE(Pixels("again.png") == Pixels("enh.png"));
    EXPECT_EQ(Fields("again.png"), Fields("enh.png"));
    // An option wins over the file.
    ASSERT_EQ(Decode({"--standard", "--settings-from", tool_.Path("enh.png")}, "over.png").code, 0);
    EXPECT_TRUE(Pixels("over.png") == Pixels("std.png"));
    EXPECT_EQ(Fields("over.png")["Display"], "standard");
}

TEST_F(EnhancedDecode, ABadDisplayFieldIsNamedUnlessAnOptionReplacesIt) {
    ASSERT_EQ(Decode({"--enhanced"}, "enh.png").code, 0);
    QImage edited;
    ASSERT_TRUE(edited.load(QString::fromStdString(tool_.Path("enh.png"))));
    edited.setText("Display", "fancy");
    ASSERT_TRUE(edited.save(QString::fromStdString(tool_.Path("bad.png"))));

    test::ToolResult r = Decode({"--settings-from", tool_.Path("bad.png")}, "R.png");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Display: 'fancy'"), std::string::npos) << r.err;
    EXPECT_EQ(Fields("R.png")["Display"], "standard");
    r = Decode({"--enhanced", "--settings-from", tool_.Path("bad.png")}, "R.png");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(Pixels("R.png") == Pixels("enh.png"));

    r = Decode({"--enhanced", "--standard"}, "R.png");
    EXPECT_EQ(r.code, 2);
}

}  // namespace
}  // namespace sky
