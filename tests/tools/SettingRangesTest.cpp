// SPDX-License-Identifier: GPL-3.0-or-later
// Every numeric setting against each reader that takes it: SKYPRINT.INI, skyprint-wav's
// option and a saved raster's field all accept the ends of the setting's range and refuse
// what lies just outside, so that no reader keeps a value another refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "config/SettingsTable.h"
#include "config/StationSettings.h"
#include "station/RasterStamp.h"
#include "tools/common/DisplayOptions.h"
#include "tools/common/Options.h"

namespace sky {
namespace {

struct Range {
    const char* key;
    double min, max, start;
    double step;  // the smallest move a reader can tell apart: 1 for a whole number
    const char* stampKey;
    const char* option;
    std::function<double(const StationSettings&)> kept;  // the value an INI read kept
};

template <typename Get>
Range Of(const WholeSetting& s, Get get) {
    return {s.key,         double(s.min),
            double(s.max), double(s.start),
            1.0,           s.stampKey,
            s.option,      [get](const StationSettings& k) { return double(get(k)); }};
}
template <typename Get>
Range Of(const RealSetting& s, Get get) {
    return {
        s.key, s.min,      s.max,    s.start,
        1e-3,  s.stampKey, s.option, [get](const StationSettings& k) { return double(get(k)); }};
}

std::vector<Range> AllRanges() {
    namespace k = settings;
    // --speed is left out of the option check: it also takes 3, 6 and 12 characters a
    // minute, so the item just past the last one is a speed too.
    Range speed = Of(k::kSpeed, [](const StationSettings& s) { return s.speedItem; });
    speed.option = nullptr;
    return {
        speed,
        Of(k::kWindow, [](const StationSettings& s) { return s.windowItem; }),
        Of(k::kSensitivity, [](const StationSettings& s) { return s.sensitivity; }),
        Of(k::kThreshold, [](const StationSettings& s) { return s.threshold; }),
        Of(k::kFrequency, [](const StationSettings& s) { return s.frequency; }),
        Of(k::kWatchdog, [](const StationSettings& s) { return s.watchdogMinutes; }),
        Of(k::kRasterLog, [](const StationSettings& s) { return s.rasterLog; }),
        Of(k::kEnhanced, [](const StationSettings& s) { return s.enhanced; }),
        Of(k::kLogFrequency, [](const StationSettings& s) { return s.logFrequencyMHz; }),
        Of(k::kSkedPeriod, [](const StationSettings& s) { return s.skedSeconds; }),
        Of(k::kSkedFirst, [](const StationSettings& s) { return s.skedFirst; }),
        Of(k::kUdp, [](const StationSettings& s) { return s.udp; }),
        Of(k::kUdpClose, [](const StationSettings& s) { return s.udpClose; }),
        Of(k::kWatchSound, [](const StationSettings& s) { return s.watchSound; }),
        Of(k::kTranscriptPane, [](const StationSettings& s) { return s.transcriptPane; }),
    };
}

std::string Text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// Whether the option reader takes `--option text`, as the command that owns it reads it.
bool OptionTakes(const char* option, const std::string& text) {
    std::string name = std::string("--") + option, value = text, command = "decode";
    char* argv[] = {command.data(), name.data(), value.data()};
    std::set<std::string> valued = DisplayOptionNames();
    valued.insert(option);
    Options options(3, argv, 1, valued, {});
    if (DisplayOptionNames().count(option)) {
        DisplayOptions out;
        return ParseDisplayOptions(options, out).empty();
    }
    if (option == std::string(settings::kWatchdog.option))
        return options.Int(settings::kWatchdog, 0).has_value();
    ADD_FAILURE() << "no reader known for --" << option;
    return false;
}

bool StampTakes(const char* key, const std::string& text) {
    const StampRead read = FromFields({{key, text}});
    for (const std::string& p : read.problems)
        if (p.rfind(std::string(key) + ":", 0) == 0) return false;
    return true;
}

TEST(SettingRanges, EveryReaderTakesTheEdgesAndRefusesJustOutside) {
    for (const Range& r : AllRanges()) {
        SCOPED_TRACE(r.key);
        EXPECT_LE(r.min, r.start);
        EXPECT_LE(r.start, r.max);
        const struct {
            double value;
            bool inside;
        } probes[] = {
            {r.min, true}, {r.max, true}, {r.min - r.step, false}, {r.max + r.step, false}};
        for (const auto& p : probes) {
            const std::string text = Text(p.value);
            SCOPED_TRACE(text);
            const SettingsRead read =
                ParseSettings(std::string(r.key) + "=" + text + "\n", DefaultSettings());
            EXPECT_EQ(read.problems.empty(), p.inside);
            EXPECT_EQ(r.kept(read.settings), p.inside ? p.value : r.start);
            if (r.option) {
                EXPECT_EQ(OptionTakes(r.option, text), p.inside) << r.option;
            }
            if (r.stampKey) {
                EXPECT_EQ(StampTakes(r.stampKey, text), p.inside) << r.stampKey;
            }
        }
    }
}

// 0 Hz is where the 12 chars/min waterfall starts: each way in takes it, none goes below.
TEST(SettingRanges, ZeroHertzIsTheFrequencyFloorEverywhere) {
    EXPECT_EQ(ParseSettings("frequency=0\n", DefaultSettings()).settings.frequency, 0.0f);
    EXPECT_TRUE(StampTakes(kStampFrequency, "0"));
    EXPECT_TRUE(OptionTakes("freq", "0"));
    for (const char* below : {"-0.001", "-1e-30"}) {
        SCOPED_TRACE(below);
        EXPECT_FALSE(
            ParseSettings(std::string("frequency=") + below, DefaultSettings()).problems.empty());
        EXPECT_FALSE(StampTakes(kStampFrequency, below));
        EXPECT_FALSE(OptionTakes("freq", below));
    }
}

TEST(SettingRanges, HelpLinesGiveTheTablesRangeAndStart) {
    EXPECT_EQ(HelpLine(settings::kSensitivity),
              "  --sens      the \"Waterfall Sens.\" slider (1 to 100, default 20)\n");
    const std::string freq = HelpLine(settings::kFrequency);
    EXPECT_NE(freq.find("(0 to 5512.5 Hz, default 1000)"), std::string::npos) << freq;
    // A long one breaks before its numbers rather than run past the terminal's width.
    const std::string window = HelpLine(settings::kWindow);
    for (size_t from = 0, end; (end = window.find('\n', from)) != std::string::npos; from = end + 1)
        EXPECT_LE(end - from, 79u) << window;
}

}  // namespace
}  // namespace sky
