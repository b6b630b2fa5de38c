// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings Skyprint keeps between runs beside SKEDTONE.INI, in a file of their own
// so that SKEDTONE.INI keeps its three-word format: the window's choices, the transmit
// frequency, the watchdog, the sound devices, the PTT method, the raster log, the
// operator's eight texts for the send box and the beacon text, the frequency the contact
// log notes, the last sked's period and order, the transcript's watch list and pane, and
// the aircraft path with its ADS-B feed.
//
// One "key=value" line each; lines starting with '#' and keys this version does not
// know are passed over, so a newer file still loads here (its own keys are not written
// back when this version saves).
// A value that is missing or bad leaves that setting at its default and is named in
// `problems`; the rest of the file still counts.
// The operator's texts (the eight and the beacon's) are written with '\' escapes (\\, \n,
// \r, \t, \xHH for the other control characters and for a space at either end), so that
// no text can break a line or lose a space in the trimming, and in UTF-8; they come last,
// the beacon's after the eight. The station holds them as the send box's bytes (Latin-1):
// config/FileText.h converts at the file.
#include <array>
#include <string>
#include <vector>

#include "config/SettingsTable.h"

namespace sky {

constexpr const char* kSettingsFileName = "SKYPRINT.INI";
constexpr int kMacroCount = 8;
constexpr int kSkedSecondsMin = settings::kSkedPeriod.min;
constexpr int kSkedSecondsMax = settings::kSkedPeriod.max;

// The ranges and start values are in config/SettingsTable.h; DefaultSettings() has
// the start values, which the station passes in when it reads the file.
struct StationSettings {
    int speedItem = 0;        // "Speed" item, 0..2
    int windowItem = 0;       // "Window Width" item, 0..2
    int sensitivity = 0;      // "Waterfall Sens." slider, 1..100
    int threshold = 0;        // "Hell Plot Threshold" slider, 0..100
    float frequency = 0.0f;   // transmit frequency, Hz, 0 up to half the sample rate
    int watchdogMinutes = 0;  // 0 (no limit) or 1..60
    std::string inputDevice;  // by name; "" = the system default
    std::string outputDevice;
    std::string pttMethod;  // a PTT method as the command line writes it; "" = SKEDTONE.INI's port
    bool rasterLog = true;  // the raster saved line by line under log/
    bool enhanced = false;  // the raster prints the enhanced reading
    std::array<std::string, kMacroCount> macros{};  // F1-F8's texts, as typed
    std::string beacon;                             // "Data for Beaconing", as typed
    double logFrequencyMHz = 0.0;                   // for the contact log; 0 = not given yet
    int skedSeconds = 60;                           // the sked's period, kSkedSecondsMin..Max
    bool skedFirst = true;                          // the sked transmits in the even periods
    bool udp = false;                               // WSJT-X's UDP messages on
    std::string udpServer;                          // HOST:PORT
    bool udpClose = false;                          // the server's Close closes unasked
    std::string watchList;        // the operator's watched calls and words, by commas
    bool watchSound = true;       // a watched call read also sounds
    bool transcriptPane = false;  // the received text is read and shown
    std::string myLocator;        // the path: own and partner's locator, antenna heights
    double myHeightM = 0.0;
    std::string dxCall;
    std::string dxLocator;
    double dxHeightM = 10.0;
    double pathFrequencyMHz = 144.0;  // the Doppler's frequency while CAT reads none
    std::string aircraftFeed;         // config/FeedChoice.h; "" = none
    bool followDoppler = false;       // the enhanced tone window follows the aircraft
    bool aircraftSound = true;        // a promising crossing's notice also sounds

    bool operator==(const StationSettings&) const = default;
};

struct SettingsRead {
    enum class Status { Ok, Missing, Unreadable } status = Status::Ok;
    StationSettings settings;
    std::vector<std::string> problems;  // one line per bad value, and why a file is unreadable
};

// Every setting at its start value.
StationSettings DefaultSettings();
// Parses a file's text; what is missing or bad stays as in `defaults`.
SettingsRead ParseSettings(const std::string& text, const StationSettings& defaults);
SettingsRead ReadSettings(const std::string& path, const StationSettings& defaults);
std::string FormatSettings(const StationSettings& settings);
// A text as a settings line holds it, and back. Unescape is false for a broken escape.
std::string EscapeSettingText(const std::string& text);
bool UnescapeSettingText(const std::string& written, std::string& text);
// Written atomically. Returns the system's reason on failure, "" on success.
std::string SaveSettings(const std::string& path, const StationSettings& settings);

}  // namespace sky
