// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file beside SKEDTONE.INI: round trip, files of other versions, bad values.
#include "config/StationSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ConfigDir.h"

namespace sky {
namespace {

// Checks how station settings pass between a StationSettings value, its key=value text and a file
// on disk. FormatSettings and ParseSettings handle the text, SaveSettings and ReadSettings the
// file, and reading starts from a fallback value whose fields stand wherever the text gives
// nothing usable. Defaults and Chosen supply two differing values, so that a field taken from the
// wrong one is noticed. Tests that touch the disk each make their own ConfigDir.
StationSettings Defaults() {
    StationSettings d;
    d.sensitivity = 20;
    d.frequency = 1000.0f;
    d.watchdogMinutes = 10;
    return d;
}

// Sets most fields away from what Defaults holds, including switches turned off and a zero
// watchdog, so a writer that skipped false or zero values would be caught. The UDP fields, log
// frequency, macros and beacon keep their initial values; the test of the file's lines sets
// several of those itself.
StationSettings Chosen() {
    StationSettings s;
    s.speedItem = 2;
    s.windowItem = 1;
    s.sensitivity = 57;
    s.threshold = 33;
    s.frequency = 1234.56787f;  // a click's frequency: not a round number
    s.watchdogMinutes = 0;
    s.inputDevice = "USB Audio CODEC Analog Mono";
    s.outputDevice = "alsa_output.usb-Burr-Brown_USB_Audio_CODEC-00.analog-stereo";
    s.pttMethod = "rigctld:127.0.0.1:4532";
    s.rasterLog = false;
    s.enhanced = true;
    s.skedSeconds = 45;
    s.skedFirst = false;
    s.watchList = "G4ABC,ON4XYZ";
    s.watchSound = false;
    s.transcriptPane = false;
    s.myLocator = "JO22AB";
    s.myHeightM = -3.5;  // a polder
    s.dxCall = "G4ABC";
    s.dxLocator = "IO91WM";
    s.dxHeightM = 152.0;
    s.pathFrequencyMHz = 432.2005;
    s.aircraftFeed = "json http://192.0.2.1:8080/data/aircraft.json";
    s.followDoppler = true;
    s.aircraftSound = false;
    return s;
}

TEST(StationSettings, WhatIsSavedComesBackExactly) {
    test::ConfigDir dir;
    const std::string path = dir.path() + "/" + kSettingsFileName;
    // SaveSettings returns an empty string on success and the reason as text on failure.
    ASSERT_EQ(SaveSettings(path, Chosen()), "");
    const SettingsRead read = ReadSettings(path, Defaults());
    EXPECT_EQ(read.status, SettingsRead::Status::Ok);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.settings, Chosen());
    // The fallback here is Chosen, the opposite of the value written. Any field that differs
    // between the two must therefore come from the text: if the watchdog line were missing, the
    // result would hold 0 instead of 10.
    EXPECT_EQ(ParseSettings(FormatSettings(Defaults()), Chosen()).settings, Defaults());
}

// Files people keep and other versions read: the lines, their order and the number texts
// stay as they were written before.
TEST(StationSettings, TheFileKeepsItsLinesOrderAndNumberTexts) {
    StationSettings s = Chosen();
    s.outputDevice = "out";
    s.logFrequencyMHz = 144.3;
    s.macros[0] = "CQ <MYCALL>";
    // The leading space becomes \x20 and the newline \n, so the macro stays on one line and its
    // space is not lost when blanks around a value are dropped.
    s.macros[7] = " 73\n";
    s.udp = true;
    s.udpServer = "239.255.0.1:2237";
    // Compares the whole text, so a renamed, moved or added key fails here. Numbers appear in a
    // short form that still reads back to the same value: the float 1234.56787f is written as
    // 1234.5679. The PTT text is written as the field holds it, without being shortened to
    // rigctld.
    EXPECT_EQ(FormatSettings(s),
              "# Skyprint's settings, kept between runs (SKEDTONE.INI holds callsign and port)\n"
              "speed=2\nwindow=1\nsensitivity=57\nthreshold=33\nfrequency=1234.5679\n"
              "watchdog=0\ninput-device=USB Audio CODEC Analog Mono\noutput-device=out\n"
              "ptt=rigctld:127.0.0.1:4532\nraster-log=0\nenhanced=1\nlog-frequency=144.3\n"
              "sked-period=45\nsked-first=0\nudp=1\nudp-server=239.255.0.1:2237\nudp-close=0\n"
              "watch=G4ABC,ON4XYZ\nwatch-sound=0\ntranscript=0\n"
              "my-locator=JO22AB\nmy-height=-3.5\ndx-call=G4ABC\ndx-locator=IO91WM\n"
              "dx-height=152\npath-frequency=432.2005\n"
              "aircraft-feed=json http://192.0.2.1:8080/data/aircraft.json\n"
              "follow-doppler=1\naircraft-sound=0\n"
              "macro1=CQ <MYCALL>\nmacro2=\nmacro3=\nmacro4=\n"
              "macro5=\nmacro6=\nmacro7=\nmacro8=\\x2073\\n\nbeacon=\n");
    // These are the program's own starting values, not the ones from this file's Defaults helper.
    const StationSettings d = DefaultSettings();
    EXPECT_EQ(d.sensitivity, settings::kSensitivity.start);
    EXPECT_EQ(d.frequency, 1000.0f);
    EXPECT_TRUE(d.rasterLog);
    EXPECT_TRUE(d.skedFirst);
    EXPECT_EQ(d.skedSeconds, 60);
}

TEST(StationSettings, AMissingFileGivesTheDefaultsWithoutComplaint) {
    test::ConfigDir dir;
    const SettingsRead read = ReadSettings(dir.path() + "/" + kSettingsFileName, Defaults());
    // Missing is a status of its own, apart from Unreadable, and adds no problem to the list.
    EXPECT_EQ(read.status, SettingsRead::Status::Missing);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.settings, Defaults());
}

