// SPDX-License-Identifier: GPL-3.0-or-later
#include "aircraft/AircraftJson.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace sky {

namespace {

using Json = nlohmann::json;

// An entry older than this is a decoder's leftover, not a time to trust.
constexpr double kSeenMaxS = 86400.0;

// Absent is kept apart from Bad because a feed may leave a field out, while one that is there but
// unusable makes ReadEntry refuse the whole entry.
enum class Got { Absent, Ok, Bad };

// Treats a null member as a missing one. The pointer aims into `object`, so it must not outlive
// the parsed document.
const Json* Member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The first of the keys present, as a number within [lo, hi].
Got Number(const Json& object, std::initializer_list<const char*> keys, double lo, double hi,
           double& value) {
    for (const char* key : keys) {
        const Json* member = Member(object, key);
        if (!member) continue;
        // The first key present settles the result: a bad "gs" is not made up for by a good
        // "speed" after it. `value` is written on Ok alone, so a default set by the caller
        // survives Absent and Bad.
        if (!member->is_number()) return Got::Bad;
        const double v = member->get<double>();
        if (!std::isfinite(v) || v < lo || v > hi) return Got::Bad;
        value = v;
        return Got::Ok;
    }
    return Got::Absent;
}

// One aircraft; false when a field is wrong.
bool ReadEntry(const Json& entry, double now, AircraftReport& r) {
    // Both ages stay 0 when missing, which dates the report at the list's own time.
    double seenPos = 0.0, seen = 0.0;
    if (Number(entry, {"seen_pos"}, 0.0, kSeenMaxS, seenPos) == Got::Bad) return false;
    if (Number(entry, {"seen"}, 0.0, kSeenMaxS, seen) == Got::Bad) return false;

    if (const Json* flight = Member(entry, "flight")) {
        if (!flight->is_string()) return false;
        const std::string& text = flight->get_ref<const std::string&>();
        // Some decoders list a flight of spaces alone before the identification is heard.
        if (text.find_first_not_of(' ') != std::string::npos) {
            if (!ParseFlight(text, r.flight)) return false;
            r.hasFlight = true;
        }
    }

    for (const char* key : {"alt_baro", "altitude"}) {
        const Json* altitude = Member(entry, key);
        if (!altitude) continue;
        // The height is either a number or the word "ground", which sets onGround and leaves
        // hasAltitude false. Any other text refuses the entry.
        if (altitude->is_string()) {
            if (altitude->get_ref<const std::string&>() != "ground") return false;
            r.onGround = true;
        } else if (Number(entry, {key}, kLowestAltitudeFt, kHighestAltitudeFt, r.altitudeFt) ==
                   Got::Ok) {
            r.hasAltitude = true;
        } else {
            return false;
        }
        break;
    }

    const Got speed = Number(entry, {"gs", "speed"}, 0.0, kFastestKt, r.speedKt);
    const Got track = Number(entry, {"track"}, 0.0, 360.0, r.trackDeg);
    if (speed == Got::Bad || track == Got::Bad) return false;
    // Speed and track count only as a pair. With one missing, the other's number still stands in
    // r, so hasVelocity must be tested before either is used.
    r.hasVelocity = speed == Got::Ok && track == Got::Ok;
    const Got rate = Number(entry, {"baro_rate", "geom_rate", "vert_rate"}, -kSteepestFtMin,
                            kSteepestFtMin, r.verticalFtMin);
    if (rate == Got::Bad) return false;
    r.hasVerticalRate = rate == Got::Ok;

    const Got lat = Number(entry, {"lat"}, -90.0, 90.0, r.lat);
    const Got lon = Number(entry, {"lon"}, -180.0, 180.0, r.lon);
    // A latitude without a longitude, or the other way round, is malformed rather than merely
    // missing.
    if (lat == Got::Bad || lon == Got::Bad || (lat == Got::Ok) != (lon == Got::Ok)) return false;
    r.hasPosition = lat == Got::Ok;
    // A position stands for when it was heard; the rest for the last message.
    r.time = r.hasPosition ? now - seenPos : now - seen;
    return true;
}

}  // namespace

AircraftJsonRead ParseAircraftJson(std::string_view document, double fallbackNow) {
    AircraftJsonRead read;
    if (document.size() > kAircraftJsonMax) {
        read.error = "larger than " + std::to_string(kAircraftJsonMax >> 20) + " MB";
        return read;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value.
    const Json top = Json::parse(document.begin(), document.end(), nullptr, false);
    if (top.is_discarded()) {
        read.error = "not JSON";
        return read;
    }
    if (!top.is_object()) {
        read.error = "not a JSON object";
        return read;
    }
    // Set before Number runs, as Absent leaves it alone. The upper limit of 1.0e11 admits
    // present-day seconds but not milliseconds: 1.7e12 would be refused.
    read.now = fallbackNow;
    switch (Number(top, {"now"}, 0.0, 1.0e11, read.now)) {
        case Got::Bad:
            read.error = "its \"now\" is no time";
            return read;
        default:
            break;
    }
    const Json* list = Member(top, "aircraft");
    if (!list || !list->is_array()) {
        read.error = "no \"aircraft\" list";
        return read;
    }
    for (const Json& entry : *list) {
        // Reports and malformed entries fill the limit, skipped ones do not. Past it the loop runs
        // on only to count the rest.
        if (read.reports.size() + read.malformed >= kAircraftJsonEntriesMax) {
            ++read.skipped;
            continue;
        }
        if (!entry.is_object()) {
            ++read.malformed;
            continue;
        }
        const Json* hex = Member(entry, "hex");
        if (!hex || !hex->is_string()) {
            ++read.malformed;
            continue;
        }
        const std::string& text = hex->get_ref<const std::string&>();
        // Must come before ParseIcao, whose six-digit rule would count a '~' address as malformed
        // instead of skipped.
        if (!text.empty() && text[0] == '~') {
            ++read.skipped;
            continue;
        }
        // A fresh report for each entry, as ReadEntry may fail with some fields already filled in;
        // such a report is dropped whole.
        AircraftReport r;
        if (!ParseIcao(text, r.icao) || !ReadEntry(entry, read.now, r)) {
            ++read.malformed;
            continue;
        }
        read.reports.push_back(r);
    }
    return read;
}

}  // namespace sky
