// SPDX-License-Identifier: GPL-3.0-or-later
#include "aircraft/SbsLine.h"

#include <array>
#include <charconv>
#include <cmath>

namespace sky {

namespace {

// Turns one line of text into an aircraft report, or a verdict that it is of no use or broken.
// ParseSbsLine cuts the line at its commas into views indexed by Field, so the enumerators must
// stay in line order. The small helpers above it test the shape of each field and accept an empty
// one, save Number, which needs a value. These checks run before the transmission number picks
// which fields to convert, so a damaged line is Malformed even when its kind would be ignored. The
// caller's report is written only with the verdict Used.
constexpr size_t kFields = 22;
enum Field {
    kMessageType,
    kTransmission,
    kSession,
    kAircraftId,
    kHex,
    kFlightId,
    kDateGenerated,
    kTimeGenerated,
    kDateLogged,
    kTimeLogged,
    kCallsign,
    kAltitude,
    kGroundSpeed,
    kTrack,
    kLatitude,
    kLongitude,
    kVerticalRate,
    kSquawk,
    kAlert,
    kEmergency,
    kSpi,
    kOnGround,
};

// A number filling the whole field, finite and within [lo, hi].
bool Number(std::string_view text, double lo, double hi, double& value) {
    if (text.empty()) return false;
    double v = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Parsing stops at the first character that does not fit: "12a" yields 12 with `end` at the
    // 'a', so the whole field is refused.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    // from_chars also reads "nan" and "inf", and NaN would slip through both range comparisons,
    // which are false for it.
    if (!std::isfinite(v) || v < lo || v > hi) return false;
    value = v;
    return true;
}

// Empty, or digits with the separators a date or time has.
bool Stamp(std::string_view text, char separator) {
    // Twelve characters just hold a time with milliseconds, such as 12:34:56.789.
    if (text.size() > 12) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == separator || c == '.')) return false;
    return true;
}

// An empty field passes; a caller that needs a value must test for that itself.
bool Digits(std::string_view text, size_t most) {
    if (text.size() > most) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The flags: empty, 0, or 1 / -1 (decoders write either for "set").
bool Flag(std::string_view text, bool& set) {
    if (text.empty() || text == "0") {
        set = false;
        return true;
    }
    if (text == "1" || text == "-1") {
        set = true;
        return true;
    }
    return false;
}

}  // namespace

LineVerdict ParseSbsLine(std::string_view line, double time, AircraftReport& report) {
    // The LF goes first, since the CR of a CR LF pair is last only once the LF is gone.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kSbsLineMax) return LineVerdict::Malformed;

    std::array<std::string_view, kFields> f;
    size_t count = 0;
    for (size_t start = 0;;) {
        const size_t comma = line.find(',', start);
        const size_t end = comma == std::string_view::npos ? line.size() : comma;
        // Tested before the store, so a 23rd field ends the parse instead of writing past the
        // array. A trailing comma counts as one more, empty field.
        if (count == kFields) return LineVerdict::Malformed;
        f[count++] = line.substr(start, end - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Even an empty line yields one empty field, so this entry has been filled.
    const std::string_view type = f[kMessageType];
    if (type == "SEL" || type == "ID" || type == "AIR" || type == "STA" || type == "CLK")
        return LineVerdict::Ignored;
    // Past this point all 22 entries come from the line; the other message types above may have
    // fewer.
    if (type != "MSG" || count != kFields) return LineVerdict::Malformed;
    // The size is tested first because an empty field has no character to look at.
    if (f[kTransmission].size() != 1 || f[kTransmission][0] < '1' || f[kTransmission][0] > '8')
        return LineVerdict::Malformed;
    if (!Digits(f[kSession], 9) || !Digits(f[kAircraftId], 9) || !Digits(f[kFlightId], 9))
        return LineVerdict::Malformed;
    if (!Stamp(f[kDateGenerated], '/') || !Stamp(f[kDateLogged], '/') ||
        !Stamp(f[kTimeGenerated], ':') || !Stamp(f[kTimeLogged], ':'))
        return LineVerdict::Malformed;
    if (!Digits(f[kSquawk], 4)) return LineVerdict::Malformed;
    bool alert, emergency, spi, ground;
    if (!Flag(f[kAlert], alert) || !Flag(f[kEmergency], emergency) || !Flag(f[kSpi], spi) ||
        !Flag(f[kOnGround], ground))
        return LineVerdict::Malformed;
    // Addresses that are not an aircraft's own (TIS-B, marked with a ~) are left out.
    if (!f[kHex].empty() && f[kHex][0] == '~') return LineVerdict::Ignored;

    // Filled apart from `report`, so that a field refused halfway leaves the caller's values as
    // they were.
    AircraftReport r;
    r.time = time;
    if (!ParseIcao(f[kHex], r.icao)) return LineVerdict::Malformed;
    switch (f[kTransmission][0]) {
        case '1':
            if (!ParseFlight(f[kCallsign], r.flight)) return LineVerdict::Malformed;
            r.hasFlight = true;
            break;
        case '3':
            // Decoders send the height alone until they have an even and an odd frame to
            // place the aircraft by.
            if (!f[kLatitude].empty() || !f[kLongitude].empty()) {
                // One coordinate without the other is refused, as Number does not take an empty
                // field.
                if (!Number(f[kLatitude], -90.0, 90.0, r.lat) ||
                    !Number(f[kLongitude], -180.0, 180.0, r.lon))
                    return LineVerdict::Malformed;
                r.hasPosition = true;
            }
            if (!f[kAltitude].empty()) {
                if (!Number(f[kAltitude], kLowestAltitudeFt, kHighestAltitudeFt, r.altitudeFt))
                    return LineVerdict::Malformed;
                r.hasAltitude = true;
            }
            // Well-formed, but with neither place nor height there is nothing to report.
            if (!r.hasPosition && !r.hasAltitude) return LineVerdict::Ignored;
            r.onGround = ground;
            break;
        case '4':
            // Speed and track are both required here; only the vertical rate may be empty.
            if (!Number(f[kGroundSpeed], 0.0, kFastestKt, r.speedKt) ||
                !Number(f[kTrack], 0.0, 360.0, r.trackDeg))
                return LineVerdict::Malformed;
            r.hasVelocity = true;
            if (!f[kVerticalRate].empty()) {
                if (!Number(f[kVerticalRate], -kSteepestFtMin, kSteepestFtMin, r.verticalFtMin))
                    return LineVerdict::Malformed;
                r.hasVerticalRate = true;
            }
            break;
        default:
            return LineVerdict::Ignored;
    }
    report = r;
    return LineVerdict::Used;
}

}  // namespace sky
