// SPDX-License-Identifier: GPL-3.0-or-later
#include "aircraft/CrossingRecord.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace sky {

namespace {

// Crossings of one aircraft closer in time than this are the same crossing foretold again.
constexpr double kSameCrossingS = 120.0;
// How long a recorded crossing is remembered, so as not to be recorded twice.
constexpr double kRememberS = 600.0;

struct Civil {
    int year;
    unsigned month, day, hour, minute, second;
};

Civil ToCivil(double unixTime) {
    using namespace std::chrono;
    // Rounded once, before the split into fields, so 59.7 s carries into the next minute instead
    // of showing as 60. A bare cast would round negative times towards zero; floor does not.
    const auto whole = static_cast<long long>(std::floor(unixTime + 0.5));
    const sys_seconds t{seconds{whole}};
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    // Seconds since midnight, 0 to 86399: 64987 splits into 18 h, 3 min and 7 s.
    const long long inDay = (t - day).count();
    return {static_cast<int>(ymd.year()),           static_cast<unsigned>(ymd.month()),
            static_cast<unsigned>(ymd.day()),       static_cast<unsigned>(inDay / 3600),
            static_cast<unsigned>(inDay / 60 % 60), static_cast<unsigned>(inDay % 60)};
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

std::string UtcText(double unixTime) {
    const Civil c = ToCivil(unixTime);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02u:%02u:%02uZ", c.year, c.month, c.day,
                  c.hour, c.minute, c.second);
    return text;
}

std::string CrossingLogName(double unixTime) {
    // Floored first, so that ToCivil's rounding cannot move a time into the next day: 23:59:59.7
    // stays in its own day's file, though UtcText prints it as the next midnight.
    const Civil c = ToCivil(std::floor(unixTime));
    char text[48];
    std::snprintf(text, sizeof text, "log/crossings-%04d%02u%02u.csv", c.year, c.month, c.day);
    return text;
}

std::string CrossingCsvHeader() {
    return "utc,icao,flight,altitude_ft,angle_deg,window_start_utc,window_end_utc,"
           "doppler_start_hz,doppler_end_hz,heard,heard_start_utc,heard_end_utc,peak_db\n";
}

std::string CrossingCsvLine(const CrossingRecord& r) {
    char icao[8];
    // The mask holds the address to six digits, which fit the buffer with their NUL.
    std::snprintf(icao, sizeof icao, "%06X", r.icao & 0xFFFFFFu);
    // Fields follow the order of CrossingCsvHeader, and the two must change together. Nothing is
    // quoted, which relies on a flight without commas; ParseFlight lets through letters and digits
    // alone.
    std::string line = UtcText(r.crossingTime) + "," + icao + "," + r.flight + "," +
                       Fixed(r.altitudeFt, 0) + "," + Fixed(r.angleDeg, 1) + "," +
                       UtcText(r.windowStart) + "," + UtcText(r.windowEnd) + "," +
                       Fixed(r.dopplerStartHz, 1) + "," + Fixed(r.dopplerEndHz, 1) + ",";
    // Both branches write four columns; "no,,," leaves the last three empty, so the line keeps the
    // header's 13.
    if (r.ink.heard)
        line += "yes," + UtcText(r.ink.first) + "," + UtcText(r.ink.last) + "," +
                Fixed(r.ink.peakDb, 1);
    else
        line += "no,,,";
    return line + "\n";
}

void CrossingRecorder::Update(const std::vector<CrossingRow>& rows, const ScatterPath& path,
                              double now) {
    std::unordered_map<uint32_t, bool> seen;
    for (const CrossingRow& row : rows) {
        const uint32_t icao = row.aircraft.icao;
        const auto done = closed_.find(icao);
        // A crossing already closed can be foretold again with its time slightly shifted while the
        // aircraft is near the band's edge. Without this test it would be recorded twice.
        if (done != closed_.end() && std::abs(done->second - row.crossingTime) < kSameCrossingS)
            continue;
        const Crossing& c = row.crossing;
        CrossingRecord r;
        r.crossingTime = row.crossingTime;
        r.icao = icao;
        r.flight = row.aircraft.flight.data();
        r.altitudeFt = c.altitudeM / 0.3048;
        r.angleDeg = c.angleDeg;
        // The window lies evenly about the crossing: with insideS at 80 s it runs from 40 s before
        // to 40 s after.
        r.windowStart = row.crossingTime - c.insideS / 2.0;
        r.windowEnd = row.crossingTime + c.insideS / 2.0;
        // row.motion is the state at `now`, so the offset is negative for an edge already past,
        // and FlyFor then flies the aircraft back.
        r.dopplerStartHz = BistaticDopplerHz(path, FlyFor(row.motion, r.windowStart - now));
        r.dopplerEndHz = BistaticDopplerHz(path, FlyFor(row.motion, r.windowEnd - now));
        // Each round overwrites the forecast, so the record finally closed holds the latest one.
        pending_[icao] = r;
        seen[icao] = true;
    }
    std::erase_if(pending_, [&](const auto& entry) {
        return !seen.count(entry.first) && entry.second.windowStart > now;
    });
    std::erase_if(closed_, [now](const auto& entry) { return now - entry.second > kRememberS; });
}

std::vector<CrossingRecord> CrossingRecorder::TakeClosed(double now, const InkLookup& ink) {
    std::vector<CrossingRecord> closed;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.windowEnd > now) {
            ++it;
            continue;
        }
        CrossingRecord r = std::move(it->second);
        // Without a lookup the span keeps its default, and the CSV line will read "no".
        if (ink) r.ink = ink(r.windowStart, r.windowEnd);
        closed_[r.icao] = r.crossingTime;
        closed.push_back(std::move(r));
        it = pending_.erase(it);
    }
    // The hash map yields its entries in no useful order, so the records are put in order of time
    // here.
    std::sort(closed.begin(), closed.end(), [](const CrossingRecord& a, const CrossingRecord& b) {
        return a.crossingTime < b.crossingTime;
    });
    return closed;
}

}  // namespace sky
