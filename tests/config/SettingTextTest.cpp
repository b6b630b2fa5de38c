// SPDX-License-Identifier: GPL-3.0-or-later
// The escapes that keep any text on one settings line, and the keys that use them.
#include <gtest/gtest.h>

#include "config/StationSettings.h"

namespace sky {
namespace {

TEST(SettingText, EscapesWhatWouldBreakALineAndComesBackExactly) {
    const std::pair<std::string, std::string> cases[] = {
        {"CQ DE <MYCALL>", "CQ DE <MYCALL>"},
        {"a\r\nb", "a\\r\\nb"},
        {"x=y", "x=y"},
        {"\\", "\\\\"},
        {" a b ", "\\x20a b\\x20"},
        {"\t\x01\x7f", "\\t\\x01\\x7F"},
        {"", ""},
    };
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(EscapeSettingText(text), written);
        std::string back;
        ASSERT_TRUE(UnescapeSettingText(written, back)) << written;
        EXPECT_EQ(back, text);
    }
    for (const char* broken : {"\\", "a\\q", "\\x4", "\\xG0"}) {
        std::string back = "kept";
        EXPECT_FALSE(UnescapeSettingText(broken, back)) << broken;
        EXPECT_EQ(back, "kept");
    }
}

TEST(SettingText, MacrosAndTheLogFrequencyGoThroughTheFile) {
    StationSettings s;
    s.sensitivity = 50;
    s.frequency = 1000.0f;
    s.macros[0] = "one\r\ntwo";
    s.macros[7] = " =eight= ";
    s.logFrequencyMHz = 144.36;
    const SettingsRead read = ParseSettings(FormatSettings(s), StationSettings{});
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.settings, s);

    const SettingsRead bad =
        ParseSettings("macro3=bad\\q\nmacro9=x\nlog-frequency=-1\nmacro2=ok\n", s);
    EXPECT_EQ(bad.settings.macros[2], s.macros[2]);  // left as it was
    EXPECT_EQ(bad.settings.macros[1], "ok");
    EXPECT_EQ(bad.settings.logFrequencyMHz, 144.36);
    EXPECT_EQ(bad.problems.size(), 2u);  // macro9 is no key of this version: passed over
}

}  // namespace
}  // namespace sky