TEST(StationSettings, AnUnreadableFileGivesTheDefaultsAndSaysWhy) {
    test::ConfigDir dir;
    // A directory where the file should be: unreadable even for root.
    const std::string path = dir.path() + "/" + kSettingsFileName;
    std::filesystem::create_directory(path);
    const SettingsRead read = ReadSettings(path, Defaults());
    EXPECT_EQ(read.status, SettingsRead::Status::Unreadable);
    EXPECT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.settings, Defaults());
    // Nor can it be overwritten: the failure is reported, not hidden.
    EXPECT_NE(SaveSettings(path, Chosen()), "");
}

TEST(StationSettings, EachBadValueKeepsItsDefaultAndIsNamedTheRestStillCounts) {
    struct Case {
        const char* line;
        // True means the line adds exactly one problem and leaves its setting at the fallback;
        // false means it is taken or passed over silently.
        bool bad;
    };
    // Several pairs pin a limit from both sides: frequency 5512.5 passes and 5512.6 does not.
    // Whole-number settings take plain digits, so threshold=100 passes while 1e2 is refused
    // despite being the same number.
    const Case cases[] = {
        {"speed=3", true},
        {"speed=-1", true},
        {"speed=two", true},
        {"speed=", true},
        {"window=9", true},
        {"sensitivity=0", true},
        {"sensitivity=101", true},
        {"threshold=100", false},
        {"threshold=1e2", true},
        {"frequency=0", false},
        {"frequency=-5", true},
        {"frequency=5512.6", true},
        {"frequency=nan", true},
        {"frequency=inf", true},
        {"frequency=5512.5", false},
        {"watchdog=61", true},
        {"watchdog=0", false},
        {"speed=99999999999999", true},
        {"raster-log=0", false},
        {"raster-log=yes", true},
        {"enhanced=1", false},
        {"enhanced=2", true},
        {"input-device=a\tb", true},
        {"no equals sign", true},
        {"sked-period=9", true},
        {"sked-period=3600", false},
        {"sked-first=2", true},
        {"# a comment", false},
        {"colour=blue", false},  // a newer version's key
        {"  speed = 1  ", false},
        {"my-height=9001", true},
        {"dx-height=-500", false},
        {"path-frequency=0", true},
        {"path-frequency=1296.1", false},
        {"follow-doppler=2", true},
        {"aircraft-feed=sbs 127.0.0.1:30003", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The second line ends in \r\n, so it also shows that a carriage return does not spoil the
        // value before it.
        const SettingsRead read =
            ParseSettings(std::string(c.line) + "\nsensitivity=42\r\n", Defaults());
        EXPECT_EQ(read.problems.size(), c.bad ? 1u : 0u);
        EXPECT_EQ(read.settings.sensitivity, 42);  // the good line after the bad one
        if (c.bad) {
            // Comparing the whole value shows that the bad line changed no other setting either.
            // For sensitivity=101 the later 42 still counts.
            StationSettings expected = Defaults();
            expected.sensitivity = 42;
            EXPECT_EQ(read.settings, expected);
        }
    }
    // The loop cannot tell a line that was used from one passed over as an unknown key, as neither
    // adds a problem. This shows that the blanks around key and value are dropped and the 1 is
    // stored.
    EXPECT_EQ(ParseSettings("  speed = 1  \n", Defaults()).settings.speedItem, 1);
}

TEST(StationSettings, AFileOfAnotherVersionLoadsWhatItKnows) {
    const std::string older = "speed=1\nfrequency=850\n";  // written before the watchdog
    const SettingsRead read = ParseSettings(older, Defaults());
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.settings.speedItem, 1);
    EXPECT_EQ(read.settings.frequency, 850.0f);
    // The text has no watchdog line, so the 10 comes from the fallback passed in.
    EXPECT_EQ(read.settings.watchdogMinutes, 10);
}

}  // namespace
}  // namespace sky
