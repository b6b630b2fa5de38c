// SPDX-License-Identifier: GPL-3.0-or-later
// skyprint-wav aircraft: the next crossings of the path between two stations, from a live
// ADS-B feed, as a tab-separated table for planning and for scripts.
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "aircraft/AircraftJson.h"
#include "aircraft/AircraftTable.h"
#include "aircraft/CrossingList.h"
#include "aircraft/Locator.h"
#include "aircraft/SbsLine.h"
#include "platform/posix/JsonFeed.h"
#include "platform/posix/SbsFeed.h"
#include "tools/common/Options.h"
#include "tools/skyprint-wav/Commands.h"

namespace sky {

namespace {

constexpr const char* kName = "skyprint-wav aircraft";

// Printed both after a usage error and at the top of the help.
constexpr const char* kUsage =
    "usage: skyprint-wav aircraft --sbs HOST:PORT | --json URL|FILE --my-locator L\n"
    "                    [--my-height M] --dx-locator L [--dx-height M] --freq-mhz F\n"
    "                    [--seconds N] [--at TIME]\n";

// How long a single table listens to an SBS-1 feed: long enough for each aircraft to send
// its position, velocity and identification.
constexpr double kGatherS = 5.0;
// How long a single table waits for a list to be read.
constexpr double kListWaitS = 10.0;

// Exit status 2 marks a command line that was refused; a feed that gave nothing ends with 1.
int UsageError(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n%s(skyprint-wav aircraft --help tells more)\n", kName,
                 why.c_str(), kUsage);
    return 2;
}

// Wall-clock seconds since 1970, the same scale as ParseUtc's result, so --at can take its place.
// Waiting is timed with the steady clock instead.
double UnixNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Rounds to the nearest second, halves upward: 1000.6 becomes 1970-01-01T00:16:41Z.
std::string Utc(double unix) {
    const time_t whole = static_cast<time_t>(std::floor(unix + 0.5));
    tm parts{};
    gmtime_r(&whole, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// "2026-12-16T18:03:07Z"; nullopt for anything else.
std::optional<double> ParseUtc(const std::string& text) {
    tm parts{};
    int used = 0;
    // %n stores how many characters were read, and only if the match got past the Z. Without the Z
    // `used` stays 0, and with text after it `used` falls short of the length, so both are refused
    // though all six numbers were read.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &used) != 6 ||
        used != static_cast<int>(text.size()))
        return std::nullopt;
    // The fields still hold calendar values here, so this must come before the shift below. Second
    // 60 is let through for leap seconds; timegm carries it into the next minute.
    if (parts.tm_mon < 1 || parts.tm_mon > 12 || parts.tm_mday < 1 || parts.tm_mday > 31 ||
        parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 60 || parts.tm_year < 1970)
        return std::nullopt;
    // A tm counts years from 1900 and months from 0: 2026-12 becomes 126 and 11. timegm then takes
    // the fields as UTC whatever the local time zone is.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return static_cast<double>(timegm(&parts));
}

// The names stand in the order of PrintTable's format, 20 columns in both; a column added or moved
// in one must change in the other, and in the help text.
const char* kHeader =
    "flight\thex\tcrossing_utc\tto_crossing_s\tpath_distance_km\theight_margin_m\t"
    "crossing_angle_deg\tdoppler_hz\tdoppler_rate_hz_s\tgrade\tlat\tlon\taltitude_ft\t"
    "crossing_lat\tcrossing_lon\tmutual_height_m\televation_my_deg\televation_dx_deg\t"
    "in_path_s\ttable_utc\n";

// `now` is the instant the table is for, which with --at is not the clock's time. It both picks
// the crossings and fills the last column.
void PrintTable(const AircraftTable& table, const ScatterPath& path, double now) {
    // Made once, so every row of a table carries the same table_utc.
    const std::string at = Utc(now);
    for (const CrossingRow& row : NextCrossings(table, path, now)) {
        const TrackedAircraft& a = row.aircraft;
        const Crossing& c = row.crossing;
        // An unknown flight prints as "-" so that no column is empty, and the ICAO address is
        // padded to six hex digits: 0x4CA2 prints as 004CA2. Distances to the path go from metres
        // to km here: 12340 m prints as 12.34.
        std::printf(
            "%s\t%06X\t%s\t%.1f\t%.2f\t%.0f\t%.1f\t%.2f\t%.3f\t%c\t%.5f\t%.5f\t%.0f\t%.5f\t%.5f\t"
            "%.0f\t%.2f\t%.2f\t%.0f\t%s\n",
            a.flight[0] ? a.flight.data() : "-", a.icao, Utc(row.crossingTime).c_str(),
            c.toCrossingS, c.pathDistanceM / 1000.0, c.marginM, c.angleDeg, c.dopplerHz,
            c.dopplerRateHzS, c.grade, a.lat, a.lon, a.altitudeFt, c.point.lat, c.point.lon,
            c.mutualHeightM, c.elevationMyDeg, c.elevationDxDeg, c.insideS, at.c_str());
    }
    // Stdout is block-buffered when it goes to a pipe or file; this lets a script read the rows
    // each second rather than when the buffer fills.
    std::fflush(stdout);
}

// Totals over the whole run, added to by each Absorb. The counts feed the closing summary, and
// `worked` decides the exit status.
struct Tally {
    uint64_t lines = 0, malformed = 0, dropped = 0, overlong = 0, cut = 0;
    uint64_t lists = 0, refusedLists = 0, badEntries = 0;
    bool worked = false;
};

// Everything the feed brought in since the last call, into the table.
void Absorb(AircraftFeed& feed, AircraftTable& table, Tally& tally) {
    FeedIntake in;
    feed.Take(in);
    for (const std::string& notice : in.notices)
        std::fprintf(stderr, "%s: %s\n", kName, notice.c_str());
    // One arrival time serves the whole batch, so lines taken together are equally old. It is the
    // real clock even with --at.
    const double now = UnixNow();
    for (const std::string& line : in.lines) {
        AircraftReport report;
        const LineVerdict verdict = ParseSbsLine(line, now, report);
        // Each line counts here whatever its verdict; one that is neither Malformed nor Used adds
        // to this total alone and does not reach the table.
        ++tally.lines;
        if (verdict == LineVerdict::Malformed) ++tally.malformed;
        if (verdict == LineVerdict::Used) table.Apply(report);
    }
    tally.dropped += in.droppedLines;
    tally.overlong += in.overlongLines;
    tally.cut += in.cutLines;
    if (in.hasDocument) {
        // A document carries its own time, which is passed on instead of `now`.
        const AircraftJsonRead read = ParseAircraftJson(in.document, in.documentTime);
        // A refused list counts too. RunAircraft waits for this count to leave 0, so a list that
        // cannot be used ends the wait just as a good one does.
        ++tally.lists;
        if (!read.error.empty()) {
            ++tally.refusedLists;
            std::fprintf(stderr, "%s: the aircraft list was refused: %s\n", kName,
                         read.error.c_str());
        }
        // Bad entries are counted one by one and do not keep the list's other reports out of the
        // table.
        tally.badEntries += read.malformed;
        for (const AircraftReport& report : read.reports) table.Apply(report);
    }
    // Once set it stays set. A feed that is up but has sent nothing counts as working, so a quiet
    // sky is not reported as a failure.
    if (!in.lines.empty() || in.hasDocument || feed.Up()) tally.worked = true;
}

}  // namespace

// Goes to stdout because it was asked for, while usage errors go to stderr. The ranges, defaults
// and the 5 s wait named here are copies of the values in RunAircraft and kGatherS, and must be
// changed together with them.
void AircraftHelp() {
    std::fputs(kUsage, stdout);
    const std::string options =
        OptionLine("--sbs", "an ADS-B decoder's SBS-1 (BaseStation) port, e.g. 127.0.0.1:30003") +
        OptionLine("--json",
                   "its aircraft.json: http://HOST:PORT/PATH (read each second) or a file "
                   "(read each second as the decoder rewrites it)") +
        OptionLine("--my-locator", "your station's Maidenhead locator, 4 or 6 characters") +
        OptionLine("--my-height", "your antenna above sea level, -500 to 9000 m (default 0)") +
        OptionLine("--dx-locator", "the partner's locator") +
        OptionLine("--dx-height", "the partner's antenna above sea level (default 0)") +
        OptionLine("--freq-mhz", "the operating frequency, 1 to 100000 MHz, for the Doppler") +
        OptionLine("--seconds",
                   "print the table each second for N seconds, 1 to 86400; without it "
                   "the table is printed once, after 5 s of SBS-1 lines or the first "
                   "aircraft.json read") +
        OptionLine("--at",
                   "the table for this UTC time (2026-12-16T18:03:07Z) rather than now, "
                   "and with --seconds each next one a second later: a saved "
                   "aircraft.json played back");
    std::fputs(options.c_str(), stdout);
    std::fputs(
        "\n"
        "The table is tab-separated, its header first; each table ends with an empty\n"
        "line. One row per airborne aircraft that will cross the great circle between\n"
        "the stations within 30 minutes, or is still within 10 km of it after crossing,\n"
        "soonest first:\n"
        "  flight, hex          its flight (- before it is heard) and ICAO address\n"
        "  crossing_utc         when it meets the path; to_crossing_s, seconds until\n"
        "                       then (negative once crossed)\n"
        "  path_distance_km     its distance from the path now\n"
        "  height_margin_m      its height at the crossing above the lowest height both\n"
        "                       stations see there (mutual_height_m: smooth earth,\n"
        "                       k = 4/3)\n"
        "  crossing_angle_deg   between its track and the path, 90 = square across\n"
        "  doppler_hz           the bistatic shift now, positive while the total path\n"
        "                       shortens (the tone comes in higher); doppler_rate_hz_s,\n"
        "                       its change per second\n"
        "  grade                A 1000 m or more above the mutual height and 30 degrees\n"
        "                       or more across; B seen by both; C up to 1000 m short;\n"
        "                       D out of reach\n"
        "  lat, lon, altitude_ft  where it is at table_utc: its last position carried\n"
        "                       forward along its track, its barometric height by its\n"
        "                       vertical rate\n"
        "  crossing_lat, crossing_lon, elevation_my_deg, elevation_dx_deg: the crossing\n"
        "                       point and its elevation from each station; in_path_s,\n"
        "                       the time it spends within 10 km of the path\n"
        "Feed faults go to stderr: a feed lost is said once and tried again, with waits\n"
        "growing to 30 s, and said again when it is back.\n",
        stdout);
}

// Checks the whole command line before it makes a feed or prints the header, so a refused command
// leaves stdout empty. Then it either prints a table each second or gathers for a while and prints
// one. Returns 0, 1 when the feed gave nothing, or 2 for a usage error.
int RunAircraft(int argc, char** argv) {
    Options o(argc, argv, 1,
              {"sbs", "json", "my-locator", "my-height", "dx-locator", "dx-height", "freq-mhz",
               "seconds", "at"},
              {});
    if (!o.ok()) return UsageError(o.error());
    if (!o.Positional().empty()) return UsageError("unexpected '" + o.Positional()[0] + "'");
    // Equal means both or neither, and exactly one is wanted.
    if (o.Has("sbs") == o.Has("json")) return UsageError("give one feed: --sbs or --json");
    // Tested ahead of the values, so a missing option is named as missing rather than as
    // malformed.
    for (const char* needed : {"my-locator", "dx-locator", "freq-mhz"})
        if (!o.Has(needed)) return UsageError(std::string("--") + needed + " is required");

    ScatterPath path;
    // Each option is paired with the end of the path it fills; `end` points into `path`, so the
    // place is stored there directly.
    for (auto [name, end] :
         {std::pair{"my-locator", &path.my}, std::pair{"dx-locator", &path.dx}}) {
        const auto place = LocatorCentre(o.Get(name));
        if (!place)
            return UsageError(std::string("--") + name +
                              " must be a 4- or 6-character Maidenhead locator (got '" +
                              o.Get(name) + "')");
        end->place = *place;
    }
    // Exact comparison is enough to catch the same locator given twice, as both places come from
    // the same calculation.
    if (path.my.place.lat == path.dx.place.lat && path.my.place.lon == path.dx.place.lon)
        return UsageError("the two locators name the same place: there is no path");
    const auto myHeight = o.Number("my-height", 0.0, -500.0, 9000.0);
    if (!myHeight) return UsageError(o.error());
    const auto dxHeight = o.Number("dx-height", 0.0, -500.0, 9000.0);
    if (!dxHeight) return UsageError(o.error());
    // The fallback of 0 lies outside the range but is never used, since the option was required
    // above.
    const auto mhz = o.Number("freq-mhz", 0.0, 1.0, 100000.0);
    if (!mhz) return UsageError(o.error());
    // The fallback of 0 is not acted on either: whether --seconds was given is asked with Has
    // below.
    const auto seconds = o.Int("seconds", 0, 1, 86400);
    if (!seconds) return UsageError(o.error());
    path.my.heightM = *myHeight;
    path.dx.heightM = *dxHeight;
    path.frequencyHz = *mhz * 1e6;
    // Empty means that tables are for the present moment.
    std::optional<double> at;
    if (o.Has("at")) {
        at = ParseUtc(o.Get("at"));
        if (!at)
            return UsageError("--at must be a UTC time like 2026-12-16T18:03:07Z (got '" +
                              o.Get("at") + "')");
    }

    std::unique_ptr<AircraftFeed> feed;
    std::string why;
    if (o.Has("sbs")) {
        HostPort peer;
        // `why` comes back without the option's name, so it is put in front here.
        if (!ParseHostPort(o.Get("sbs"), peer, why)) return UsageError("--sbs " + why);
        feed = std::make_unique<SbsFeed>(peer);
    } else {
        JsonSource source;
        if (!ParseJsonSource(o.Get("json"), source, why)) return UsageError("--json " + why);
        feed = std::make_unique<JsonFeed>(source);
    }

    // Printed once for the whole run, even before the feed has given anything; later tables are
    // set apart only by the empty line.
    std::fputs(kHeader, stdout);
    AircraftTable table;
    Tally tally;
    const bool lines = o.Has("sbs");
    // The steady clock does not jump when the system time is set, so neither the pacing nor the
    // waits below are upset by it.
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // Played back, the first table stands for --at and each next one a second later.
    const auto now = [&](long second) {
        return at ? *at + static_cast<double>(second) : UnixNow();
    };
    if (o.Has("seconds")) {
        for (long second = 1; second <= *seconds; ++second) {
            // Waits for a moment counted from the start, not for a second after the last table, so
            // the time spent absorbing and printing does not add up: the tenth table is due at
            // start + 10 s.
            std::this_thread::sleep_until(start + std::chrono::seconds(second));
            Absorb(*feed, table, tally);
            // The first table comes a second after the start but stands for --at itself, hence the
            // minus one: --at 18:03:07 gives tables for 18:03:07, 18:03:08 and so on. Without --at
            // the argument has no effect.
            const double time = now(second - 1);
            // Forget and PrintTable get the same instant, so what is dropped and what is shown are
            // judged by one time.
            table.Forget(time);
            PrintTable(table, path, time);
            std::puts("");
        }
    } else {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            Absorb(*feed, table, tally);
            // SBS-1 lines are gathered for the full 5 s, however many come, as one aircraft's data
            // is spread over several lines. A JSON list is complete in itself, so the first one
            // read ends the wait, or 10 s without any.
            if (lines ? since() >= kGatherS : tally.lists > 0 || since() >= kListWaitS) break;
        }
        table.Forget(now(0));
        PrintTable(table, path, now(0));
        std::puts("");
    }
    // The feed ends here, before the totals are reported.
    feed.reset();
    // The summary appears only when something was lost or refused, and on stderr, so the table on
    // stdout stays readable by scripts.
    if (tally.malformed || tally.overlong || tally.cut || tally.dropped || tally.badEntries ||
        tally.refusedLists)
        std::fprintf(stderr,
                     "%s: %llu lines (%llu malformed, %llu too long, %llu cut off, %llu not "
                     "taken in time), %llu lists (%llu refused, %llu entries malformed)\n",
                     kName, static_cast<unsigned long long>(tally.lines),
                     static_cast<unsigned long long>(tally.malformed),
                     static_cast<unsigned long long>(tally.overlong),
                     static_cast<unsigned long long>(tally.cut),
                     static_cast<unsigned long long>(tally.dropped),
                     static_cast<unsigned long long>(tally.lists),
                     static_cast<unsigned long long>(tally.refusedLists),
                     static_cast<unsigned long long>(tally.badEntries));
    // Judged by the feed, not by the rows: a working feed with no crossing to show still ends with
    // 0.
    if (!tally.worked) {
        std::fprintf(stderr, "%s: the feed gave nothing\n", kName);
        return 1;
    }
    return 0;
}

}  // namespace sky
