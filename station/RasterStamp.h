// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a saved raster carries beside its pixels: when it was received (UTC) and the
// settings it was received with, so that a log of contacts can be read back and a
// recording decoded again as it was seen. Written as PNG text fields, one
// (key, value) pair each, with keys that stay the same between versions.
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/ProgramInfo.h"
#include "base/SpeedProfile.h"
#include "config/SettingsTable.h"
#include "config/StationSettings.h"

namespace sky {

// (key, value) text pairs in the order they are written.
using StampFields = std::vector<std::pair<std::string, std::string>>;

// The keys, for readers that want one field.
constexpr const char* kStampStart = "Start UTC";
constexpr const char* kStampEnd = "End UTC";
constexpr const char* kStampCallsign = "Callsign";
constexpr const char* kStampSpeed = "Speed";                        // words: "3 chars/min"
constexpr const char* kStampSpeedItem = settings::kSpeed.stampKey;  // the "Speed" item
constexpr const char* kStampFrequency = settings::kFrequency.stampKey;
constexpr const char* kStampWindow = "Window";                        // words: "100 Hz"
constexpr const char* kStampWindowItem = settings::kWindow.stampKey;  // "Window Width" item
constexpr const char* kStampSensitivity = settings::kSensitivity.stampKey;
constexpr const char* kStampThreshold = settings::kThreshold.stampKey;
constexpr const char* kStampDisplay = "Display";  // "standard" or "enhanced"
constexpr const char* kStampSoftware = "Software";
// The rig's dial, as CAT read it, and the RF frequency of the Hell tone (dial plus the audio
// frequency, upper sideband), in Hz; written only when the dial was known.
constexpr const char* kStampDial = "Dial Hz";
constexpr const char* kStampRf = "RF Hz";
// What the character reader read in the lines the picture covers, as the day's transcript
// file has them (station/TranscriptFile.h).
constexpr const char* kStampTranscript = "Transcript";
// The aircraft that crossed the path while the picture was printed: the propagation mode,
// "AS" (aircraft scatter) as ADIF names it, and their flights by spaces. Written only when
// there were some.
constexpr const char* kStampPropMode = "Prop mode";
constexpr const char* kStampFlights = "Flights";

struct RasterStamp {
    std::optional<std::chrono::sys_seconds> start;  // none: not known
    std::optional<std::chrono::sys_seconds> end;
    std::string callsign;
    // The settings start where the station's do (config/SettingsTable.h).
    Speed speed = static_cast<Speed>(settings::kSpeed.start);
    float txFrequency = static_cast<float>(settings::kFrequency.start);  // Hz
    int windowItem = settings::kWindow.start;                            // 100, 250 or 500 Hz
    int sensitivity = settings::kSensitivity.start;                      // waterfall slider
    int threshold = settings::kThreshold.start;      // Hell plot threshold slider
    bool enhanced = settings::kEnhanced.start != 0;  // the raster printed the enhanced reading
    std::string software = std::string("Skyprint ") + kVersion;
    std::optional<double> dialHz;  // none: not known (no CAT)
    std::string transcript;        // UTF-8 lines, each ended by '\n'; "" when nothing was read
    std::string flights;           // by spaces; "" when no aircraft was known to cross

    bool operator==(const RasterStamp&) const = default;
};

// The stamp of a station's settings as they stand now; no times yet. The raster's way of
// reading is not among the kept settings: set `enhanced` from the station's state.
RasterStamp StampOf(const StationSettings& settings, const std::string& callsign);

// The fields to write; an unknown time and an empty transcript are left out. Like every
// field the transcript is written in Latin-1, which holds its "·".
StampFields ToFields(const RasterStamp& stamp);

struct StampRead {
    RasterStamp stamp;
    std::vector<std::string> problems;  // "Threshold: missing", one per field, key first
    bool hasSettings = false;           // at least one receive setting was there, good or bad
};

// Reads fields written by ToFields. A field that is missing or bad keeps its value from
// `defaults` and is named in `problems`; missing times, callsign and dial are no problem (a
// recording need not know when it was made), nor is a missing display (rasters from
// before it was written all show the standard one). The speed and window are read from
// their items, or from the words when only those are there.
StampRead FromFields(const StampFields& fields, const RasterStamp& defaults = {});

// UTC as ISO 8601, "2026-12-16T04:15:02Z", and as a file name's stamp,
// "20261216-041502Z"; the fraction of a second is dropped (rounded down).
// Any year from 0 to 9999 for whole seconds; the clock's own time points (nanoseconds
// here) reach from 1677 to 2262 only.
std::string IsoUtc(std::chrono::sys_seconds t);
std::string FileNameUtc(std::chrono::sys_seconds t);
std::string IsoUtc(std::chrono::system_clock::time_point t);
std::string FileNameUtc(std::chrono::system_clock::time_point t);
// Reads the ISO form exactly as IsoUtc writes it; none for anything else.
std::optional<std::chrono::sys_seconds> ParseIsoUtc(const std::string& text);

}  // namespace sky
