// SPDX-License-Identifier: GPL-3.0-or-later
// The escapes that keep any text on one settings line, and the keys that use them.
#include <gtest/gtest.h>

#include "config/FileText.h"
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

TEST(SettingText, MacrosTheBeaconAndTheLogFrequencyGoThroughTheFile) {
    StationSettings s;
    s.sensitivity = 50;
    s.frequency = 1000.0f;
    s.macros[0] = "one\r\ntwo";
    s.macros[7] = " =eight= ";
    s.beacon = " CQ\tTEST ";
    s.logFrequencyMHz = 144.36;
    const SettingsRead read = ParseSettings(FormatSettings(s), StationSettings{});
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.settings, s);

    const SettingsRead bad =
        ParseSettings("macro3=bad\\q\nmacro9=x\nlog-frequency=-1\nmacro2=ok\nbeacon=\\\n", s);
    EXPECT_EQ(bad.settings.macros[2], s.macros[2]);  // left as it was
    EXPECT_EQ(bad.settings.macros[1], "ok");
    EXPECT_EQ(bad.settings.logFrequencyMHz, 144.36);
    EXPECT_EQ(bad.settings.beacon, s.beacon);
    EXPECT_EQ(bad.problems.size(), 3u);  // macro9 is no key of this version: passed over
}

// The file is UTF-8; the station holds the send box's Latin-1 bytes; an older file's
// Latin-1 bytes still read as they were meant.
TEST(SettingText, TextsAreUtf8InTheFileAndLatin1BytesInTheStation) {
    struct Case {
        const char* latin1;  // as the station holds it
        const char* utf8;    // as the file holds it
    };
    const Case cases[] = {
        {"CQ DE PA3ABC", "CQ DE PA3ABC"},
        {"\xE4\xF6\xFC \xDF", "\xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F"},  // äöü ß
        {"\xFF\x80", "\xC3\xBF\xC2\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Latin1ToUtf8(c.latin1), c.utf8);
        EXPECT_EQ(Utf8ToLatin1(c.utf8), c.latin1);
    }
    const std::pair<std::string, std::string> read[] = {
        {"Gr\xFC\xDF"
         "e",
         "Gr\xFC\xDF"
         "e"},                         // an older file's Latin-1 bytes
        {"\xC3\xA4\xE4", "\xE4\xE4"},  // both in one line
        {"\xE6\x97\xA5", "?"},         // beyond Latin-1: as the send box types it
        {"\xF0\x9F\x93\xA1", "?"},
        {"\xC0\xAE\xED\xA0\x80", "\xC0\xAE\xED\xA0\x80"},  // overlong, a surrogate: bytes
        {"\xC3", "\xC3"},                                  // cut short at the end of the line
    };
    for (const auto& [written, held] : read) EXPECT_EQ(Utf8ToLatin1(written), held) << written;

    StationSettings s;
    s.macros[0] = "73 \xC4RGER";
    s.beacon = "QRV \xDF\r\n";
    const std::string file = FormatSettings(s);
    EXPECT_NE(file.find("macro1=73 \xC3\x84RGER\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\nbeacon=QRV \xC3\x9F\\r\\n\n"), std::string::npos) << file;
    EXPECT_EQ(ParseSettings(file, StationSettings{}).settings, s);
    const SettingsRead old = ParseSettings("macro2=K\xD6LN\nbeacon=\xE4\n", StationSettings{});
    EXPECT_TRUE(old.problems.empty());
    EXPECT_EQ(old.settings.macros[1], "K\xD6LN");
    EXPECT_EQ(old.settings.beacon, "\xE4");
}

}  // namespace
}  // namespace sky
