// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every setting the station keeps, each defined once: its key in SKYPRINT.INI, its range,
// its start value, its unit and one line of help, with the names it also goes by (the
// field of a saved raster, skyprint-wav's option). The settings file, the raster stamps,
// the command-line options, the form's start values and the station's setters all read
// their numbers here, so they cannot disagree.
//
// The keys are stored in files people keep: never change one.
#include "base/Constants.h"

namespace sky {

// A setting held as a whole number; a flag is one from 0 to 1.
struct WholeSetting {
    const char* key;  // its "key=value" line in SKYPRINT.INI
    int min;
    int max;
    int start;         // the value of a first start, and of a bad or missing line
    const char* unit;  // "" when it counts nothing
    const char* help;
    const char* stampKey = nullptr;  // its field in a saved raster's text, if it has one
    const char* option = nullptr;    // skyprint-wav's --option, if it has one

    constexpr bool Holds(long long v) const { return v >= min && v <= max; }
};

// A setting held as a real number.
struct RealSetting {
    const char* key;
    double min;
    double max;
    double start;
    const char* unit;
    const char* help;
    const char* stampKey = nullptr;
    const char* option = nullptr;

    // False for NaN as well: it compares as neither.
    constexpr bool Holds(double v) const { return v >= min && v <= max; }
};

// A setting held as text: a name, kept as it stands on one line.
struct TextSetting {
    const char* key;
    const char* help;
};

// A text the operator typed: any bytes of the send box, kept on one line with '\'
// escapes and in UTF-8 (config/StationSettings.h).
struct TypedTextSetting {
    const char* key;
    const char* help;
};

namespace settings {

// clang-format off
inline constexpr WholeSetting kSpeed{
    .key = "speed", .min = 0, .max = 2, .start = 0, .unit = "",
    .help = "the \"Speed\" item: 3, 6 or 12 characters a minute",
    .stampKey = "Speed item", .option = "speed"};
inline constexpr WholeSetting kWindow{
    .key = "window", .min = 0, .max = 2, .start = 0, .unit = "",
    .help = "the \"Window Width\" item: a 100, 250 or 500 Hz Hell window",
    .stampKey = "Window item", .option = "window"};
inline constexpr WholeSetting kSensitivity{
    .key = "sensitivity", .min = 1, .max = 100, .start = 20, .unit = "",
    .help = "the \"Waterfall Sens.\" slider",
    .stampKey = "Sensitivity", .option = "sens"};
inline constexpr WholeSetting kThreshold{
    .key = "threshold", .min = 0, .max = 100, .start = 0, .unit = "",
    .help = "the \"Hell Plot Threshold\" slider; counts at 3 chars/min only",
    .stampKey = "Threshold", .option = "threshold"};
// From 0 Hz, where the 12 chars/min waterfall starts and a click on its first column tunes
// (the tone is then silence), up to the highest tone the sample rate carries.
inline constexpr RealSetting kFrequency{
    .key = "frequency", .min = 0.0, .max = kSampleRate / 2.0, .start = 1000.0, .unit = "Hz",
    .help = "the transmit tone and the Hell window's centre",
    .stampKey = "Tx frequency Hz", .option = "freq"};
inline constexpr WholeSetting kWatchdog{
    .key = "watchdog", .min = 0, .max = 60, .start = 10, .unit = "minutes",
    .help = "the longest continuous transmission; 0 for no limit",
    .option = "watchdog"};
inline constexpr TextSetting kInputDevice{
    .key = "input-device", .help = "the sound input by name; empty for the system's"};
inline constexpr TextSetting kOutputDevice{
    .key = "output-device", .help = "the sound output by name; empty for the system's"};
inline constexpr TextSetting kPtt{
    .key = "ptt",
    .help = "the PTT method as the command line writes it; empty for SKEDTONE.INI's port"};
inline constexpr WholeSetting kRasterLog{
    .key = "raster-log", .min = 0, .max = 1, .start = 1, .unit = "",
    .help = "1: the raster is saved line by line under log/"};
inline constexpr WholeSetting kEnhanced{
    .key = "enhanced", .min = 0, .max = 1, .start = 0, .unit = "",
    .help = "1: the raster prints the enhanced reading"};
inline constexpr RealSetting kLogFrequency{
    .key = "log-frequency", .min = 0.0, .max = 1e7, .start = 0.0, .unit = "MHz",
    .help = "the frequency the contact log notes; 0 while not given"};
inline constexpr WholeSetting kSkedPeriod{
    .key = "sked-period", .min = 10, .max = 3600, .start = 60, .unit = "s",
    .help = "the sked's period"};
inline constexpr WholeSetting kSkedFirst{
    .key = "sked-first", .min = 0, .max = 1, .start = 1, .unit = "",
    .help = "1: the sked transmits in the even periods"};
inline constexpr TextSetting kWatchList{
    .key = "watch",
    .help = "calls and words watched for in the transcript beside the own call, by commas"};
inline constexpr WholeSetting kWatchSound{
    .key = "watch-sound", .min = 0, .max = 1, .start = 1, .unit = "",
    .help = "1: a watched call read in the transcript also sounds"};
inline constexpr WholeSetting kTranscriptPane{
    .key = "transcript", .min = 0, .max = 1, .start = 0, .unit = "",
    .help = "1: the received text is read and shown in the transcript pane"};
inline constexpr TypedTextSetting kBeacon{
    .key = "beacon", .help = "the \"Data for Beaconing\" text, as typed"};
inline constexpr WholeSetting kUdp{
    .key = "udp", .min = 0, .max = 1, .start = 0, .unit = "",
    .help = "1: WSJT-X's UDP messages go to the server, and its requests are taken"};
inline constexpr TextSetting kUdpServer{
    .key = "udp-server",
    .help = "the UDP messages' server as HOST:PORT (a multicast group may be the host); "
             "empty for 127.0.0.1:2237"};
inline constexpr WholeSetting kUdpClose{
    .key = "udp-close", .min = 0, .max = 1, .start = 0, .unit = "",
    .help = "1: the server's Close closes the program without asking"};
// The aircraft that may carry the signal: the path they cross, the ADS-B feed that tells of
// them, and what the station does with them.
inline constexpr TextSetting kMyLocator{
    .key = "my-locator", .help = "the station's Maidenhead locator, 6 characters; empty: none"};
inline constexpr RealSetting kMyHeight{
    .key = "my-height", .min = -500.0, .max = 9000.0, .start = 0.0, .unit = "m",
    .help = "the station's antenna above sea level"};
inline constexpr TextSetting kDxCall{
    .key = "dx-call", .help = "the partner's call, for the path; empty: none"};
inline constexpr TextSetting kDxLocator{
    .key = "dx-locator", .help = "the partner's Maidenhead locator, 6 characters; empty: none"};
inline constexpr RealSetting kDxHeight{
    .key = "dx-height", .min = -500.0, .max = 9000.0, .start = 10.0, .unit = "m",
    .help = "the partner's antenna above sea level"};
inline constexpr RealSetting kPathFrequency{
    .key = "path-frequency", .min = 1.0, .max = 100000.0, .start = 144.0, .unit = "MHz",
    .help = "the frequency the aircraft's Doppler shift is foretold at while CAT reads none"};
inline constexpr TextSetting kAircraftFeed{
    .key = "aircraft-feed",
    .help = "the ADS-B feed: sbs [HOST:PORT] (127.0.0.1:30003), json URL|FILE; empty: none"};
inline constexpr WholeSetting kFollowDoppler{
    .key = "follow-doppler", .min = 0, .max = 1, .start = 0, .unit = "",
    .help = "1: the enhanced reading's tone window follows the aircraft's foretold Doppler shift"};
inline constexpr WholeSetting kAircraftSound{
    .key = "aircraft-sound", .min = 0, .max = 1, .start = 1, .unit = "",
    .help = "1: the notice of a promising crossing also sounds"};
// clang-format on

}  // namespace settings

}  // namespace sky
